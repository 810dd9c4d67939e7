/*
 * Drives toggles, sliders, input fields, scrolling lists and button labels with simulated pointer,
 * wheel, text and key input, then checks their state and the callbacks they raise. The base
 * fixture makes a canvas whose units equal pixels, and the list fixtures run its setup before
 * adding a viewport of their own. Input is queued and handled when the runtime steps, so the
 * pointer helpers give each event its own frame. Screen y grows upwards, so rows further down a
 * list have lower y, and dragging up raises the scroll offset.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/UIFactory.h"
#include "tests/support/Headless.h"

namespace {

namespace ui = engine::ui;
using engine::PointerAction;
using engine::Vector2;

class WidgetTest : public ::testing::Test {
protected:
    // Derived fixtures must call this first, since they hang their viewports on the canvas made
    // here.
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);  // canvas units = pixels
        canvas = ui::MakeCanvas("Canvas", 0);
    }
    void Press(Vector2 p) {
        engine::Input::PushPointer(0, p, PointerAction::Down);
        runtime.Step();
    }
    void Move(Vector2 p) {
        engine::Input::PushPointer(0, p, PointerAction::Move);
        runtime.Step();
    }
    void Release(Vector2 p) {
        engine::Input::PushPointer(0, p, PointerAction::Up);
        runtime.Step();
    }
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }
    // As a member it is constructed before SetUp runs, so the runtime is in place when the canvas
    // is made.
    testsupport::HeadlessRuntime runtime;
    engine::GameObject* canvas = nullptr;
};

TEST_F(WidgetTest, AToggleFlipsOnClickAndShowsItsMark) {
    auto* go = ui::Rect(&canvas->transform(), "toggle", {0, 0}, {100, 100});
    ui::AddImage(go, "");
    auto* mark = ui::AddImage(ui::Fill(&go->transform(), "mark"), "");
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->graphic = mark;
    // Set before the listener is added, so this call cannot end up in the heard values.
    toggle->SetIsOn(false);
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Tap({540, 960});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->gameObject()->activeSelf());
    toggle->SetIsOn(true);  // no change, no notice
    // The second argument silences the notice, yet the mark must still be hidden. That leaves the
    // tap as the sole value heard.
    toggle->SetIsOn(false, false);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    EXPECT_FALSE(mark->gameObject()->activeSelf());
}

TEST_F(WidgetTest, ASliderFollowsThePointerAndRoundsWholeNumbers) {
    auto* go = ui::Rect(&canvas->transform(), "slider", {0, 0}, {1000, 40});  // x from 40 to 1040
    ui::AddImage(go, "");
    auto* fill = ui::Fill(&go->transform(), "fill")->GetComponent<engine::RectTransform>();
    auto* slider = go->AddComponent<engine::Slider>();
    slider->fillRect = fill;
    slider->maxValue = 10.0f;
    slider->wholeNumbers = true;
    // 260 of the 1000 units along the bar is 2.6 on a scale of 0 to 10, which rounds to 3.
    Press({40 + 260, 960});
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    Move({40 + 900, 960});
    Release({40 + 900, 960});
    EXPECT_FLOAT_EQ(slider->value(), 9.0f);
    // The fill shows the value as a fraction of the range through its right anchor: 9 of 10 is
    // 0.9.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.9f);
    // Values set from code are held to the range as well, so 42 becomes the maximum.
    slider->SetValue(42.0f);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
}

TEST_F(WidgetTest, AnInputFieldTakesFilteredTextWhileFocused) {
    auto* go = ui::Rect(&canvas->transform(), "input", {0, 0}, {600, 100});
    ui::AddImage(go, "");
    auto* field = go->AddComponent<engine::InputField>();
    field->textComponent = ui::AddText(ui::Fill(&go->transform(), "text"), "", 40);
    field->contentType = engine::InputField::ContentType::IntegerNumber;
    field->characterLimit = 4;
    std::string ended;
    field->onEndEdit.AddListener([&](std::string t) { ended = t; });

    // This text is used up by the frame that follows. If it were kept until focus, the result
    // further down would start with it.
    engine::Input::PushText("12");
    runtime.Step();
    EXPECT_EQ(field->text(), "") << "typing before focus goes nowhere";
    Tap({540, 960});
    ASSERT_TRUE(field->isFocused());
    // The integer filter drops the "a", leaving 123456, and the limit of 4 cuts that to 1234.
    engine::Input::PushText("12a3456");
    runtime.Step();
    EXPECT_EQ(field->text(), "1234");
    // Backspace goes down in one frame and up in the next, and removes a single character: 1234
    // becomes 123.
    engine::Input::PushKey(engine::KeyCode::Backspace, true);
    runtime.Step();
    engine::Input::PushKey(engine::KeyCode::Backspace, false);
    // Return ends the edit, which reports the final text to the listener and gives up the focus.
    engine::Input::PushKey(engine::KeyCode::Return, true);
    runtime.Step();
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(ended, "123");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->textComponent->text, "123");
}

// The fixture is its own data source. It records which row each cell was last filled for, and
// which rows were clicked, so tests can follow cells as they are reused.
class ListTest : public WidgetTest, public engine::IRecyclingListDataSource {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The rows are made from this template by name, so it has to be registered before the list
        // is loaded.
        engine::Templates::Register("Cells/Row", [this](engine::Transform* parent) {
            auto* cell = ui::Fill(parent, "Row");
            ui::AddImage(cell, "");
            auto* button = cell->AddComponent<engine::Button>();
            // The row is looked up at the moment of the click, not captured when the cell is made:
            // a cell first filled for row 0 may later show row 500.
            button->onClick.AddListener([this, cell] { clicked.push_back(bound[cell]); });
            return cell;
        });
        // A 1000 × 800 viewport at the screen centre, clipping its content.
        auto* viewport = ui::Rect(&canvas->transform(), "Viewport", {0, 0}, {1000, 800});
        viewport->AddComponent<engine::RectMask2D>();
        auto* content = ui::Rect(&viewport->transform(), "Content", {0, 0}, {0, 0});
        scroll = viewport->AddComponent<engine::ScrollRect>();
        scroll->viewport = viewport->GetComponent<engine::RectTransform>();
        scroll->content = content->GetComponent<engine::RectTransform>();
        list = viewport->AddComponent<engine::RecyclingListView>();
        list->scrollRect = scroll;
        list->dataSource = this;
        // Loading asks the data source for counts, heights and cells, so the scroll rect and the
        // source are assigned beforehand.
        list->ReloadData();
        runtime.Step();
    }
    int GetItemCount() override { return 1000; }
    float GetItemHeight(int) override { return 200.0f; }
    std::string GetCellTemplate(int) override { return "Cells/Row"; }
    // Filling a reused cell overwrites its old entry, so the map holds the row it shows now.
    void SetCellData(engine::GameObject* cell, int index) override { bound[cell] = index; }

    engine::ScrollRect* scroll = nullptr;
    engine::RecyclingListView* list = nullptr;
    std::map<engine::GameObject*, int> bound;
    std::vector<int> clicked;
};

// Viewport spans y 560..1360 on screen; row i's top is at 1360 - 200 i + offset.
TEST_F(ListTest, OnlyRowsInViewHaveCellsAndScrollingReusesThem) {
    // The viewport is 800 high and the rows 200, so exactly four fit at offset 0.
    EXPECT_EQ(list->VisibleCellCount(), 4);
    Tap({540, 1300});
    Tap({540, 1000});
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));

    // Half a row past the top of row 500: it spans y 1260..1460, with its upper half clipped. Five
    // rows are then partly in view, 500 to 504, which the cell limit below has to allow for.
    scroll->SetScrollOffset(200.0f * 500 + 100.0f);
    EXPECT_EQ(bound[list->CellAt(500)], 500);
    EXPECT_EQ(list->CellAt(0), nullptr);
    EXPECT_LE(list->CreatedCellCount(), 6) << "cells are reused, not made per row";
    Tap({540, 1300});  // row 500 is at the top, shifted up by 100
    EXPECT_EQ(clicked.back(), 500);

    // Row 999 starts at 199800, but the list is 200000 long and the viewport 800, so scrolling
    // ends at 199200. The row then shows at the bottom instead of the top.
    list->ScrollToIndex(999);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), scroll->maxScrollOffset());
    EXPECT_EQ(bound[list->CellAt(999)], 999);
}

TEST_F(ListTest, ADragScrollsWithoutClickingAndInertiaCarriesItOn) {
    Press({540, 700});
    // The steps of 40 stop at 1080, because 1120 would pass the limit; that is why the offset read
    // before the release is 380 and not 400.
    for (int y = 720; y <= 1100; y += 40)
        Move({540, static_cast<float>(y)});
    float dragged = scroll->scrollOffset();
    EXPECT_NEAR(dragged, 380.0f, 1.0f);  // 700 → 1080 on screen, canvas units = pixels
    Release({540, 1100});
    EXPECT_TRUE(clicked.empty()) << "a drag is not a click";
    runtime.Step(30);
    EXPECT_GT(scroll->scrollOffset(), dragged + 50.0f);
    float coasting = scroll->scrollOffset();
    // Enough frames for the motion to end. The ten frames after them must change nothing, while
    // the offset must have grown since the 30th frame.
    runtime.Step(600);
    float settled = scroll->scrollOffset();
    runtime.Step(10);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), settled) << "the inertia dies out";
    EXPECT_GT(settled, coasting);

    // Dragging past the start stops at the start.
    scroll->SetScrollOffset(100.0f);
    // The pointer travels down by almost 500 with 100 left to scroll back, so the drag asks for an
    // offset far below 0.
    Press({540, 1000});
    for (int y = 960; y >= 500; y -= 40)
        Move({540, static_cast<float>(y)});
    Release({540, 500});
    runtime.Step(60);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0.0f);
}

// At offset 0, row 4 would span y 360..560, so a tap at 540 falls within its bounds but outside
// the viewport, which ends at 560.
TEST_F(ListTest, RowsOutsideTheViewportTakeNoTaps) {
    // A partly hidden row just below the viewport's bottom edge must not take a tap there.
    Tap({540, 540});
    EXPECT_TRUE(clicked.empty());
}

/// A list laid out as the game's song lists are: rows whose background is decorative (no hit
/// target), a title text, and a button with a text label; the viewport itself draws nothing.
class SongListLikeTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // A 1000 × 800 viewport at the screen centre (y 560..1360), rows 200 high.
        auto* viewport = ui::Rect(&canvas->transform(), "Viewport", {0, 0}, {1000, 800});
        viewport->AddComponent<engine::RectMask2D>();
        auto* content = ui::Rect(&viewport->transform(), "Content", {0, 0}, {1000, 200 * 20});
        auto* crt = content->GetComponent<engine::RectTransform>();
        // Anchored and pivoted at its top edge, the content hangs down from the viewport's top, so
        // offset 0 shows row 0 first.
        crt->anchorMin = crt->anchorMax = crt->pivot = {0.5f, 1.0f};
        scroll = viewport->AddComponent<engine::ScrollRect>();
        scroll->viewport = viewport->GetComponent<engine::RectTransform>();
        scroll->content = crt;
        for (int i = 0; i < 20; ++i) {
            // The position is the row's centre, measured from the content's top: row 0 is centred
            // at 1360 - 100 = 1260 on screen and row 1 at 1060.
            auto* row = ui::Rect(&content->transform(), "Row", {0, -100.0f - 200.0f * static_cast<float>(i)},
                                 {1000, 200});
            auto* rrt = row->GetComponent<engine::RectTransform>();
            rrt->anchorMin = rrt->anchorMax = {0.5f, 1.0f};
            ui::AddImage(row, "")->raycastTarget = false;
            ui::AddText(ui::Rect(&row->transform(), "Title", {-200, 0}, {400, 80}), "Song", 40);
            // The index can be captured here because these rows are built once and never reused
            // for another song.
            auto* play = ui::MakeButton(&row->transform(), "Play", {400, 0}, {160, 100}, "", "Play",
                                        [this, i] { clicked.push_back(i); });
            (void)play;
        }
        runtime.Step();
    }
    // Moves in ten equal steps, a frame each, and releases where the last step ended. A positive
    // dy drags up and scrolls further down the list.
    void Drag(Vector2 from, float dy) {
        Press(from);
        for (int step = 1; step <= 10; ++step)
            Move({from.x, from.y + dy * static_cast<float>(step) / 10.0f});
        Release({from.x, from.y + dy});
    }
    engine::ScrollRect* scroll = nullptr;
    std::vector<int> clicked;
};

// Row 0 spans y 1160..1360 on screen: its title at x 140..540, its button at x 860..1020.
TEST_F(SongListLikeTest, ADragScrollsFromAnywhereInTheListAndNeverClicks) {
    struct Case {
        const char* where;
        Vector2 from;
    };
    const Case cases[] = {
        {"the row's decorative background", {600, 1260}},
        {"the title text", {300, 1260}},
        {"the button", {940, 1260}},
        {"the button's label", {900, 1260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Without inertia the offset after the release is the dragged distance alone.
        scroll->inertia = false;
        scroll->SetScrollOffset(0.0f);
        Drag(c.from, -300.0f);  // dragging down past the start: held at the start
        EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0.0f);
        scroll->SetScrollOffset(400.0f);
        // With the list at 400, a start 400 lower meets the same part of a row: y 860 is the
        // centre of row 4. The drag ends at 1160, still inside the viewport, and the offset
        // becomes 400 + 300 = 700.
        Drag({c.from.x, c.from.y - 400.0f}, 300.0f);
        EXPECT_NEAR(scroll->scrollOffset(), 700.0f, 1.0f);
        EXPECT_TRUE(clicked.empty());
    }
}

TEST_F(SongListLikeTest, TheWheelScrollsTheListUnderTheMouse) {
    engine::Input::PushScroll({600, 1000}, {0, -2});  // two notches towards the user: down the list
    runtime.Step();
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 2 * scroll->scrollSensitivity);
    engine::Input::PushScroll({300, 900}, {0, 1});  // over a title
    runtime.Step();
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), scroll->scrollSensitivity);
    engine::Input::PushScroll({600, 300}, {0, -1});  // below the viewport
    runtime.Step();
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), scroll->scrollSensitivity);
    // One notch of offset is left, so five notches back reach past the start.
    engine::Input::PushScroll({600, 1000}, {0, 5});
    runtime.Step();
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0.0f) << "held at the start";
}

TEST_F(SongListLikeTest, ATapOnAButtonsLabelClicksTheButtonAndTapsOnTheRowDoNot) {
    Tap({900, 1260});  // the label, a text inside the button
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    // The button begins at x 860, so this point is 5 inside its edge and hits the button's own
    // image instead of its text.
    Tap({865, 1060});  // row 1's button, in its margin beside the label
    Tap({300, 1260});  // a title
    Tap({600, 1260});  // the background
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
}

TEST_F(WidgetTest, TextsAreHitTargetsUnlessMadeDecorative) {
    // A button drawn only as its text, and a decorative caption over a second button.
    auto* link = ui::Rect(&canvas->transform(), "link", {0, 300}, {400, 100});
    // The link has no image of its own, so its text is the sole thing here a pointer can hit.
    auto* linkButton = link->AddComponent<engine::Button>();
    ui::AddText(ui::Fill(&link->transform(), "Label"), "More songs", 40);
    engine::Button* under = ui::MakeButton(&canvas->transform(), "under", {0, -300}, {400, 100}, "", "");
    // Made after the button and in the same rectangle, the caption is drawn over it and would take
    // the tap if it stayed a hit target.
    engine::Text* caption = ui::AddText(ui::Rect(&canvas->transform(), "caption", {0, -300}, {400, 100}), "New", 40);
    caption->raycastTarget = false;
    int linkClicks = 0, underClicks = 0;
    linkButton->onClick.AddListener([&] { ++linkClicks; });
    under->onClick.AddListener([&] { ++underClicks; });
    Tap({540, 1260});
    Tap({540, 660});
    EXPECT_EQ(linkClicks, 1) << "the text is what the pointer hits, and the click goes up to its button";
    EXPECT_EQ(underClicks, 1) << "a decorative text lets the tap through";
}

TEST_F(WidgetTest, AButtonsLabelKeepsAMarginInsideTheButton) {
    engine::Button* button = ui::MakeButton(&canvas->transform(), "b", {0, 0}, {200, 110}, "", "Unlock");
    const engine::Rect outer = button->GetComponent<engine::RectTransform>()->CanvasRect();
    auto* label = button->transform().Find("Label")->gameObject()->GetComponent<engine::RectTransform>();
    const engine::Rect inner = label->CanvasRect();
    // The margin applies to the left and right sides alone: a margin of 8 would leave the label
    // 200 - 16 = 184 wide, at the button's full height.
    const float margin = ui::ButtonLabelMargin({200, 110});
    EXPECT_GE(margin, 8.0f);
    EXPECT_FLOAT_EQ(inner.x, outer.x + margin);
    EXPECT_FLOAT_EQ(inner.xMax(), outer.xMax() - margin);
    EXPECT_FLOAT_EQ(inner.height, outer.height);
}

}  // namespace

/*
 * Checks UI layout, hit testing, clicks and tweens by building small element trees in a headless
 * runtime and reading back rectangles, hits and values. Trees hang from a canvas made by the
 * fixture, and children are anchored at their parent's centre unless a test changes the anchors.
 * Pointer events are queued first and take effect when the runtime steps a frame. Screen size and
 * time scale are global state, so tests set them before relying on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIEventSystem.h"
#include "tests/support/Headless.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

class UITest : public ::testing::Test {
protected:
    // The size outlives a test, and one test here leaves it at 1080 × 2400. At 1080 × 1920 the
    // canvas scale is 1, so canvas units equal pixels and the centre is (540, 960).
    void SetUp() override { engine::Screen::SetSize(1080, 1920); }

    engine::GameObject* MakeCanvas(int order = 0) {
        auto* go = engine::GameObject::Create("Canvas");
        go->AddComponent<engine::Canvas>()->sortingOrder = order;
        return go;
    }
    // A child element with a graphic, anchored at the parent's centre.
    template <class G = engine::Image>
    engine::GameObject* MakeElement(engine::GameObject* parent, Vector2 pos, Vector2 size,
                                    std::string name = "e") {
        auto* go = engine::GameObject::Create(std::move(name), &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        go->AddComponent<G>();
        return go;
    }
    // Press and release go into separate frames, so the button sees a held pointer in between. Two
    // positions let a test release somewhere other than where it pressed.
    void Tap(Vector2 down, Vector2 up) {
        engine::Input::PushPointer(0, down, engine::PointerAction::Down);
        runtime.Step();
        engine::Input::PushPointer(0, up, engine::PointerAction::Up);
        runtime.Step();
    }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(UITest, AnchorsPivotAndCanvasScaling) {
    auto* canvas = MakeCanvas();
    auto* panel = MakeElement(canvas, {0, 0}, {0, 0}, "panel");
    auto* prt = panel->GetComponent<RectTransform>();
    prt->Stretch(40, 100, 40, 100);  // full screen less insets
    // The insets come off both sides: 1080 - 80 = 1000 wide and 1920 - 200 = 1720 high.
    EXPECT_EQ(prt->CanvasRect(), (Rect{40, 100, 1000, 1720}));

    auto* corner = MakeElement(panel, {10, -10}, {200, 80}, "corner");
    auto* crt = corner->GetComponent<RectTransform>();
    crt->anchorMin = crt->anchorMax = {0, 1};  // top-left of the panel
    crt->pivot = {0, 1};
    // A rect's y is its bottom edge, so the top at 1810 less the height of 80 gives 1730; x is the
    // panel's left edge, 40 + 10.
    EXPECT_EQ(crt->CanvasRect(), (Rect{50, 1730, 200, 80}));  // top at 1820 - 10

    // A taller screen (1080 × 2400) matched half by width and height.
    engine::Screen::SetSize(1080, 2400);
    auto* c = canvas->GetComponent<engine::Canvas>();
    float k = c->scaleFactor();
    // Width alone would give a scale of 1 and height alone 1.25. Matching by half takes their
    // geometric mean, about 1.118.
    EXPECT_NEAR(k, std::sqrt(2400.0f / 1920.0f), 1e-5);
    EXPECT_NEAR(c->size().x * k, 1080.0f, 1e-3);
    // The insets are canvas units, so both 40s come off before the scale is applied.
    EXPECT_NEAR(prt->ScreenRect().width, (c->size().x - 80) * k, 1e-3);
}

// Rectangles are kept between calls: every change above an element shows in its next rect.
TEST_F(UITest, KeptRectsFollowEveryChangeAboveThem) {
    struct Chain {
        engine::GameObject* canvas;
        RectTransform* a;  // 800 × 800 at the canvas centre: x 140..940, y 560..1360
        RectTransform* b;  // a less 50 each side
        RectTransform* c;  // 50 × 50 at (10, 20) from b's lower-left corner: (200, 630)
    };
    auto build = [&] {
        Chain k{};
        k.canvas = MakeCanvas();
        k.a = MakeElement(k.canvas, {0, 0}, {800, 800}, "a")->GetComponent<RectTransform>();
        auto* b = MakeElement(k.a->gameObject(), {0, 0}, {0, 0}, "b");
        k.b = b->GetComponent<RectTransform>();
        k.b->Stretch(50, 50, 50, 50);
        k.c = MakeElement(b, {10, 20}, {50, 50}, "c")->GetComponent<RectTransform>();
        // With anchors and pivot all at the lower-left corner, c follows that corner of b, and a
        // shift anywhere above reaches its position undiluted.
        k.c->anchorMin = k.c->anchorMax = k.c->pivot = {0, 0};
        return k;
    };
    struct Case {
        const char* change;
        std::function<void(Chain&)> apply;
        Rect expected;  // c on screen
    };
    // Expected rects follow from the corner chain. When a grows to 1000 wide its left edge goes
    // from 140 to 40, so b starts at 90 and c at 100. At half x scale about its centre, a spans
    // 340..740, so c sits at 340 + 60 × 0.5 = 370 and is 25 wide.
    const std::vector<Case> cases = {
        {"nothing", [](Chain&) {}, {200, 630, 50, 50}},
        {"grandparent moves", [](Chain& k) { k.a->anchoredPosition.x = 100; }, {300, 630, 50, 50}},
        {"grandparent grows", [](Chain& k) { k.a->sizeDelta = {1000, 800}; }, {100, 630, 50, 50}},
        {"grandparent's anchors", [](Chain& k) { k.a->anchorMin.x = k.a->anchorMax.x = 0; }, {-340, 630, 50, 50}},
        {"parent's pivot and inset",
         [](Chain& k) {
             // Without insets b covers a exactly whatever its pivot, so c lands at (140 + 10, 560
             // + 20).
             k.b->pivot = {0, 0};
             k.b->Stretch(0, 0, 0, 0);
         },
         {150, 580, 50, 50}},
        {"grandparent's scale", [](Chain& k) { k.a->transform().localScale.x = 0.5f; }, {370, 630, 25, 50}},
        {"screen size", [](Chain&) { engine::Screen::SetSize(540, 960); }, {100, 315, 25, 25}},
        {"canvas reference", [](Chain& k) { k.canvas->GetComponent<engine::Canvas>()->referenceResolution = {2160, 3840}; },
         {370, 795, 25, 25}},  // a twice larger canvas at half scale: a sits at (680, 1520)
        {"moved to another parent", [](Chain& k) { k.c->transform().SetParent(&k.a->transform(), false); },
         {150, 580, 50, 50}},
        {"grandparent under a new element",
         [this](Chain& k) {
             // The holder's centre is (440, 760), which puts a's corner at (40, 360), b's at (90,
             // 410) and c at (100, 430).
             auto* holder = MakeElement(k.canvas, {-100, -200}, {500, 500}, "holder");
             k.a->transform().SetParent(&holder->transform(), false);
         },
         {100, 430, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The screen size case changes global state, so the size is put back before the next chain
        // is built.
        engine::Screen::SetSize(1080, 1920);
        Chain k = build();
        // This read makes the chain keep its rects. Without it the read after the change would be
        // a first computation and could not reveal a stale one.
        ASSERT_EQ(k.c->ScreenRect(), (Rect{200, 630, 50, 50}));
        (void)k.b->size();
        c.apply(k);
        EXPECT_EQ(k.c->ScreenRect(), c.expected);
        engine::DestroyImmediate(k.canvas);
    }
    engine::Screen::SetSize(1080, 1920);

    // A read-only pass (a frame's drawing) trusts what it checked once; once it closes, a
    // change shows again.
    Chain k = build();
    {
        RectTransform::ReadOnlyLayout drawing;
        EXPECT_EQ(k.c->ScreenRect(), (Rect{200, 630, 50, 50}));
    }
    k.a->anchoredPosition.y = -100;
    {
        // A second pass has to check afresh: what the first pass settled must not hide the move
        // made between them, which takes c from 630 to 530.
        RectTransform::ReadOnlyLayout drawing;
        EXPECT_EQ(k.c->ScreenRect(), (Rect{200, 530, 50, 50}));
    }
    k.a->anchoredPosition.y = 0;
    EXPECT_EQ(k.c->ScreenRect(), (Rect{200, 630, 50, 50}));
}

TEST_F(UITest, RaycastFindsTheTopmostInDrawOrderAndRespectsGroups) {
    auto* low = MakeCanvas(0);
    auto* high = MakeCanvas(5);
    auto* back = MakeElement(low, {0, 0}, {400, 400}, "back");
    auto* front = MakeElement(high, {0, 0}, {200, 200}, "front");
    auto* sibling = MakeElement(low, {0, 0}, {300, 300}, "sibling");  // after back: drawn over it
    Vector2 centre{540, 960};
    // The canvas with the higher sorting order wins over creation order. Each step below then
    // takes the current winner out in a different way, uncovering the next one down.
    EXPECT_EQ(engine::UIEventSystem::Raycast(centre)->gameObject(), front);
    front->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(engine::UIEventSystem::Raycast(centre)->gameObject(), sibling);
    sibling->GetComponent<engine::Image>()->raycastTarget = false;
    EXPECT_EQ(engine::UIEventSystem::Raycast(centre)->gameObject(), back);
    back->SetActive(false);
    EXPECT_EQ(engine::UIEventSystem::Raycast(centre), nullptr);
    EXPECT_EQ(engine::UIEventSystem::Raycast({10, 10}), nullptr);
}

TEST_F(UITest, AButtonClicksOnlyWhenReleasedOverItAndInteractable) {
    auto* canvas = MakeCanvas();
    auto* go = MakeElement(canvas, {0, 0}, {300, 120}, "button");
    // The label covers the whole button and is drawn over it, so the tap lands on the text and the
    // click has to travel up to the button.
    auto* label = MakeElement<engine::Text>(go, {0, 0}, {300, 120}, "label");
    (void)label;
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({540, 960}, {545, 965});
    EXPECT_EQ(clicks, 1);
    Tap({540, 960}, {100, 100});  // slid off before release
    EXPECT_EQ(clicks, 1);
    // The group switches off the button it shares an object with, although the button's own
    // settings are untouched.
    go->AddComponent<engine::CanvasGroup>()->interactable = false;
    Tap({540, 960}, {540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, TweensRunOnGameOrUnscaledTimeAndStopWithTheirOwner) {
    auto* canvas = MakeCanvas();
    auto* go = MakeElement(canvas, {0, 0}, {10, 10});
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* rt = go->GetComponent<RectTransform>();
    bool faded = false;
    engine::DOFade(*group, 0.0f, 0.5f)->SetEase(engine::Ease::Linear)->OnComplete([&] { faded = true; });
    engine::DOAnchorPos(*rt, {100, 0}, 1.0f)->SetUpdate(true)->SetEase(engine::Ease::Linear);
    engine::Time::SetTimeScale(0.0f);
    // Half a second passes in real time but none in game time, so the unscaled move is halfway to
    // 100 while the fade has not begun. The tolerance of 2 allows for frame rounding.
    runtime.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "game-time tween holds at time scale 0";
    EXPECT_NEAR(rt->anchoredPosition.x, 50.0f, 2.0f);
    engine::Time::SetTimeScale(1.0f);
    // The fade needs its full 0.5 s from here, and 0.6 s covers it. The move also ends, after 0.5
    // + 0.6 = 1.1 s.
    runtime.StepSeconds(0.6);
    EXPECT_TRUE(faded);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);

    // Kill by target, with and without completion.
    bool done = false;
    engine::DOFade(*group, 1.0f, 1.0f)->OnComplete([&] { done = true; });
    // Killing with completion jumps to the end value and runs the callback. The count is 1 because
    // the earlier fade on this group has already finished.
    EXPECT_EQ(engine::Tweens::Kill(group, true), 1);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // This fade is still running when its target is destroyed; the steps that follow must drop it
    // rather than write to the dead group.
    engine::DOFade(*group, 0.0f, 1.0f);
    engine::DestroyImmediate(go);
    runtime.Step(3);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The loop relies on the eases being numbered from 0 without gaps and on OutBounce being the
    // last; an ease added after it would not be covered.
    for (int e = 0; e <= static_cast<int>(engine::Ease::OutBounce); ++e) {
        auto ease = static_cast<engine::Ease>(e);
        EXPECT_NEAR(engine::EaseValue(ease, 0.0f), 0.0f, 1e-5) << e;
        EXPECT_NEAR(engine::EaseValue(ease, 1.0f), 1.0f, 1e-5) << e;
    }
    EXPECT_GT(engine::EaseValue(engine::Ease::OutBack, 0.8f), 1.0f) << "OutBack overshoots";
}

}  // namespace

/*
 * Drives the popup manager in a headless runtime: opening, reusing, closing and losing popups, the
 * shared black background, appear animations and a tapped notification. The fixture registers two
 * templates that share one counting popup class, then builds the layer that holds the manager.
 * Tests open popups through the manager and read back its popup list, the active flags and the
 * refresh counts. Animations, deferred destruction and input need the runtime to be stepped before
 * their effects can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/UIPopUp.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpNotification.h"
#include "framework/templates/PopupLayer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIFactory.h"
#include "tests/support/Headless.h"

namespace {

// A popup that counts its refreshes.
class CountingPopUp : public UIPopUp {
public:
    // Starts at zero for each new instance, so the count also tells a reused popup from a freshly
    // built one.
    int views = 0;
    void UpdateView() override { ++views; }
};

class PopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        RegisterFrameworkTemplates();
        // Two paths with the same contents are enough, because reuse is decided per template path
        // and the tests tell the popups apart by object name.
        for (const char* path : {"Prefabs/UI_PopUp_A", "Prefabs/UI_PopUp_B"}) {
            engine::Templates::Register(path, [](engine::Transform* parent) {
                engine::GameObject* root = engine::ui::Fill(parent, "root");
                root->AddComponent<CountingPopUp>();
                return root;
            });
        }
        manager = BuildPopupLayer();
    }
    // Opens without an appear animation, so a test can check the popup's state straight after the
    // call without stepping the runtime.
    engine::GameObject* Open(const char* path, bool blackBG = false) {
        return manager->CreatePopUp(path, PopUpAppearType::None, 0.4f, engine::Vector3::zero(), true, blackBG,
                                    false);
    }
    // Built before SetUp runs and destroyed after the test body, so the engine is up for the
    // fixture's whole life. The manager pointer below does not own what it points to.
    testsupport::HeadlessRuntime runtime;
    UIPopUpManager* manager = nullptr;
};

TEST_F(PopUpTest, OpeningATemplateAgainReusesItsPopupOnTopAndRefreshesIt) {
    engine::GameObject* a = Open("Prefabs/UI_PopUp_A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "UI_PopUp_A");
    engine::GameObject* b = Open("Prefabs/UI_PopUp_B");
    EXPECT_EQ(a->GetComponent<CountingPopUp>()->views, 1);
    a->GetComponent<UIPopUp>()->ClosePopUp(false, false);
    EXPECT_FALSE(a->activeSelf());

    // Returning the same pointer proves reuse. The popup was hidden, so this showing counts as a
    // new one and the view count goes from 1 to 2.
    EXPECT_EQ(Open("Prefabs/UI_PopUp_A"), a);
    EXPECT_EQ(a->GetComponent<CountingPopUp>()->views, 2) << "every showing refreshes";
    // The list runs from newest to oldest, so reopening moves the popup to the front instead of
    // adding a second entry.
    EXPECT_EQ(manager->Popups(), (std::vector<engine::GameObject*>{a, b}));
    // The last sibling is drawn on top, so the reopened popup must also move to the end of its
    // parent's children.
    EXPECT_EQ(a->transform().GetSiblingIndex(), a->transform().parent()->childCount() - 1);
    EXPECT_EQ(Open("Prefabs/UI_PopUp_A"), a);
    EXPECT_EQ(a->GetComponent<CountingPopUp>()->views, 2) << "an open popup is not refreshed again";
}

TEST_F(PopUpTest, APopupDestroyedByOthersIsForgottenAndOpensAfreshNextTime) {
    engine::GameObject* a = Open("Prefabs/UI_PopUp_A", true);
    ASSERT_NE(a, nullptr);
    Open("Prefabs/UI_PopUp_B");
    // Destroyed outside the manager (a scene's own clean-up, say) and freed at the frame's end.
    engine::Destroy(a);
    // Destruction is deferred, so the manager's list is read after the object has really been
    // freed; a stale pointer kept there would then be used by the loop below.
    runtime.Step(2);
    for (engine::GameObject* popup : manager->Popups())
        EXPECT_EQ(popup->name(), "UI_PopUp_B") << "only the live popup is listed";
    engine::GameObject* again = Open("Prefabs/UI_PopUp_A");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(manager->Popups().front(), again);
    // A count of 1 shows a new object: a reused one would already have been refreshed by the first
    // opening and would read 2.
    EXPECT_EQ(again->GetComponent<CountingPopUp>()->views, 1) << "a new instance, shown once";
}

TEST_F(PopUpTest, TheBlackBackgroundStaysUntilTheLastPopupCloses) {
    engine::GameObject* a = Open("Prefabs/UI_PopUp_A", true);
    engine::GameObject* b = Open("Prefabs/UI_PopUp_B", true);
    ASSERT_TRUE(manager->m_objBlackBG->activeSelf());
    // Both popups asked for the background. Closing one must leave it on for the other, which is
    // still open.
    manager->DisablePopUp(b);
    EXPECT_TRUE(manager->m_objBlackBG->activeSelf());
    // The popup opened last is already hidden, so the newest one still open is the first, and
    // closing it takes the background down too.
    manager->CloseNewestPopUp();  // a
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(manager->m_objBlackBG->activeSelf());
    EXPECT_FALSE(manager->IsAnyPopupActive());
}

TEST_F(PopUpTest, AMissingTemplateOpensNothingAndLeavesNoBackground) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Open("Prefabs/Nowhere", true), nullptr);
    // The typed overload takes its own path to the component, so it must also return null when
    // there is no object to fetch it from.
    EXPECT_EQ(manager->CreatePopUp<UIPopUpNotification>("Prefabs/Nowhere", PopUpAppearType::None, 0.4f,
                                                        engine::Vector3::zero(), true, false, false),
              nullptr);
    EXPECT_FALSE(manager->m_objBlackBG->activeSelf());
    EXPECT_TRUE(logs.Contains("Prefabs/Nowhere", engine::LogLevel::Warning));
}

TEST_F(PopUpTest, ANotificationRunsItsActionAfterItIsHiddenWhenItsButtonIsTapped) {
    bool hiddenWhenRun = false;
    engine::GameObject* notice = nullptr;
    // The action reads `notice` by reference, because the popup is known to the test after this
    // call returns. The null check makes an action run during creation count as a failure.
    manager->CreateNotificationPopUp("Title", "Body",
                                     [&] { hiddenWhenRun = notice != nullptr && !notice->activeSelf(); });
    notice = manager->Popups().front();
    auto* popup = notice->GetComponent<UIPopUpNotification>();
    EXPECT_EQ(popup->m_txtTitle->text, "Title");
    runtime.Step(30);  // appear animation and Start (binds the button)
    // The rectangle is read after the steps above, when the popup has reached its resting place; a
    // position taken mid-animation could miss the button.
    engine::Rect ok = popup->m_btnClosePopUp->GetComponent<engine::RectTransform>()->ScreenRect();
    // Press and release go into separate frames, so the button sees a full tap: a down it can
    // remember, then an up on the same spot.
    engine::Input::PushPointer(0, ok.center(), engine::PointerAction::Down);
    runtime.Step();
    engine::Input::PushPointer(0, ok.center(), engine::PointerAction::Up);
    runtime.Step(2);
    EXPECT_TRUE(hiddenWhenRun);
    EXPECT_FALSE(manager->m_objBlackBG->activeSelf());
}

TEST_F(PopUpTest, AppearAnimationsEndAtTheirRestingState) {
    engine::GameObject* a = manager->CreatePopUp("Prefabs/UI_PopUp_A", PopUpAppearType::MoveDownToUp, 0.4f,
                                                 engine::Vector3::zero(), true, false, false);
    auto* rt = a->GetComponent<engine::RectTransform>();
    // The start offset is applied during the call itself, before a frame runs, so the popup does
    // not flash at its final place.
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -1000.0f);
    manager->DisablePopUp(a);
    engine::GameObject* b = manager->CreatePopUp("Prefabs/UI_PopUp_B", PopUpAppearType::ScaleSmallToBig, 0.4f,
                                                 engine::Vector3::zero(), true, false, false);
    EXPECT_FLOAT_EQ(b->transform().localScale.x, 0.7f);
    // Half a second is longer than the 0.4 second animations, so both tweens have finished by the
    // checks below.
    runtime.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 0.0f) << "the tween of a hidden popup still lands";
    EXPECT_FLOAT_EQ(b->transform().localScale.x, 1.0f);
}

TEST_F(PopUpTest, TargetScaleFollowsTheScreenShape) {
    struct Case {
        int w, h;
        float scale;
    };
    // The scale is the screen ratio over 16:9, capped at 1: 2048/1536 is 1.333, and 1.333 / 1.778
    // = 0.75, while the taller 1080x2400 screen stays at 1.
    for (Case c : {Case{1080, 1920, 1.0f}, Case{1536, 2048, 0.75f}, Case{1080, 2400, 1.0f}}) {
        engine::Screen::SetSize(c.w, c.h);
        auto* m = engine::GameObject::Create("m")->AddComponent<UIPopUpManager>();
        EXPECT_NEAR(m->TargetScale(), c.scale, 1e-5) << c.w << "x" << c.h;
        // Destroyed at once instead of at the frame's end, so the next case does not start with
        // this manager still alive.
        engine::DestroyImmediate(m->gameObject());
    }
}

// Uses no fixture, because the fixture would build a manager. Without one, closing leaves the
// popup active instead of hiding it.
TEST(PopUpWithoutManagerTest, ClosingInASceneWithoutAManagerIsHarmless) {
    testsupport::HeadlessRuntime runtime;
    auto* popup = engine::GameObject::Create("loose")->AddComponent<CountingPopUp>();
    EXPECT_EQ(UIPopUpManager::Instance(), nullptr);
    popup->ClosePopUp(true, false);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
}

}  // namespace

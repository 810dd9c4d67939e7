/*
 * Drives the full-screen medium-rectangle overlay through opening, countdown, closing and
 * destruction in a headless runtime. Each test instantiates the overlay from its registered
 * template, steps simulated time, then reads the overlay's own widgets, the fake ads service's
 * show, hide and refresh counts, and a counter raised by the close callback. The last test leaves
 * the ads aside and checks the template canvas against several screen sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/services/Services.h"
#include "monetization/MAXMRecFullScreen.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

/// The overlay made from its template, as the ads facade opens it, over a fake facade.
class MRecFullScreenTest : public ::testing::Test {
protected:
    MRecFullScreenTest() : runtime(0.05f), scoped(ads) {
        RegisterMonetizationTemplates();
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failure
    // therefore comes back as null, and each caller must assert on the result before using it.
    MAXMRecFullScreen* Open() {
        engine::GameObject* root = engine::Templates::Instantiate(MAXMRecFullScreen::PATH_MREC_FULLSCREEN);
        EXPECT_NE(root, nullptr);
        auto* screen = root ? root->GetComponent<MAXMRecFullScreen>() : nullptr;
        EXPECT_NE(screen, nullptr);
        if (screen)
            screen->SetupAds([this] { ++closed; });
        return screen;
    }

    // Fires the click handlers directly instead of simulating a touch, so a test that cares
    // whether the button is showing has to check that itself.
    static void PressClose(MAXMRecFullScreen* screen) {
        screen->m_btnClose->GetComponent<engine::Button>()->onClick.Invoke();
    }

    // Declaration order matters: `ads` is built before `scoped` registers it and destroyed after
    // `scoped` is gone.
    testsupport::HeadlessRuntime runtime;
    testsupport::FakeAds ads;
    services::ScopedService<services::IAds> scoped;
    int closed = 0;
};

TEST_F(MRecFullScreenTest, CountsDownThreeTwoOneThenShowsTheCloseButton) {
    MAXMRecFullScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ads.mrecShows, 1);
    struct Case {
        double at;  // seconds since the overlay opened
        const char* text;
        bool closeShown;
    };
    // Times are absolute and must ascend, because the loop steps only the difference: going from
    // 0.5 to 1.2 runs 0.7 s.
    const Case cases[] = {
        {0.0, "3", false}, {0.5, "3", false}, {1.2, "2", false}, {2.2, "1", false},
        {2.9, "1", false}, {3.1, "1", true},  {5.0, "1", true},
    };
    double now = 0.0;
    for (const Case& c : cases) {
        runtime.StepSeconds(c.at - now);
        now = c.at;
        EXPECT_EQ(screen->m_btnClose->activeSelf(), c.closeShown) << "at " << c.at << " s";
        EXPECT_EQ(screen->m_objCountdown->activeSelf(), !c.closeShown) << "at " << c.at << " s";
        // The countdown is hidden once the button shows, so the text in the last two rows is never
        // compared.
        if (!c.closeShown) {
            EXPECT_EQ(screen->m_txtCountdown->text, c.text) << "at " << c.at << " s";
        }
    }
    // The end of the countdown only offers the button; nothing closes or hides until it is
    // pressed.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(ads.mrecHides, 0);
}

TEST_F(MRecFullScreenTest, CountdownRunsOnGameTime) {
    MAXMRecFullScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    engine::Time::SetTimeScale(0.0f);
    runtime.StepSeconds(5.0);
    EXPECT_FALSE(screen->m_btnClose->activeSelf());
    EXPECT_EQ(screen->m_txtCountdown->text, "3");
    engine::Time::SetTimeScale(1.0f);
    // A full 3.2 s is stepped again, since the five seconds at scale zero must not have counted.
    runtime.StepSeconds(3.2);
    EXPECT_TRUE(screen->m_btnClose->activeSelf());
}

TEST_F(MRecFullScreenTest, CloseHidesAndRefreshesTheMRecRunsTheCallbackOnceAndDeactivates) {
    MAXMRecFullScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    runtime.StepSeconds(3.2);
    ASSERT_TRUE(screen->m_btnClose->activeSelf());
    // Taken before the press, so the later check can tell a deactivated overlay from a destroyed
    // one without touching the object.
    const engine::LifetimeToken token = screen->Token();
    PressClose(screen);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads.mrecHides, 1);
    EXPECT_EQ(ads.mrecRefreshes, 1);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    runtime.Step(2);
    ASSERT_TRUE(token.IsAlive()) << "the overlay is kept, only deactivated";

    // Opened again: the countdown starts over and the new callback is the one that runs.
    int second = 0;
    screen->SetupAds([&] { ++second; });
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_FALSE(screen->m_btnClose->activeSelf());
    EXPECT_EQ(screen->m_txtCountdown->text, "3");
    EXPECT_EQ(ads.mrecShows, 2);
    runtime.StepSeconds(3.2);
    PressClose(screen);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(MRecFullScreenTest, DestroyedMidCountdownHidesTheMRecAndRunsNoCallback) {
    MAXMRecFullScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    runtime.StepSeconds(1.0);
    engine::Destroy(screen->gameObject());
    runtime.Step(1);
    EXPECT_EQ(ads.mrecHides, 1) << "the medium rectangle must not stay on screen without its overlay";
    EXPECT_EQ(closed, 0);
    // This makes 4 s since opening, past the point where the countdown would have ended.
    runtime.StepSeconds(3.0);
    EXPECT_EQ(closed, 0);
}

TEST_F(MRecFullScreenTest, DestroyedAfterItsCloseHidesNothingMore) {
    MAXMRecFullScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    runtime.StepSeconds(3.2);
    PressClose(screen);
    engine::Destroy(screen->gameObject());
    runtime.Step(1);
    EXPECT_EQ(ads.mrecHides, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(MRecFullScreenTest, CanvasMatchFollowsTheScreenShape) {
    struct Case {
        int width, height;
        float match;
    };
    // The switch lies at width / height = 0.625: 1000 / 1600 is exactly that and gives 0, while
    // 1000 / 1599 is just above and gives 1.
    const Case cases[] = {{1080, 1920, 0.0f}, {1536, 2048, 1.0f}, {1000, 1599, 1.0f}, {1000, 1600, 0.0f}};
    // Restores the size from a destructor because a failing ASSERT returns early and would leave
    // later tests with the wrong screen.
    struct RestoreScreen {
        ~RestoreScreen() { engine::Screen::SetSize(1080, 1920); }
    } restore;
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        engine::GameObject* root = engine::Templates::Instantiate(MAXMRecFullScreen::PATH_MREC_FULLSCREEN);
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->GetComponent<engine::Canvas>()->matchWidthOrHeight, c.match)
            << c.width << " x " << c.height;
        engine::DestroyImmediate(root);
    }
}

}  // namespace

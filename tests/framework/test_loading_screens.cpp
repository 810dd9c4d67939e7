/*
 * Tests the loading screens that LoadingScreenManager shows and closes: an ad break, a default
 * screen and a custom type with no screen of its own. Show sets the loading flag and takes a
 * callback that runs once when the screen closes, whether by timer or by an outside call. The two
 * timers differ: the ad break counts game time and stops when the time scale is 0, while the
 * default screen counts real time.
 */
#include <gtest/gtest.h>

#include "framework/LoadingScreenManager.h"
#include "framework/UILoadingScreenBreakAds.h"
#include "framework/UILoadingScreenDefault.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"
#include "tests/support/Headless.h"

namespace {

class LoadingScreenTest : public ::testing::Test {
protected:
    LoadingScreenManager* manager() { return LoadingScreenManager::Instance(); }
    engine::GameObject* adsObject() { return manager()->m_breakAdsScreen->gameObject(); }
    testsupport::HeadlessRuntime runtime{0.05f};
};

TEST_F(LoadingScreenTest, AdBreakCountsDownItsShowTimeThenClosesFiveSecondsLaterCallingBackOnce) {
    int closed = 0;
    manager()->Show(
        LoadingScreenType::BreakAds, [&] { ++closed; }, 3.0f, false);
    EXPECT_TRUE(manager()->IsLoading());
    EXPECT_EQ(manager()->m_breakAdsScreen->m_txtAdsBreak->text, "Ads will start in 3s");
    // The 3 s show time has 1 s left after 2.0 s and none after 3.5 s, yet the screen stays up. It
    // closes five seconds after the countdown, at 8 s, so the last step to 8.1 s just passes that
    // point.
    runtime.StepSeconds(2.0);
    EXPECT_EQ(manager()->m_breakAdsScreen->m_txtAdsBreak->text, "Ads will start in 1s");
    runtime.StepSeconds(1.5);
    EXPECT_EQ(manager()->m_breakAdsScreen->m_txtAdsBreak->text, "Ads will start in 0s");
    EXPECT_TRUE(adsObject()->activeSelf());
    runtime.StepSeconds(4.6);
    EXPECT_FALSE(adsObject()->activeSelf());
    EXPECT_EQ(closed, 1);
    manager()->Close();
    EXPECT_EQ(closed, 1) << "a second close runs no callback";
    EXPECT_FALSE(manager()->IsLoading());
}

TEST_F(LoadingScreenTest, AdBreakWithTheCloseCountdownShowsFiveAndDrainsTheFill) {
    // With no show time the five-second close countdown starts at once.
    manager()->Show(LoadingScreenType::BreakAds, {}, 0.0f, true);
    auto* screen = manager()->m_breakAdsScreen;
    EXPECT_TRUE(screen->m_groupCountdownClose->activeSelf());
    EXPECT_EQ(screen->m_txtCountdownClose->text, "5");
    runtime.StepSeconds(2.5);
    // Half of the five seconds is gone, so half the fill is left; one 0.05 s frame moves it by
    // 0.01, which the tolerance covers.
    EXPECT_NEAR(screen->m_imgLoadingPercent->fillAmount, 0.5f, 0.02f);
    engine::Time::SetTimeScale(0.0f);
    // Far more than the 2.5 s still to run, so the screen would close here if it ignored the time
    // scale.
    runtime.StepSeconds(10.0);
    EXPECT_TRUE(adsObject()->activeSelf()) << "the ad break counts game time";
    engine::Time::SetTimeScale(1.0f);
    // Adds up to 5.1 s of game time, as the paused stretch does not count.
    runtime.StepSeconds(2.6);
    EXPECT_FALSE(adsObject()->activeSelf());
}

TEST_F(LoadingScreenTest, AnInterstitialCloseEndsTheAdBreakAtOnce) {
    bool closed = false;
    manager()->Show(
        LoadingScreenType::BreakAds, [&] { closed = true; }, 0.0f, false);
    // A show time of 0 gives this fixed text in place of a countdown.
    EXPECT_EQ(manager()->m_breakAdsScreen->m_txtAdsBreak->text, "Ad Break...");
    manager()->m_breakAdsScreen->OnInterstitialClosed();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(adsObject()->activeSelf());
}

TEST_F(LoadingScreenTest, TheDefaultScreenAnimatesAndClosesAfterTenRealSecondsEvenWhilePaused) {
    bool closed = false;
    manager()->Show(LoadingScreenType::Default, [&] { closed = true; });
    // Stops game time, so the animation and the closing below can only be driven by real time.
    engine::Time::SetTimeScale(0.0f);
    runtime.StepSeconds(0.35);
    EXPECT_EQ(manager()->m_loadingScreen->m_txtLoading->text, "Loading.");
    // Brings the total to 9.35 s, still short of ten; the 0.8 s that follow reach 10.15 s.
    runtime.StepSeconds(9.0);
    EXPECT_FALSE(closed);
    runtime.StepSeconds(0.8);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(manager()->m_loadingScreen->gameObject()->activeSelf());
}

TEST_F(LoadingScreenTest, CustomShowsNothingAndCloseWithNothingShownOnlyClearsTheFlag) {
    manager()->Show(LoadingScreenType::Custom);
    // The flag is set although neither screen is active, so IsLoading does not tell whether
    // something is visible.
    EXPECT_TRUE(manager()->IsLoading());
    EXPECT_FALSE(adsObject()->activeSelf());
    EXPECT_FALSE(manager()->m_loadingScreen->gameObject()->activeSelf());
    // Close has to cope with there being no screen to hide and no callback to run.
    manager()->Close();
    EXPECT_FALSE(manager()->IsLoading());
}

}  // namespace

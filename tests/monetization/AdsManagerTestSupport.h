/*
 * Replaces the ad controller behind the ads facade with a scripted one, so tests of the facade
 * decide what is loaded and how each show ends. The fixture starts a runtime, installs a factory
 * that builds the scripted controller, and only then fetches the facade and applies the remote
 * record. Tests then set inventory flags, call the facade, and read the controller's counters or
 * fire its kept callbacks.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/CVGameConfig.h"
#include "framework/LoadingScreenManager.h"
#include "framework/UILoadingScreenDefault.h"
#include "monetization/AdsController.h"
#include "monetization/AdsManager.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Time.h"
#include "profile/GameManager.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace adstest {

/// A controller with a scripted inventory: each format is loaded or not; shows are counted and
/// a rewarded show keeps its two callbacks for the test to pick the outcome.
class ScriptedController : public AdsController {
public:
    // Showing does not use up the inventory: a flag stays as set until the test changes it.
    bool interstitial = false;
    bool rewarded = false;
    int interstitialShows = 0, rewardedShows = 0, bannerShows = 0, bannerHides = 0, appOpenShows = 0;
    int setupCalls = 0, updateCalls = 0;
    int32_t bannerHeight = 168;
    std::function<void()> rewardSuccess, rewardFailure;

    void SetInitCompleted(bool value) { m_isInitCompleted = value; }

    // Consent completes inside the call, with no frame in between, and the second callback is
    // never used.
    void InitializeConsent(std::function<void()> completed, std::function<void()>, bool) override {
        if (completed)
            completed();
    }
    void SetupSetting(const CVAdsSettings&, int32_t, bool, bool, bool) override { ++setupCalls; }
    void UpdateSetting(int32_t, bool, bool) override { ++updateCalls; }
    bool IsInterstitialAdsLoaded() const override { return interstitial; }
    void ShowInterstitialAds() override { ++interstitialShows; }
    bool IsRewardedVideoLoaded() const override { return rewarded; }
    // Neither callback is run here. A second show overwrites the pair kept from the first.
    void ShowRewardedVideo(std::function<void()> success, std::function<void()> failure) override {
        ++rewardedShows;
        rewardSuccess = std::move(success);
        rewardFailure = std::move(failure);
    }
    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }
    int32_t GetBannerHeight() override { return bannerHeight; }
    void ShowAppOpen() override { ++appOpenShows; }
};

/// A fresh runtime with the facade over a scripted controller, set up with `remote`.
class AdsFixture : public ::testing::Test {
public:
    testsupport::FakeServices fakes;

    void SetUp() override { Boot(); }
    // The factory captures this fixture, so it is cleared here, after the runtime has gone, and
    // cannot be called on a destroyed test.
    void TearDown() override {
        runtime.reset();
        AdsManager::SetControllerFactory({});
        engine::net::Reachability::SetForTesting(std::nullopt);
    }
    // May be called again within a test to imitate a restart. The old runtime is destroyed before
    // the new one is built, so the two never overlap, while `remote` and `fakes` carry over.
    void Boot(float fixedDelta = 0.05f) {
        runtime.reset();
        runtime = std::make_unique<testsupport::HeadlessRuntime>(fixedDelta);
        engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::ViaLocalAreaNetwork);
        AdsManager::SetControllerFactory([this](engine::GameObject* object) {
            controller = object->AddComponent<ScriptedController>();
            controller->SetInitCompleted(true);
            return controller;
        });
        ads = AdsManager::Instance();
        ApplyRemote();
        fakes.analytics.lines.clear();
    }
    /// The record as the game applies it: the game manager's copy and the facade's.
    void ApplyRemote() {
        GameManager::Instance()->UpdateNewRemoteconfig(remote, false);
        ads->SetupConfig(remote);
    }
    /// Runs frames until `seconds` of game time have passed since the app started.
    void AdvanceTo(float seconds) {
        // The small tolerance absorbs rounding in the summed frame times; without it, a clock just
        // short of the target would run one extra frame.
        while (engine::Time::time() < seconds - 1e-4f)
            runtime->Step();
    }
    bool LoadingShown() const {
        const LoadingScreenManager* screens = LoadingScreenManager::Instance();
        return screens->m_loadingScreen != nullptr && screens->m_loadingScreen->gameObject()->activeSelf();
    }
    void SetSkipAds(bool skip) {
        CVGameConfig* config = CVGameConfig::Instance();
        config->IsDebugMode = skip;
        config->DebugConfig.IsSkipAds = skip;
    }

    RemoteConfigDataModel remote;
    std::unique_ptr<testsupport::HeadlessRuntime> runtime;
    AdsManager* ads = nullptr;
    ScriptedController* controller = nullptr;
};

}  // namespace adstest

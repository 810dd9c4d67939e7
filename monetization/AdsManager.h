#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/SingletonMono.h"
#include "framework/services/IAds.h"
#include "monetization/CVAdsEvent.h"
#include "platform/runtime/Routine.h"
#include "profile/RemoteConfigDataModel.h"

class AdsController;

/// The one entry to ads for the rest of the game (installed as services::Ads()). It owns the
/// interstitial timing rule and its remote keys, the rewarded request with its wait for a
/// load and its notices, the remove-ads and debug-skip gates, banners and the app-open ad, and
/// the placements that analytics reports. Everything it shows goes through one AdsController.
///
/// A rewarded request reaches its caller with exactly one outcome, on the main thread at a
/// later frame: success only when the ad was watched (or skipped by the debug option, or by
/// the remote skip switch when no ad could be had), failure otherwise. A second request while
/// one is in flight fails at once. The wait for a load steps 0.2 s of real time, ends at once
/// when the ad SDK has not started, and never lasts longer than MAX_REWARDED_WAIT.
class AdsManager : public SingletonMono<AdsManager>, public services::IAds {
public:
    static constexpr const char* PIANO_CONTINUE = "piano_continue";
    static constexpr const char* UNLOCK_SONG = "unlock_song";
    static constexpr const char* UNLOCK_SONG_ALBUM = "unlock_song_album";
    static constexpr const char* UNLOCK_THEME = "unlock_theme";
    static constexpr const char* UNLOCK_AVATAR = "unlock_avatar";
    static constexpr const char* UNLOCK_FRAME = "unlock_frame";
    static constexpr const char* RESULT_NEXT = "result_next";
    static constexpr const char* ONLINE = "online";
    static constexpr const char* REWARDED = "rewarded";
    static constexpr const char* INTER_DEFAULT = "default";
    static constexpr const char* RESULT = "result";
    static constexpr const char* LOG_TAG = "[AdsManager] ";
    static constexpr const char* PATH_MREC_FULLSCREEN = "Ads/Ads_MRec_FullScreen";
    static constexpr float STEP_TIME_WAIT = 0.2f;
    /// The longest a rewarded wait lasts, whatever the remote keys say (keep-loading included).
    static constexpr float MAX_REWARDED_WAIT = 30.0f;
    static constexpr const char* NO_NETWORK_TEXT =
        "No network available, please connect to the network and try again!";

    /// Makes the controller behind the facade on the facade's object. Without one (or when it
    /// makes none) the mediation back end is added; tests give a scripted one.
    using ControllerFactory = std::function<AdsController*(engine::GameObject*)>;
    static void SetControllerFactory(ControllerFactory factory);

    /// The controller, empty until detected.
    static inline AdsController* CurrentAdsController = nullptr;
    static inline bool IOSAdvertiserTrackingEnabled = true;

    /// Installs the facade as services::Ads() (until it is destroyed).
    static AdsManager* InstallAsService();

    /// Games finished since the last interstitial.
    int32_t CountGamePlayAds = 0;

    // Set-up and status.
    void InitConsent(bool manualConsentCheck) override;
    void SetupConfig(const RemoteConfigDataModel& remoteConfigData) override;
    bool IsConsentCompleted() const override { return m_isConsentCompleted; }
    bool IsConsentShowing() const { return m_isConsentShowing; }
    bool IsInitSDKSuccess() const override { return m_isInitSDKSuccess; }
    bool IsAdsAvailable() const override;
    bool IsNetworkNotAvailable() const override;

    // Interstitial.
    bool IsInterstitialAdsLoaded() const override;
    bool IsEnoughTimeShowInterstitial() override;
    bool ShowInterstitialAds(bool forceShowAds, std::string_view placement) override;
    bool InterstitialForceShow(std::function<void()> onClose, std::string_view placement, bool useBreakAdsScreen,
                               float timeDelayShow, float timeCountdownShow, bool isDisplayCountdown) override;
    void AddCountGamePlayAds() override { ++CountGamePlayAds; }

    // Rewarded.
    bool HasVideoRewawrded() const override;
    void ViewRewardedVideo(std::function<void()> viewAdsSuccess, std::function<void()> viewAdsFailure,
                           std::string_view placement, bool showAdsNotAvailable) override;
    void NoAdsToShow(std::function<void()> showAdsSuccess, std::function<void()> showAdsFailed,
                     bool showAdsNotAvailable);

    // Banner, medium rectangle, collapsible banner, app-open.
    bool IsBannerAvailable() const override;
    int32_t GetBannerHeight() const override;
    void ShowBanner() override;
    void HideBanner() override;
    void InitializeMRec(const CVAdViewConfiguration& adViewConfiguration, bool manualRefresh);
    bool IsMRecLoaded() const;
    int32_t GetMRecHeight() const;
    void ShowMRec() override;
    void HideMRec() override;
    void ManualRefreshMRec() override;
    /// Opens the medium-rectangle overlay from its template; `onAdsClose` runs when it closes.
    void ShowMRecFullScreen(std::function<void()> onAdsClose);
    bool IsBannerCollapsibleAvailable() const;
    bool IsBannerCollapsibleShowing() const;
    void ShowBannerCollapsible();
    void HideBannerCollapsible();
    void DestroyBannerCollapsible() override;
    void LoadBannerCollapsible();
    bool IsAppOpenAdsLoaded() const override { return m_isAppOpenAdsLoaded; }
    void ShowAppOpenAds() override;

    // What the hooks and tests read.
    bool IsInit() const { return m_isInit; }
    float CountTimeInterstitialAds() const { return m_countTimeInterstitialAds; }
    float CountTimeRewardedAds() const { return m_countTimeRewardedAds; }
    bool WasShowAdsFirstTime() const { return m_wasShowAsdFirstTime; }
    bool IsWaitingAdsRewardedShow() const { return m_isWaitingAdsRewardedShow; }
    bool IsRewardedLoadFailed() const { return m_isRewardedLoadFailed; }
    bool IsRewardedInFlight() const { return m_isRewardedInFlight; }
    const std::string& RewardedPlacement() const { return m_rewardedPlacement; }
    const std::string& InterstitialPlacement() const { return m_interstitialPlacement; }
    const RemoteConfigDataModel& RemoteData() const { return m_remoteData; }

protected:
    void InitSingleton() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void DetectAdsMediation();
    void Initialize();
    void ShowInterstitialStep(const std::string& placement);
    engine::Routine IEInterstitialForceShow(float delay, std::string placement);
    engine::Routine WaitToShowRewarded(std::function<void()> success, std::function<void()> failure,
                                       bool showAdsNotAvailable);
    /// One of the pair runs, once, on the main thread at a later frame.
    std::pair<std::function<void()>, std::function<void()>> WrapRewardedOutcome(std::function<void()> success,
                                                                                 std::function<void()> failure);
    void ShowNoAdsNotice();
    bool IsSkipAds() const;
    static float Now();
    /// The game manager's remote record (the banner, medium-rectangle and no-ad paths read it).
    const RemoteConfigDataModel& GameRemoteData() const;

    // The analytics hooks of the ad event hub (AdsHooks.cpp).
    void AddAutoTrackingEvent();
    void AddInterstitialTrackingEvent();
    void AddRewardedTrackingEvent();
    void AddBannerTrackingEvent();
    void AddAppOpenTrackingEvent();
    void AddTrackingAdsRevenue();
    void OnAdPaid(const CVAdImpressionData& data);
    void RemoveHubListeners();
    /// Runs `action` on the main thread at a later frame while the facade lives.
    void OnMainThread(std::function<void()> action);

    bool m_isInit = false;
    bool m_isAppOpenAdsLoaded = false;
    float m_countTimeInterstitialAds = 0.0f;
    float m_countTimeRewardedAds = 0.0f;
    bool m_wasShowAsdFirstTime = false;
    RemoteConfigDataModel m_remoteData;
    bool m_isWaitingAdsRewardedShow = false;
    bool m_isRewardedLoadFailed = false;
    bool m_isRewardedInFlight = false;
    std::string m_rewardedPlacement;
    std::string m_interstitialPlacement;
    bool m_isInitSDKSuccess = false;
    bool m_isConsentCompleted = false;
    bool m_isConsentShowing = false;
    ListenerToken m_adsStatusListener;
    /// Removal steps of every hub listener this facade added.
    std::vector<std::function<void()>> m_hubRemovals;
};

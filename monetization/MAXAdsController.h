#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monetization/AdsController.h"
#include "platform/sdk/ads/Mediation.h"

/// The mediation back end: interstitial (main and backup units), rewarded, banner and medium
/// rectangle through the ad-mediation SDK, the app-open and mobile-ads banners through their
/// format components. Failed loads retry after 2^min(6, n) s of game time; a failed SDK start
/// is retried the same way; each rewarded request ends in exactly one outcome.
class MAXAdsController : public AdsController {
public:
    static constexpr const char* LOG_TAG = "[Ads] MAXController";
    static constexpr const char* REVENUE_CURRENCY = "USD";
    static constexpr int BANNER_HEIGHT_DP = 50;
    static constexpr int BANNER_HEIGHT_TABLET_DP = 90;
    static constexpr float MREC_HEIGHT = 250.0f;
    static constexpr float MREC_WIDTH = 300.0f;
    static constexpr float OFFSET_MREC_BANNER = 50.0f;
    static constexpr float CONSENT_WAIT = 0.5f;
    static constexpr float REWARD_GRACE = 0.1f;
    static constexpr float SHOWING_CLEAR_DELAY = 0.2f;

    void InitializeConsent(std::function<void()> onConsentCompleted, std::function<void()> onConsentShowing,
                           bool manualConsentCheck) override;
    void SetupSetting(const CVAdsSettings& adsSettings, int32_t bannerPos, bool appOpenEnable,
                      bool loadInterstitialBackup, bool useBannerAdmob) override;
    void UpdateSetting(int32_t bannerPos, bool appOpenEnable, bool useAdmobBanner) override;

    bool IsInterstitialAdsLoaded() const override;
    void ShowInterstitialAds() override;
    void RequestInterstitialAds() override;
    void UpdateInterstitialConfig(bool isLoadBackupID) override;

    bool IsRewardedVideoLoaded() const override { return m_isRewardedLoaded; }
    void ShowRewardedVideo(std::function<void()> showSuccess, std::function<void()> showFailed) override;

    void UpdateBannerOption(int32_t bannerPos) override;
    void LoadBanner() override;
    bool IsBannerLoaded() const override { return m_isBannerLoaded; }
    void ShowBanner() override;
    void HideBanner() override;
    int32_t GetBannerHeight() override;

    void ShowAppOpen() override;
    bool IsAppOpenAdsAvailable() const override;

    void InitializeMRec(const CVAdViewConfiguration& adViewConfiguration, bool manualRefresh) override;
    void LoadMRec() override;
    void ShowMRec() override;
    void HideMRec() override;
    int32_t GetMRecHeight() override { return m_MRECHeight; }

    void LoadBannerCollapsible() override;
    bool IsBannerCollapsibleLoaded() const override;
    bool IsBannerCollapsibleShowing() const override;
    void ShowBannerCollapsible() override;
    void HideBannerCollapsible() override;
    void DestroyBannerCollapsible() override;

    /// The mobile-ads consent service's answer whether ads may be requested.
    bool CanRequestAds() const;
    bool IsUseBannerAdmob() const;
    /// 2 raised to min(6, retryCount) seconds.
    static float GetRetryTime(int32_t retryCount);

    /// Read-outs for tests and the debug tool.
    int32_t RetryCountInterstitial() const { return m_countRetryInterstitial; }
    int32_t RetryCountRewarded() const { return m_countRetryRewarded; }
    int32_t RetryCountBanner() const { return m_countRetryBanner; }
    int32_t RetryCountSdkStart() const { return m_countRetrySdkStart; }
    bool IsRewardedInFlight() const { return m_isRewardedInFlight; }
    CVAdFormat* AppOpenFormat() const { return m_appOpenAd; }
    CVAdFormat* AdmobBannerFormat() const { return m_admobBanner; }
    CVAdFormat* BannerCollapsibleFormat() const { return m_bannerCollapsible; }

protected:
    bool m_isAppOpenMAX = false;
    bool m_isAdmobInitSuccess = false;
    bool m_wasCalculateBannerHeight = false;
    std::vector<std::function<void()>> OnInitCompleted;

    bool m_isLoadingInterstitial = false;
    int32_t m_countRetryInterstitial = 0;
    std::optional<engine::sdk::mediation::AdInfo> m_interstitialInfor;
    bool m_isLoadingInterstitialBackup = false;
    int32_t m_countRetryInterstitialBackup = 0;
    std::optional<engine::sdk::mediation::AdInfo> m_interstitialBackupInfor;

    std::function<void()> m_showRewardVideoSuccess;
    std::function<void()> m_showRewardVideoFailed;
    bool m_isLoadingRewarded = false;
    int32_t m_countRetryRewarded = 0;
    bool m_isCompletedCloseRewardVideo = false;
    bool m_isCompletedReward = false;
    /// A rewarded request is waiting for its outcome.
    bool m_isRewardedInFlight = false;
    /// Each showing's number; a grace check of an earlier showing reports nothing.
    uint64_t m_rewardShowing = 0;

    int32_t m_currentBannerPos = -1;
    bool m_allowBannerShow = false;
    bool m_isBannerFailedLoad = false;
    int32_t m_countRetryBanner = 0;
    int32_t m_countRetryMREC = 0;
    int32_t m_countRetrySdkStart = 0;
    bool m_mrecCreated = false;
    /// The formats were preloaded (once, when both set-up and SDK start have arrived).
    bool m_isPreloaded = false;

    std::function<void()> m_consentFormShowing;
    std::function<void()> m_requestConsentCompleted;

private:
    void InitializeMAX();
    void OnSdkInitialized(bool success);
    void OnAdmobInitialized();
    void CheckReady();
    void CheckAdmob();
    void RequestInterstitialBackup();
    void LoadRewarded();
    void SubscribeInterstitial();
    void SubscribeRewarded();
    void SubscribeBanner();
    void ComputeBannerHeight();
    void CreateMRec(const CVAdViewConfiguration& configuration, bool manualRefresh);
    void ReportRewardOutcome(bool success);
    void After(float seconds, bool realtime, std::function<void()> action);
    const std::string& BackupUnit() const;
};

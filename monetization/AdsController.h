#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "monetization/CVAdsSettings.h"
#include "platform/runtime/Component.h"

class CVAdFormat;

/// The abstract ad back end behind the ads facade: one virtual operation per thing the
/// facade asks of ads. Every default does nothing, or reports the matching loaded flag, so a
/// facade over the base alone serves no ads.
class AdsController : public engine::Component {
public:
    /// The consent step: `onConsentCompleted` when it is done (without a manual check: after
    /// 0.5 s, with no form), `onConsentShowing` just before a consent form shows.
    virtual void InitializeConsent(std::function<void()> /*onConsentCompleted*/,
                                   std::function<void()> /*onConsentShowing*/, bool /*manualConsentCheck*/) {}
    virtual void RequestConsentInformation(std::function<void()> /*showingForm*/,
                                           std::function<void()> /*requestCompleted*/) {}
    /// The unit ids and the remote switches: banner position (0 none, 1 bottom, other top),
    /// app-open switch, backup interstitial unit in use, mobile-ads banner in place of the
    /// mediation banner.
    virtual void SetupSetting(const CVAdsSettings& /*adsSettings*/, int32_t /*bannerPos*/, bool /*appOpenEnable*/,
                              bool /*loadInterstitialBackup*/, bool /*useBannerAdmob*/) {}
    /// Later remote values of the same switches.
    virtual void UpdateSetting(int32_t /*bannerPos*/, bool /*appOpenEnable*/, bool /*useAdmobBanner*/) {}
    virtual void RemoveAds() {}
    virtual void HandleAdPaidEvent() {}

    virtual bool IsInterstitialAdsLoaded() const { return m_isInterstitialLoaded; }
    virtual void ShowInterstitialAds() {}
    virtual void RequestInterstitialAds() {}
    virtual void UpdateInterstitialConfig(bool /*isLoadBackupID*/) {}

    virtual bool IsRewardedVideoLoaded() const { return m_isRewardedLoaded; }
    /// Shows the rewarded ad; exactly one of the callbacks runs, once: `showSuccess` when the
    /// reward was earned, `showFailed` otherwise (also at once when a rewarded showing is
    /// already in flight).
    virtual void ShowRewardedVideo(std::function<void()> /*showSuccess*/, std::function<void()> /*showFailed*/) {}
    virtual void ChangeAdsSegment(std::string_view /*newABSegment*/) {}
    virtual void UpdateAppOpenSetting(bool /*enable*/) {}

    virtual void UpdateBannerOption(int32_t /*bannerPos*/) {}
    virtual void LoadBanner() {}
    virtual bool IsBannerLoaded() const { return m_isBannerLoaded; }
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    /// Banner height in screen pixels.
    virtual int32_t GetBannerHeight() { return 0; }

    virtual void ShowAppOpen() {}
    virtual bool IsAppOpenAdsAvailable() const { return false; }

    virtual void InitializeMRec(const CVAdViewConfiguration& /*adViewConfiguration*/, bool /*manualRefresh*/) {}
    virtual bool IsMRecLoaded() const { return m_isMRECLoaded; }
    virtual void LoadMRec() {}
    virtual void ShowMRec() {}
    virtual void HideMRec() {}
    /// Medium-rectangle height in screen pixels.
    virtual int32_t GetMRecHeight() { return 0; }

    virtual void LoadBannerCollapsible() {}
    virtual bool IsBannerCollapsibleLoaded() const { return false; }
    virtual bool IsBannerCollapsibleShowing() const { return false; }
    virtual void ShowBannerCollapsible() {}
    virtual void HideBannerCollapsible() {}
    virtual void DestroyBannerCollapsible() {}

    /// The SDK is ready: requests are allowed.
    bool IsInitCompleted() const { return m_isInitCompleted; }

protected:
    bool m_isWaitingConsentCheck = false;
    std::string m_appId;
    std::string m_interstitialAdsID;
    std::string m_rewardVideoID;
    std::string m_bannerID;
    std::string m_MRECsID;
    std::string m_nativeID;
    bool m_isAppOpenEnable = false;
    std::string m_appOpenID;
    std::string m_bannerCollapsibleID;
    std::string m_admobBannerID;
    /// 0 no banner, 1 bottom, any other value top.
    int32_t m_targetBannerPos = 0;
    int32_t m_bannerType = 0;
    int32_t m_bannerHeight = 0;
    int32_t m_MRECHeight = 0;
    bool m_isUseBannerAdmob = false;
    /// Unset until the SDK start is requested, false while it runs, true once it succeeded.
    /// Held per controller (there is one for the whole run).
    std::optional<bool> m_isInit;
    bool m_isSetupConfig = false;
    bool m_isInitCompleted = false;
    bool m_hasUserConsent = false;
    bool m_allowLoadInterstitialBackup = false;
    bool m_isInterstitialLoaded = false;
    bool m_isRewardedLoaded = false;
    bool m_isBannerLoaded = false;
    bool m_isAppOpenLoaded = false;
    bool m_isMRECLoaded = false;
    CVAdFormat* m_appOpenAd = nullptr;
    CVAdFormat* m_bannerCollapsible = nullptr;
    CVAdFormat* m_admobBanner = nullptr;
};

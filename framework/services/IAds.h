#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct RemoteConfigDataModel;

namespace services {

/// The ads facade as the game calls it: consent and SDK readiness, the interstitial timing
/// rule and shows, rewarded ads, banners and the app-open ad.
///
/// The default serves no ads: nothing is loaded, every show does nothing and reports false,
/// and a rewarded request calls neither callback. Readiness reads true, so start-up has
/// nothing to wait for.
class IAds {
public:
    virtual ~IAds() = default;

    /// Starts the consent step (with false: no form; the SDK starts after it).
    virtual void InitConsent(bool /*manualConsentCheck*/) {}
    /// Takes the remote-configuration record each time one is applied.
    virtual void SetupConfig(const RemoteConfigDataModel& /*remoteConfigData*/) {}
    virtual bool IsConsentCompleted() const { return true; }
    virtual bool IsInitSDKSuccess() const { return true; }
    /// False while ads are removed for the player or skipped by the debug option.
    virtual bool IsAdsAvailable() const { return false; }
    /// The platform reports no internet reachability.
    virtual bool IsNetworkNotAvailable() const { return false; }

    virtual bool IsInterstitialAdsLoaded() const { return false; }
    /// The interstitial timing rule.
    virtual bool IsEnoughTimeShowInterstitial() { return false; }
    /// Shows an interstitial when the rule allows; true when a show was requested.
    virtual bool ShowInterstitialAds(bool /*forceShowAds*/, std::string_view /*placement*/) { return false; }
    /// Shows an interstitial without the timing rule, optionally behind the ad-break screen;
    /// `onClose` runs when the ad (or the ad-break screen) closes. False when none is loaded.
    virtual bool InterstitialForceShow(std::function<void()> /*onClose*/, std::string_view /*placement*/,
                                       bool /*useBreakAdsScreen*/, float /*timeDelayShow*/,
                                       float /*timeCountdownShow*/, bool /*isDisplayCountdown*/) {
        return false;
    }
    /// One more finished game for the interstitial rule.
    virtual void AddCountGamePlayAds() {}

    /// A rewarded ad is loaded (the name is spelled as the game has always spelled it).
    virtual bool HasVideoRewawrded() const { return false; }
    /// Requests a rewarded ad: `viewAdsSuccess` only when it was watched to its end,
    /// `viewAdsFailure` when it was not shown or skipped; either may be empty.
    virtual void ViewRewardedVideo(std::function<void()> /*viewAdsSuccess*/,
                                   std::function<void()> /*viewAdsFailure*/, std::string_view /*placement*/,
                                   bool /*showAdsNotAvailable*/) {}

    /// A banner may show: ads not removed for the player and a banner position set.
    virtual bool IsBannerAvailable() const { return false; }
    /// The banner's height in screen pixels (0 without a banner).
    virtual int32_t GetBannerHeight() const { return 0; }
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual void DestroyBannerCollapsible() {}

    virtual bool IsAppOpenAdsLoaded() const { return false; }
    virtual void ShowAppOpenAds() {}

    /// The medium rectangle: show and hide it where it was created, and load a fresh one.
    virtual void ShowMRec() {}
    virtual void HideMRec() {}
    virtual void ManualRefreshMRec() {}
};

}  // namespace services

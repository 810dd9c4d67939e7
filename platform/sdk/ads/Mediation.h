#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/sdk/ads/MediationTypes.h"

namespace engine::sdk::mediation {

/// What the mediation SDK tells about one ad.
struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    double Revenue = 0.0;
};

struct ErrorInfo {
    ErrorCode Code = ErrorCode::Unspecified;
    std::string Message;
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

/// Callbacks of a full-screen format (interstitial, rewarded, app-open). Each holds one
/// subscriber; subscribing again replaces it. Every callback arrives on the main thread.
struct FullScreenCallbacks {
    std::function<void(const std::string& unit, const AdInfo&)> OnAdLoaded;
    std::function<void(const std::string& unit, const ErrorInfo&)> OnAdLoadFailed;
    std::function<void(const std::string& unit, const AdInfo&)> OnAdDisplayed;
    std::function<void(const std::string& unit, const ErrorInfo&, const AdInfo&)> OnAdDisplayFailed;
    std::function<void(const std::string& unit, const AdInfo&)> OnAdHidden;
    std::function<void(const std::string& unit, const AdInfo&)> OnAdClicked;
    std::function<void(const std::string& unit, const AdInfo&)> OnAdRevenuePaid;
    /// Rewarded only.
    std::function<void(const std::string& unit, const Reward&, const AdInfo&)> OnAdReceivedReward;
};

/// Callbacks of an ad view (banner, medium rectangle).
struct ViewCallbacks {
    std::function<void(const std::string& unit, const AdInfo&)> OnAdLoaded;
    std::function<void(const std::string& unit, const ErrorInfo&)> OnAdLoadFailed;
    std::function<void(const std::string& unit, const AdInfo&)> OnAdClicked;
    std::function<void(const std::string& unit, const AdInfo&)> OnAdRevenuePaid;
};

/// The ad-mediation SDK: start, then per format load, ready check, show and callbacks.
/// Loads and shows do nothing before a successful start.
class MediationSdk {
public:
    static void SetSdkKey(std::string key);
    static void SetHasUserConsent(bool consent);
    static bool HasUserConsent();
    /// Starts the SDK; `onInitialized(success)` arrives on the main thread. A start while one
    /// runs or after a success only reports again.
    static void InitializeSdk(std::function<void(bool success)> onInitialized);
    static bool IsInitialized();

    static FullScreenCallbacks& InterstitialCallbacks();
    static FullScreenCallbacks& RewardedCallbacks();
    static FullScreenCallbacks& AppOpenCallbacks();
    static ViewCallbacks& BannerCallbacks();
    static ViewCallbacks& MRecCallbacks();

    static void LoadInterstitial(const std::string& unit);
    static bool IsInterstitialReady(const std::string& unit);
    static void ShowInterstitial(const std::string& unit, const std::string& placement = {});

    static void LoadRewardedAd(const std::string& unit);
    static bool IsRewardedAdReady(const std::string& unit);
    static void ShowRewardedAd(const std::string& unit, const std::string& placement = {});

    static void LoadAppOpenAd(const std::string& unit);
    static bool IsAppOpenAdReady(const std::string& unit);
    static void ShowAppOpenAd(const std::string& unit, const std::string& placement = {});

    /// Creates a banner (which starts its load) at a named position; a banner of the same
    /// unit is replaced.
    static void CreateBanner(const std::string& unit, AdViewPosition position);
    static void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value);
    static void SetBannerBackgroundColor(const std::string& unit, Color color);
    static void ShowBanner(const std::string& unit);
    static void HideBanner(const std::string& unit);
    static void DestroyBanner(const std::string& unit);
    /// Where the banner of a unit was created; BottomCenter when there is none.
    static AdViewPosition BannerPosition(const std::string& unit);
    static bool IsBannerCreated(const std::string& unit);
    static bool IsBannerVisible(const std::string& unit);

    static void CreateMRec(const std::string& unit, const AdViewConfiguration& placement);
    static void LoadMRec(const std::string& unit);
    static void ShowMRec(const std::string& unit);
    static void HideMRec(const std::string& unit);
    static void StopMRecAutoRefresh(const std::string& unit);
    static bool IsMRecVisible(const std::string& unit);

    /// Adaptive banner height for a width in density-independent units (0: none known).
    static float GetAdaptiveBannerHeight(float width = -1.0f);
    static bool IsTablet();
    /// Screen density in dots per inch.
    static float ScreenDpi();
};

}  // namespace engine::sdk::mediation

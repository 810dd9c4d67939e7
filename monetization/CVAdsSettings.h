#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/records/CVAdsMediation.h"
#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Record.h"
#include "platform/sdk/ads/MediationTypes.h"

/// The ad unit ids of every format and the mediation SDK key. The built-in data set
/// ("CVAdsSettings") carries made-up ids that the ad stand-ins accept; a deployment may
/// replace any of them from its settings file (the Ads record). An empty unit id switches
/// its format off.
struct CVAdsSettings {
    bool IsTestID = true;
    std::string PublisherID;
    std::string ApplovinSDKKey;
    std::string AndroidAppID;
    std::string AndroidInterstitialID;
    std::string AndroidRewardedID;
    /// Mobile-ads banner unit.
    std::string AndroidBannerID;
    /// Mobile-ads app-open unit, used when MAX_AppOpenID is empty.
    std::string AndroidAppOpenID;
    /// Mobile-ads collapsible banner unit.
    std::string AM_AndroidBannerCollapsibleID;
    std::string IOSAppID;
    std::string IOSInterstitialID;
    std::string IOSRewardedID;
    std::string IOSBannerID;
    std::string IOSAppOpenID;
    std::string AM_IOSBannerCollapsibleID;
    std::string IronsourceAppID;
    std::string IronsourceAdmobAppID;
    /// Mediation units.
    std::string MAX_AdInterstitialID;
    std::string MAX_AdRewardedID;
    std::string MAX_AdBannerID;
    std::string MAX_AdInterstitialBackupID;
    /// Mediation app-open unit; empty selects the mobile-ads app-open format.
    std::string MAX_AppOpenID;
    std::string MAX_MRECsID;
    std::string MAX_IOSInterstitialID;
    std::string MAX_IOSRewardedID;
    std::string MAX_IOSBannerID;
    std::string MAX_IOSInterstitialBackupID;
    std::string MAX_IOSAppOpenID;
    std::string MAX_IOSMRECsID;
    std::vector<std::string> TestDeviceIDs;

    /// Resource name of the built-in data set.
    static constexpr const char* MobileAdsName = "CVAdsSettings";

    /// The cached settings; built from the built-in data set on first use.
    static CVAdsSettings* Instance();
    /// Replaces the cached settings (the app applies the settings file's unit ids here).
    static void SetInstance(const CVAdsSettings& settings);
    /// Forgets the cached settings, so the next Instance() builds the built-in set again.
    static void ResetInstance();
    /// The built-in data set.
    static CVAdsSettings BuiltIn();

    const std::string& AppID() const { return IronsourceAppID; }
    const std::string& InterstitialID() const { return MAX_AdInterstitialID; }
    const std::string& InterstitialBackupID() const { return MAX_AdInterstitialBackupID; }
    const std::string& RewardedID() const { return MAX_AdRewardedID; }
    const std::string& BannerID() const { return MAX_AdBannerID; }
    const std::string& AppOpenID() const { return AndroidAppOpenID; }
    const std::string& MRECsID() const { return MAX_MRECsID; }
    const std::string& BannerCollapsibleID() const { return AM_AndroidBannerCollapsibleID; }
    const std::string& AdmobBannerID() const { return AndroidBannerID; }
};
ENGINE_RECORD(CVAdsSettings, IsTestID, PublisherID, ApplovinSDKKey, AndroidAppID, AndroidInterstitialID,
              AndroidRewardedID, AndroidBannerID, AndroidAppOpenID, AM_AndroidBannerCollapsibleID, IOSAppID,
              IOSInterstitialID, IOSRewardedID, IOSBannerID, IOSAppOpenID, AM_IOSBannerCollapsibleID, IronsourceAppID,
              IronsourceAdmobAppID, MAX_AdInterstitialID, MAX_AdRewardedID, MAX_AdBannerID, MAX_AdInterstitialBackupID,
              MAX_AppOpenID, MAX_MRECsID, MAX_IOSInterstitialID, MAX_IOSRewardedID, MAX_IOSBannerID,
              MAX_IOSInterstitialBackupID, MAX_IOSAppOpenID, MAX_IOSMRECsID, TestDeviceIDs)

/// One ad as the hub reports it.
class CVAdInfo {
public:
    CVAdsMediation Mediation = CVAdsMediation::Applovin;
    std::string AdID;
    std::string Format;
    double Revenue = 0.0;
    std::string Placement;
};

/// A failed load or show: the unit and the failure.
class CVAdError {
public:
    CVAdError() = default;
    CVAdError(std::string adID, std::string message) : AdID(std::move(adID)), Message(std::move(message)) {}

    std::string AdID;
    std::string Message;

    /// "ID: <id>\n Error by: <message>".
    std::string ToString() const;
};

/// One paid impression.
struct CVAdImpressionData {
    CVAdsMediation Mediation = CVAdsMediation::Applovin;
    double Revenue = 0.0;
    std::string NetworkName;
    std::string UnitName;
    std::string Format;
    std::string Currency;
    std::string Placement;

    /// "[AdInfo Mediation <name>, ID: <unit>, networkName: <network>, placement: <placement>,
    /// revenue: <revenue>]", the revenue in general decimal form whatever the locale.
    std::string ToString() const;
};

/// The named places for an ad view are the mediation SDK's own.
using CVAdViewPosition = engine::sdk::mediation::AdViewPosition;

/// Where a medium rectangle goes: a named position or a point.
class CVAdViewConfiguration {
public:
    explicit CVAdViewConfiguration(CVAdViewPosition position) : Position(position) {}
    CVAdViewConfiguration(float x, float y) : XCoordinate(x), YCoordinate(y), UseCoordinates(true) {}

    CVAdViewPosition Position = CVAdViewPosition::TopLeft;
    float XCoordinate = 0.0f;
    float YCoordinate = 0.0f;
    bool UseCoordinates = false;

    /// The mediation SDK's placement: the point when UseCoordinates is set, else the
    /// named position (the members map one to one).
    engine::sdk::mediation::AdViewConfiguration ToMaxAdViewConfiguration() const;
};

/// Format and network names.
struct CVAdsConfig {
    static constexpr const char* CURRENCY_USD = "USD";
    static constexpr const char* AD_FORMAT_BANNER = "BANNER";
    static constexpr const char* AD_FORMAT_INTERSTITIAL = "INTER";
    static constexpr const char* AD_FORMAT_REWARDED = "REWARDED";
    static constexpr const char* AD_FORMAT_APPOPEN = "APP_OPEN";
    static constexpr const char* AD_FORMAT_MREC = "MREC";
    static constexpr const char* AD_FORMAT_BANNER_COLLAPSIBLE = "BANNER_COLLAPSIBLE";
    static constexpr const char* AD_NETWORK_GOOGLE = "Google AdMob";
};

/// The process-wide remove-ads flag: true while ads are removed for the player or skipped by
/// the debug option. The app-open formats show nothing while it is set.
struct CVAds {
    static bool IsRemoveAds();
    static void SetIsRemoveAds(bool value);
};

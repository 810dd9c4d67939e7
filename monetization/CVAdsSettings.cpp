/*
 * Holds one process-wide settings object and the remove-ads flag. Instance() fills the cache from
 * BuiltIn() when it is empty, while SetInstance() and ResetInstance() swap or clear it.
 */
#include "monetization/CVAdsSettings.h"

#include <atomic>
#include <memory>

namespace {
// A function-local static is built on first call, so code running during static initialisation can
// use it too.
std::unique_ptr<CVAdsSettings>& Cached() {
    static std::unique_ptr<CVAdsSettings> cached;
    return cached;
}
std::atomic<bool> g_isRemoveAds{false};
}  // namespace

// Ids not assigned here, such as the iOS ones, keep their empty defaults.
CVAdsSettings CVAdsSettings::BuiltIn() {
    CVAdsSettings settings;
    settings.IsTestID = true;
    settings.PublisherID = "pub-velourin-0000";
    settings.ApplovinSDKKey = "velourin-mediation-sdk-key";
    settings.AndroidAppID = "velourin-admob-app~0001";
    settings.AndroidInterstitialID = "velourin-admob/interstitial-0001";
    settings.AndroidRewardedID = "velourin-admob/rewarded-0001";
    settings.AndroidBannerID = "velourin-admob/banner-0001";
    settings.AndroidAppOpenID = "velourin-admob/app-open-0001";
    settings.AM_AndroidBannerCollapsibleID = "velourin-admob/banner-collapsible-0001";
    settings.MAX_AdInterstitialID = "velourin-max-inter-0001";
    settings.MAX_AdRewardedID = "velourin-max-rewarded-0001";
    settings.MAX_AdBannerID = "velourin-max-banner-0001";
    settings.MAX_AdInterstitialBackupID = "velourin-max-inter-backup-0001";
    settings.MAX_AppOpenID = "";
    settings.MAX_MRECsID = "velourin-max-mrec-0001";
    return settings;
}

// The cache owns the object: the pointer is good until the next SetInstance() or ResetInstance().
CVAdsSettings* CVAdsSettings::Instance() {
    auto& cached = Cached();
    if (!cached)
        cached = std::make_unique<CVAdsSettings>(BuiltIn());
    return cached.get();
}

void CVAdsSettings::SetInstance(const CVAdsSettings& settings) {
    // The copy is made before the old object is destroyed, so passing *Instance() works.
    Cached() = std::make_unique<CVAdsSettings>(settings);
}

void CVAdsSettings::ResetInstance() {
    Cached().reset();
}

bool CVAds::IsRemoveAds() {
    return g_isRemoveAds.load();
}

void CVAds::SetIsRemoveAds(bool value) {
    g_isRemoveAds.store(value);
}

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "monetization/CVAdsSettings.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

namespace engine::sdk::mobileads {
class AppOpenAd;
class BannerView;
}  // namespace engine::sdk::mobileads

/// Runs `action` after `seconds` of game time (or real time), as a routine of its component.
engine::Routine AdsAfterSeconds(float seconds, bool realtime, std::function<void()> action);

/// Base of the ad formats that live in components of their own: the loaded and showing
/// flags, a retry counter and the capped exponential retry delay.
class CVAdFormat : public engine::Component {
public:
    virtual void Initialize(const std::string& /*id*/) {}
    virtual void Initialize(const std::string& /*id*/, int32_t /*targetPos*/) {}
    virtual bool IsAvailable() const { return m_isLoaded; }
    virtual void Show() {}
    virtual void Hide() {}
    virtual void Load() {}
    virtual void DestroyAds() {}
    virtual void UpdateEnable(bool isEnable) { m_isEnable = isEnable; }
    /// 2 raised to min(6, retryCount) seconds.
    virtual float GetRetryTime(int32_t retryCount) const;

    bool IsEnable() const { return m_isEnable; }
    bool IsShowing() const { return m_isShowing; }
    int32_t RetryCount() const { return m_countRetry; }

    /// True while a purchase runs (app-open ads are held back then); unset reads false.
    static inline std::function<bool()> IsPurchasingIAP;

protected:
    std::string m_adID;
    bool m_isEnable = false;
    CVAdInfo m_adInfo;
    CVAdImpressionData m_adImpressionData;
    bool m_isWaitReload = false;
    bool m_isLoaded = false;
    bool m_isShowing = false;
    int32_t m_countRetry = 0;

    static bool PurchaseRunning() { return IsPurchasingIAP && IsPurchasingIAP(); }
    /// The records of a mobile-ads format: info with `infoFormat`, impression with `impressionFormat`.
    void SetAdmobRecords(const char* infoFormat, const char* impressionFormat);
    /// Revenue (micro-units / 1,000,000 in single precision) and currency of a paid notice.
    void SetPaidValue(int64_t valueMicros, const std::string& currency);
};

/// The mobile-ads app-open ad: loads at initialisation and after each show, shows when the
/// app comes back to the foreground; an ad older than 4 h is destroyed and replaced.
class AdmobAppOpenAds : public CVAdFormat {
public:
    static constexpr const char* LOG_TAG = "[Ads] AppOpenAds";
    static constexpr double MAX_AGE_HOURS = 4.0;

    void Initialize(const std::string& id) override;
    bool IsAvailable() const override;
    void Show() override;

    /// An ad is held (fresh or not).
    bool HasAd() const { return m_appOpenAds != nullptr; }

protected:
    void OnDestroy() override;

private:
    void RequestLoad();
    void OnForeground();
    /// Drops an ad older than 4 h and loads a new one; true when it did.
    bool ReplaceExpired();
    void DropAd();

    std::shared_ptr<engine::sdk::mobileads::AppOpenAd> m_appOpenAds;
    std::chrono::system_clock::time_point m_loadTimeAppOpen{};
    bool m_isAppOpenLoading = false;
    uint64_t m_appStateSubscription = 0;
};

/// The mediation app-open ad.
class MAXAppOpenAds : public CVAdFormat {
public:
    static constexpr const char* LOG_TAG = "[Ads] AppOpenAds";
    static constexpr const char* REVENUE_CURRENCY = "USD";

    void Initialize(const std::string& id) override;
    bool IsAvailable() const override;
    void Show() override;

    /// The remote app-open switch; unset reads the remote-configuration record.
    static inline std::function<bool()> RemoteAppOpenEnable;

protected:
    void OnApplicationPause(bool paused) override;

private:
    void RequestLoad();
    bool m_isAppOpenLoading = false;
};

/// The mobile-ads adaptive banner.
class AdmobBannerAds : public CVAdFormat {
public:
    static constexpr const char* LOG_TAG = "[Ads] AdmobBanner";

    void Initialize(const std::string& id, int32_t targetPos) override;
    void Show() override;
    void Hide() override;
    void Load() override;
    void DestroyAds() override;

    int32_t BannerHeight() const { return m_bannerHeight; }
    /// Pixel height for a banner of `heightDp` at `dpi`: dpi × height / 160, half to even.
    static int32_t HeightInPixels(float dpi, int32_t heightDp);
    /// The tablet test: diagonal over 6.5 inches and aspect (long / short) below 2.
    static bool IsTabletScreen(float widthPx, float heightPx, float dpi);
    engine::sdk::mobileads::BannerView* View() const { return m_bannerAds.get(); }

private:
    void ComputeSize();

    std::unique_ptr<engine::sdk::mobileads::BannerView> m_bannerAds;
    int32_t m_targetPosition = 0;
    int32_t m_bannerHeight = 0;
    bool m_allowBannerShow = false;
    int32_t m_bannerAdSizeWidth = 0;
    int32_t m_bannerAdSizeHeight = 0;
};

/// The mobile-ads collapsible banner (bottom only).
class AdmobBannerCollapsible : public CVAdFormat {
public:
    static constexpr const char* LOG_TAG = "[Ads] BannerCollapsible";
    static constexpr const char* COLLAPSIBLE = "collapsible";
    static constexpr const char* AD_POSITION_BOTTOM = "bottom";

    void Initialize(const std::string& id, int32_t targetPos) override;
    void Show() override;
    void Hide() override;
    void Load() override;
    void DestroyAds() override;
    engine::sdk::mobileads::BannerView* View() const { return m_bannerCollapsible.get(); }

private:
    std::unique_ptr<engine::sdk::mobileads::BannerView> m_bannerCollapsible;
    int32_t m_targetPosition = 0;
};

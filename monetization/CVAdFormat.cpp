/*
 * Drives app-open and banner ads over two SDKs and turns their callbacks into events on the
 * CVAdsEvent hub. Initialize stores the unit id and prepares the records sent with events; a
 * failed load raises the retry counter and schedules the next load through AdsAfterSeconds, while
 * a successful one resets the counter. Callbacks can outlive their component, so each tests a
 * captured token before doing anything else. App-open ads are held back while the hub's showing
 * flag is set or a purchase runs, and load again after closing; banners keep a view that Show and
 * Hide toggle.
 */
#include "monetization/CVAdFormat.h"

#include <algorithm>
#include <cmath>

#include "monetization/CVAdsEvent.h"
#include "monetization/MaxAdRecords.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/sdk/ads/Mediation.h"
#include "platform/sdk/ads/MobileAds.h"
#include "profile/GameManager.h"

namespace mobileads = engine::sdk::mobileads;
namespace mediation = engine::sdk::mediation;

// The parameters are taken by value so that they live in the coroutine frame; a reference to the
// caller's std::function could dangle once the first wait suspends.
engine::Routine AdsAfterSeconds(float seconds, bool realtime, std::function<void()> action) {
    if (realtime)
        co_await engine::WaitForSecondsRealtime(seconds);
    else
        co_await engine::WaitForSeconds(seconds);
    if (action)
        action();
}

// Callers raise m_countRetry before asking, so the first failure waits 2 s, the third 8 s, and the
// sixth and later ones 64 s.
float CVAdFormat::GetRetryTime(int32_t retryCount) const {
    return std::exp2(static_cast<float>(std::clamp(retryCount, 0, 6)));
}

// m_adID must be set first, since both records copy it. Two formats are taken because the
// collapsible banner reports its impressions as a plain banner.
void CVAdFormat::SetAdmobRecords(const char* infoFormat, const char* impressionFormat) {
    m_adInfo = CVAdInfo{};
    m_adInfo.AdID = m_adID;
    m_adInfo.Format = infoFormat;
    m_adInfo.Mediation = CVAdsMediation::Admob;
    m_adImpressionData = CVAdImpressionData{};
    m_adImpressionData.Mediation = CVAdsMediation::Admob;
    m_adImpressionData.NetworkName = CVAdsConfig::AD_NETWORK_GOOGLE;
    m_adImpressionData.UnitName = m_adID;
    m_adImpressionData.Format = impressionFormat;
}

// Changes just revenue and currency; the other fields stay as SetAdmobRecords left them. For
// example, 1,250,000 micro-units become 1.25.
void CVAdFormat::SetPaidValue(int64_t valueMicros, const std::string& currency) {
    m_adImpressionData.Revenue = static_cast<double>(static_cast<float>(valueMicros) / 1000000.0f);
    m_adImpressionData.Currency = currency;
}

// ---- AdmobAppOpenAds

void AdmobAppOpenAds::Initialize(const std::string& id) {
    // m_isEnable starts false and is not set here, so loading begins at once but no ad is shown
    // before UpdateEnable(true).
    m_adID = id;
    SetAdmobRecords(CVAdsConfig::AD_FORMAT_APPOPEN, CVAdsConfig::AD_FORMAT_APPOPEN);
    RequestLoad();
    if (m_appStateSubscription == 0) {
        auto token = Token();
        m_appStateSubscription = mobileads::AppStateEventNotifier::Subscribe([this, token](mobileads::AppState state) {
            if (!token.IsAlive() || CVAds::IsRemoveAds())
                return;
            // The component goes in as a parameter, which is copied into the coroutine frame. A
            // capture would live in the temporary lambda, gone by the time the routine resumes.
            if (m_isEnable && state == mobileads::AppState::Foreground)
                StartRoutine([](AdmobAppOpenAds* self) -> engine::Routine {
                    co_await engine::WaitForEndOfFrame{};
                    self->OnForeground();
                }(this));
        });
    }
}

void AdmobAppOpenAds::OnDestroy() {
    if (m_appStateSubscription != 0)
        mobileads::AppStateEventNotifier::Unsubscribe(m_appStateSubscription);
    m_appStateSubscription = 0;
}

void AdmobAppOpenAds::RequestLoad() {
    // One load at a time: a request made while another is pending is dropped.
    if (m_adID.empty() || m_isAppOpenLoading)
        return;
    CVAdsEvent::AppOpen::OnAdRequest();
    // Set before Load, so that a callback run within Load still leaves it false.
    m_isAppOpenLoading = true;
    auto token = Token();
    mobileads::AppOpenAd::Load(m_adID, mobileads::AdRequest{},
                               [this, token](std::shared_ptr<mobileads::AppOpenAd> ad,
                                             const std::optional<mobileads::AdError>& error) {
                                   if (!token.IsAlive())
                                       return;
                                   m_isAppOpenLoading = false;
                                   if (error || !ad) {
                                       CVAdsEvent::AppOpen::OnAdRequestFailed(
                                           CVAdError(m_adID, error ? error->Message : "no ad"));
                                       ++m_countRetry;
                                       StartRoutine(AdsAfterSeconds(GetRetryTime(m_countRetry), false, [this] {
                                           RequestLoad();
                                       }));
                                       return;
                                   }
                                   m_appOpenAds = std::move(ad);
                                   m_countRetry = 0;
                                   // Age counts from the arrival of the ad, not from the request;
                                   // IsAvailable and ReplaceExpired both measure from here.
                                   m_loadTimeAppOpen = engine::Time::UtcNow();
                                   CVAdsEvent::AppOpen::OnAdRequestSuccess(m_adInfo);
                               });
}

bool AdmobAppOpenAds::IsAvailable() const {
    if (!m_appOpenAds || !m_isEnable)
        return false;
    // std::ratio<3600> makes the count fractional hours: an ad loaded 210 minutes ago reads 3.5
    // and is available, one at exactly 4.0 is not.
    const std::chrono::duration<double, std::ratio<3600>> age = engine::Time::UtcNow() - m_loadTimeAppOpen;
    return age.count() < MAX_AGE_HOURS;
}

bool AdmobAppOpenAds::ReplaceExpired() {
    if (!m_appOpenAds)
        return false;
    const std::chrono::duration<double, std::ratio<3600>> age = engine::Time::UtcNow() - m_loadTimeAppOpen;
    if (age.count() < MAX_AGE_HOURS)
        return false;
    engine::Log::Info(LOG_TAG, "app-open ad expired; loading a new one");
    DropAd();
    RequestLoad();
    return true;
}

void AdmobAppOpenAds::DropAd() {
    if (m_appOpenAds)
        m_appOpenAds->Destroy();
    m_appOpenAds.reset();
}

void AdmobAppOpenAds::OnForeground() {
    Show();
}

void AdmobAppOpenAds::Show() {
    // The replacement is only requested here, so this call ends without showing and the new ad
    // waits for the next Show.
    if (ReplaceExpired())
        return;
    if (!IsAvailable() || CVAdsEvent::IsShowingAdsNow() || PurchaseRunning())
        return;
    auto token = Token();
    // This copy keeps the ad alive until ad->Show() returns, even if a handler runs DropAd
    // meanwhile.
    auto ad = m_appOpenAds;
    ad->OnAdFullScreenContentOpened = [this, token] {
        if (!token.IsAlive())
            return;
        CVAdsEvent::Instance()->SetIsShowingAds(true);
        CVAdsEvent::AppOpen::OnAdShow(m_adInfo);
    };
    ad->OnAdClicked = [this, token] {
        if (token.IsAlive())
            CVAdsEvent::AppOpen::OnAdClicked(m_adInfo);
    };
    ad->OnAdFullScreenContentClosed = [this, token] {
        if (!token.IsAlive())
            return;
        // OnAdClosed listeners still see the showing flag set; it is cleared after they return.
        // The next load comes last, once the used ad is gone.
        CVAdsEvent::AppOpen::OnAdClosed(m_adInfo);
        CVAdsEvent::Instance()->SetIsShowingAds(false);
        DropAd();
        RequestLoad();
    };
    ad->OnAdFullScreenContentFailed = [this, token](const mobileads::AdError& error) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::AppOpen::OnAdShowFailed(CVAdError(m_adID, error.Message));
        DropAd();
        RequestLoad();
    };
    ad->OnAdPaid = [this, token](const mobileads::AdValue& value) {
        if (!token.IsAlive())
            return;
        SetPaidValue(value.Value, value.CurrencyCode);
        CVAdsEvent::AppOpen::OnAdPaid(m_adImpressionData);
        CVAdsEvent::OnAdPaid(m_adImpressionData);
    };
    ad->Show();
}

// ---- MAXAppOpenAds

CVAdInfo MaxInfoFrom(const mediation::AdInfo& info) {
    CVAdInfo out;
    out.Mediation = CVAdsMediation::Applovin;
    out.AdID = info.AdUnitIdentifier;
    out.Format = info.AdFormat;
    out.Revenue = info.Revenue;
    out.Placement = info.Placement;
    return out;
}

std::string MaxErrorName(const mediation::ErrorInfo& error) {
    return std::string(engine::EnumName(error.Code).value_or("Unspecified"));
}

CVAdImpressionData MaxImpressionFrom(const mediation::AdInfo& info) {
    CVAdImpressionData data;
    data.Mediation = CVAdsMediation::Applovin;
    data.Revenue = info.Revenue;
    data.NetworkName = info.NetworkName;
    data.UnitName = info.AdUnitIdentifier;
    data.Format = info.AdFormat;
    data.Currency = CVAdsConfig::CURRENCY_USD;
    data.Placement = info.Placement;
    return data;
}

void MAXAppOpenAds::Initialize(const std::string& id) {
    m_adID = id;
    m_adInfo = CVAdInfo{};
    m_adInfo.AdID = id;
    m_adInfo.Format = CVAdsConfig::AD_FORMAT_APPOPEN;
    m_adInfo.Mediation = CVAdsMediation::Applovin;
    auto token = Token();
    // A reference, so the assignments below replace the handlers of an earlier Initialize. They
    // are set before RequestLoad so that no result is missed.
    auto& cb = mediation::MediationSdk::AppOpenCallbacks();
    cb.OnAdLoaded = [this, token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        m_countRetry = 0;
        m_isAppOpenLoading = false;
        CVAdsEvent::AppOpen::OnAdRequestSuccess(MaxInfoFrom(info));
    };
    cb.OnAdLoadFailed = [this, token](const std::string& unit, const mediation::ErrorInfo& error) {
        if (!token.IsAlive())
            return;
        m_isAppOpenLoading = false;
        CVAdsEvent::AppOpen::OnAdRequestFailed(CVAdError(unit, std::string(engine::EnumName(error.Code).value_or("Unspecified"))));
        ++m_countRetry;
        StartRoutine(AdsAfterSeconds(GetRetryTime(m_countRetry), false, [this] { RequestLoad(); }));
    };
    cb.OnAdDisplayed = [token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::Instance()->SetIsShowingAds(true);
        CVAdsEvent::AppOpen::OnAdShow(MaxInfoFrom(info));
    };
    cb.OnAdHidden = [this, token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::AppOpen::OnAdClosed(MaxInfoFrom(info));
        CVAdsEvent::Instance()->SetIsShowingAds(false);
        RequestLoad();
    };
    cb.OnAdRevenuePaid = [token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdImpressionData data = MaxImpressionFrom(info);
        CVAdsEvent::AppOpen::OnAdPaid(data);
        CVAdsEvent::OnAdPaid(data);
    };
    RequestLoad();
}

void MAXAppOpenAds::RequestLoad() {
    if (m_adID.empty() || m_isAppOpenLoading)
        return;
    CVAdsEvent::AppOpen::OnAdRequest();
    mediation::MediationSdk::LoadAppOpenAd(m_adID);
    m_isAppOpenLoading = true;
}

bool MAXAppOpenAds::IsAvailable() const {
    // Stays false when the hook is unset and no GameManager exists. A set hook wins over the
    // configuration record, and m_isEnable plays no part in this format.
    bool remote = false;
    if (RemoteAppOpenEnable)
        remote = RemoteAppOpenEnable();
    else if (GameManager::HasInstance())
        remote = GameManager::Instance()->RemoteConfigData().AppOpenEnable;
    return remote && !m_adID.empty() && mediation::MediationSdk::IsAppOpenAdReady(m_adID);
}

void MAXAppOpenAds::OnApplicationPause(bool paused) {
    if (paused || CVAds::IsRemoveAds())
        return;
    // Real time lets the delay pass even if game time is stopped. Availability is tested when Show
    // runs, after the wait.
    StartRoutine(AdsAfterSeconds(0.02f, true, [this] { Show(); }));
}

void MAXAppOpenAds::Show() {
    if (!IsAvailable() || CVAdsEvent::IsShowingAdsNow() || PurchaseRunning())
        return;
    mediation::MediationSdk::ShowAppOpenAd(m_adID);
}

// ---- AdmobBannerAds

int32_t AdmobBannerAds::HeightInPixels(float dpi, int32_t heightDp) {
    // With the default rounding mode, 50 dp at 420 dpi gives 131.25 and so 131, while at 200 dpi
    // 62.5 goes to 62.
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(dpi) * heightDp / 160.0));
}

bool AdmobBannerAds::IsTabletScreen(float widthPx, float heightPx, float dpi) {
    if (dpi <= 0.0f || widthPx <= 0.0f || heightPx <= 0.0f)
        return false;
    const float w = widthPx / dpi;
    const float h = heightPx / dpi;
    const float diagonal = std::sqrt(w * w + h * h);
    const float aspect = std::max(widthPx, heightPx) / std::min(widthPx, heightPx);
    // Both conditions must hold. At 320 dpi, 1600 x 2560 px is 5 x 8 inches, diagonal 9.4 and
    // aspect 1.6: a tablet. At 400 dpi, 1080 x 2400 px has diagonal 6.58 but aspect 2.22, so it is
    // not.
    return diagonal > 6.5f && aspect < 2.0f;
}

void AdmobBannerAds::Initialize(const std::string& id, int32_t targetPos) {
    m_adID = id;
    m_isEnable = true;
    m_targetPosition = targetPos;
    SetAdmobRecords(CVAdsConfig::AD_FORMAT_BANNER, CVAdsConfig::AD_FORMAT_BANNER);
    StartRoutine(AdsAfterSeconds(1.0f, false, [this] { Load(); }));
}

void AdmobBannerAds::ComputeSize() {
    // A non-zero height marks the sizes as computed, so reloads keep the first result. A reported
    // dpi of 0 gives height 0, and the next Load measures again.
    if (m_bannerHeight != 0)
        return;
    const float dpi = mobileads::ScreenDpi();
    const bool tablet = IsTabletScreen(static_cast<float>(engine::Screen::width()),
                                       static_cast<float>(engine::Screen::height()), dpi);
    m_bannerHeight = HeightInPixels(dpi, tablet ? 90 : 50);
    auto size = mobileads::IsPortrait() ? mobileads::AdSize::AnchoredAdaptivePortrait(mobileads::AdSize::FullWidth)
                                        : mobileads::AdSize::AnchoredAdaptiveLandscape(mobileads::AdSize::FullWidth);
    m_bannerAdSizeWidth = size.Width;
    m_bannerAdSizeHeight = size.Height;
}

void AdmobBannerAds::Load() {
    // Position 0 means no banner, 1 the bottom edge, any other value the top.
    if (m_adID.empty() || m_targetPosition == 0)
        return;
    // The old view goes before its replacement is made; with m_isLoaded cleared too, Show and Hide
    // leave the new view alone until it has loaded.
    m_bannerAds.reset();
    CVAdsEvent::Banner::OnAdRequest();
    m_isLoaded = false;
    m_isShowing = false;
    ComputeSize();
    m_bannerAds = std::make_unique<mobileads::BannerView>(
        m_adID, mobileads::AdSize{m_bannerAdSizeWidth, m_bannerAdSizeHeight},
        m_targetPosition == 1 ? mobileads::AdPosition::Bottom : mobileads::AdPosition::Top);
    auto token = Token();
    m_bannerAds->OnBannerAdLoadFailed = [this, token](const mobileads::AdError& error) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::Banner::OnAdRequestFailed(CVAdError(m_adID, error.Message));
        ++m_countRetry;
        StartRoutine(AdsAfterSeconds(GetRetryTime(m_countRetry), false, [this] { Load(); }));
    };
    m_bannerAds->OnBannerAdLoaded = [this, token] {
        if (!token.IsAlive())
            return;
        m_countRetry = 0;
        m_isLoaded = true;
        // A banner may finish loading after Hide or before any Show. m_isLoaded is set above
        // because Hide reaches the view only when it is true.
        if (!m_allowBannerShow)
            Hide();
        CVAdsEvent::Banner::OnAdRequestSuccess(m_adInfo);
    };
    m_bannerAds->OnAdFullScreenContentOpened = [this, token] {
        if (token.IsAlive())
            CVAdsEvent::Banner::OnAdClicked(m_adInfo);
    };
    m_bannerAds->OnAdFullScreenContentClosed = [this, token] {
        if (token.IsAlive())
            CVAdsEvent::Banner::OnAdClosed(m_adInfo);
    };
    m_bannerAds->OnAdPaid = [this, token](const mobileads::AdValue& value) {
        if (!token.IsAlive())
            return;
        SetPaidValue(value.Value, value.CurrencyCode);
        CVAdsEvent::Banner::OnAdPaid(m_adImpressionData);
        CVAdsEvent::OnAdPaid(m_adImpressionData);
    };
    m_bannerAds->LoadAd(mobileads::AdRequest{});
}

void AdmobBannerAds::Show() {
    // Records the wish even with nothing loaded, so a banner that arrives later is not hidden by
    // the loaded handler.
    m_allowBannerShow = true;
    if (m_isLoaded && m_bannerAds) {
        m_bannerAds->Show();
        m_isShowing = true;
    }
}

void AdmobBannerAds::Hide() {
    m_isShowing = false;
    m_allowBannerShow = false;
    if (m_isLoaded && m_bannerAds)
        m_bannerAds->Hide();
}

// m_allowBannerShow and the computed sizes survive, so a later Load follows the last Show or Hide.
void AdmobBannerAds::DestroyAds() {
    if (m_bannerAds) {
        m_bannerAds.reset();
        m_isLoaded = false;
        m_isShowing = false;
    }
}

// ---- AdmobBannerCollapsible

void AdmobBannerCollapsible::Initialize(const std::string& id, int32_t targetPos) {
    m_adID = id;
    m_targetPosition = targetPos;
    SetAdmobRecords(CVAdsConfig::AD_FORMAT_BANNER_COLLAPSIBLE, CVAdsConfig::AD_FORMAT_BANNER);
}

void AdmobBannerCollapsible::Load() {
    // Just position 1, the bottom, is served; for any other value Load does nothing. Initialize
    // does not call Load, so the owner has to.
    if (m_adID.empty() || m_targetPosition != 1)
        return;
    m_bannerCollapsible.reset();
    CVAdsEvent::BannerCollapsible::OnAdRequest();
    m_isLoaded = false;
    m_isShowing = false;
    m_bannerCollapsible =
        std::make_unique<mobileads::BannerView>(m_adID, mobileads::AdSize::Banner(), mobileads::AdPosition::Bottom);
    mobileads::AdRequest request;
    // The extra asks for the collapsible form, and its value names the edge the banner sits at,
    // matching the position given to the view.
    request.Extras[COLLAPSIBLE] = AD_POSITION_BOTTOM;
    auto token = Token();
    m_bannerCollapsible->OnBannerAdLoadFailed = [this, token](const mobileads::AdError& error) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::BannerCollapsible::OnAdRequestFailed(CVAdError(m_adID, error.Message));
        ++m_countRetry;
        StartRoutine(AdsAfterSeconds(GetRetryTime(m_countRetry), false, [this] { Load(); }));
    };
    m_bannerCollapsible->OnBannerAdLoaded = [this, token] {
        if (!token.IsAlive())
            return;
        m_countRetry = 0;
        m_isLoaded = true;
        CVAdsEvent::BannerCollapsible::OnAdRequestSuccess(m_adInfo);
    };
    m_bannerCollapsible->OnAdFullScreenContentOpened = [this, token] {
        if (token.IsAlive())
            CVAdsEvent::BannerCollapsible::OnAdClicked(m_adInfo);
    };
    m_bannerCollapsible->OnAdFullScreenContentClosed = [this, token] {
        if (token.IsAlive())
            CVAdsEvent::BannerCollapsible::OnAdClosed(m_adInfo);
    };
    m_bannerCollapsible->OnAdPaid = [this, token](const mobileads::AdValue& value) {
        if (!token.IsAlive())
            return;
        SetPaidValue(value.Value, value.CurrencyCode);
        CVAdsEvent::Banner::OnAdPaid(m_adImpressionData);
        CVAdsEvent::OnAdPaid(m_adImpressionData);
    };
    m_bannerCollapsible->LoadAd(request);
    // The view starts hidden and the loaded handler does not show it, so it appears once Show is
    // called after loading.
    m_bannerCollapsible->Hide();
}

void AdmobBannerCollapsible::Show() {
    // A call before the load finishes is dropped, not remembered as in AdmobBannerAds, so the
    // caller must ask again after OnAdRequestSuccess.
    if (m_isLoaded && m_bannerCollapsible) {
        m_bannerCollapsible->Show();
        m_isShowing = true;
    }
}

void AdmobBannerCollapsible::Hide() {
    if (m_isShowing && m_bannerCollapsible) {
        m_bannerCollapsible->Hide();
        m_isShowing = false;
    }
}

void AdmobBannerCollapsible::DestroyAds() {
    if (m_bannerCollapsible) {
        m_bannerCollapsible.reset();
        m_isLoaded = false;
        m_isShowing = false;
    }
}

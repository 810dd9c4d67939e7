// The analytics hooks of the ads facade: one listener per ad event of the hub turns it into an
// analytics event (and, for shows and paid impressions, an attribution report), and a few keep
// the facade's state: the interstitial close time, the app-open loaded flag, the rewarded
// load-failed mark and the closing of the loading screens after a full-screen ad.

#include <string>
#include <utility>
#include <vector>

#include "framework/LoadingScreenManager.h"
#include "framework/UILoadingScreenBreakAds.h"
#include "framework/services/Services.h"
#include "monetization/AdsManager.h"
#include "monetization/CVAdsEvent.h"
#include "platform/runtime/EnumNames.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/Time.h"
#include "profile/ProfileManager.h"

namespace {

using Parameters = std::vector<std::string>;

// Level 0 stands for "no profile yet", so hooks that fire early still report.
int Level() {
    ProfileManager* profile = ProfileManager::Instance();
    return profile != nullptr ? profile->Level() : 0;
}

std::string LevelText() {
    return std::to_string(Level());
}

void Plain(std::string_view name) {
    services::Analytics().LogEvent(name);
}
// `parameters` is a flat list of alternating names and values: {"level", "12", "placement",
// "shop"} is two parameters. An odd count would break the pairing.
void Plain(std::string_view name, const Parameters& parameters) {
    services::Analytics().LogEvent(name, parameters);
}
// Passes the revenue as a number, where the flat lists above can hold only text.
void Revenue(std::string_view name, double revenue) {
    services::Analytics().LogEvent(name, std::vector<services::AnalyticsParameter>{{"revenue", revenue}});
}
void Accumulated(std::string_view name, const Parameters& parameters = {}) {
    services::Analytics().LogEventAccumulated(name, parameters);
}

// Checks for an instance first, as an ad may close when no loading screen manager exists.
void CloseLoadingScreens() {
    if (LoadingScreenManager::HasInstance())
        LoadingScreenManager::Instance()->Close();
}

/// Adds a listener to a hub list and keeps its removal.
template <class List, class F>
void Subscribe(std::vector<std::function<void()>>& removals, List& list, F&& listener) {
    // The removal holds the list by reference, so `list` must outlive it; the lists passed here
    // belong to the event hub, not to the manager.
    const CVAdsListenerId id = list.Add(std::forward<F>(listener));
    removals.push_back([&list, id] { list.Remove(id); });
}

}  // namespace

// Runs `action` from the main-thread queue. The token is taken now and tested when the action
// runs, so an action still queued when the manager is destroyed is dropped instead of touching
// freed fields.
void AdsManager::OnMainThread(std::function<void()> action) {
    engine::LifetimeToken alive = Token();
    engine::MainThreadQueue::Enqueue([alive, action = std::move(action)] {
        if (alive.IsAlive())
            action();
    });
}

// Undoes each stored subscription, including the SDK-start listener added by Initialize. Many
// listeners capture `this`, so this has to run before the manager goes away. Clearing the list
// makes a second call do nothing.
void AdsManager::RemoveHubListeners() {
    for (auto& remove : m_hubRemovals)
        remove();
    m_hubRemovals.clear();
}

// Reached through Initialize, which SetupConfig runs once behind m_isInit; a second call would
// subscribe everything again and count each event twice.
void AdsManager::AddAutoTrackingEvent() {
    AddInterstitialTrackingEvent();
    AddRewardedTrackingEvent();
    AddBannerTrackingEvent();
    AddAppOpenTrackingEvent();
    AddTrackingAdsRevenue();
}

void AdsManager::AddInterstitialTrackingEvent() {
    using E = CVAdsEvent::Interstitial;
    Subscribe(m_hubRemovals, E::OnAdRequestEvent, [] { Accumulated("ads_interstitial_request"); });
    Subscribe(m_hubRemovals, E::OnAdRequestFailedEvent, [](const CVAdError& error) {
        Accumulated("ads_interstitial_request_failed", {"reason", error.Message});
    });
    Subscribe(m_hubRemovals, E::OnAdRequestSuccessEvent,
              [](const CVAdInfo&) { Accumulated("ads_interstitial_request_success"); });
    // Reads the placement stored by ShowInterstitialAds or ShowInterstitialStep, which must
    // therefore set it before asking the controller to show.
    Subscribe(m_hubRemovals, E::OnAdShowEvent, [this](const CVAdInfo&) {
        const std::string level = LevelText();
        Plain("ads_interstitial_show", {"level", level, "placement", m_interstitialPlacement});
        services::Attribution().LogEventAdsInterstitialShow(Level(), m_interstitialPlacement);
    });
    Subscribe(m_hubRemovals, E::OnAdShowFailedEvent, [](const CVAdError& error) {
        Accumulated("ads_interstitial_show_failed", {"reason", error.Message});
    });
    Subscribe(m_hubRemovals, E::OnAdClickedEvent, [](const CVAdInfo&) { Accumulated("ads_interstitial_click"); });
    Subscribe(m_hubRemovals, E::OnAdClosedEvent, [this](const CVAdInfo&) {
        OnMainThread([this] {
            // The interval between interstitials counts from the close, not from the show. With
            // InterstitialTimeShow at 60, an ad shown at 100 s and closed at 130 s holds the next
            // unforced one back until 190 s, unless enough games are played first.
            m_countTimeInterstitialAds = engine::Time::time();
            // The ad-break screen around the ad closes with it.
            if (LoadingScreenManager::HasInstance()) {
                if (UILoadingScreenBreakAds* breakAds = LoadingScreenManager::Instance()->m_breakAdsScreen)
                    breakAds->OnInterstitialClosed();
            }
            Accumulated("ads_interstitial_closed", {"placement", m_interstitialPlacement});
        });
    });
    // Reports this format's revenue alone; the full impression report comes from OnAdPaid, which
    // listens to the hub's general paid list.
    Subscribe(m_hubRemovals, E::OnAdPaidEvent,
              [](const CVAdImpressionData& data) { Revenue("ads_interstitial_paid", data.Revenue); });
}

void AdsManager::AddRewardedTrackingEvent() {
    using E = CVAdsEvent::Rewarded;
    Subscribe(m_hubRemovals, E::OnAdRequestEvent, [] { Plain("ads_rewarded_request"); });
    Subscribe(m_hubRemovals, E::OnAdRequestFailedEvent, [this](const CVAdError& error) {
        Plain("ads_rewarded_request_failed", {"reason", error.Message});
        // WaitToShowRewarded polls this mark and ends its wait on it. A failure with no show being
        // waited for is logged but leaves no mark.
        if (m_isWaitingAdsRewardedShow)
            m_isRewardedLoadFailed = true;
    });
    Subscribe(m_hubRemovals, E::OnAdRequestSuccessEvent, [this](const CVAdInfo&) {
        Plain("ads_rewarded_request_success");
        // A later wait must not end on a failure of a load that has since succeeded.
        m_isRewardedLoadFailed = false;
    });
    // The placement is the one ViewRewardedVideo stored before it asked for the ad.
    Subscribe(m_hubRemovals, E::OnAdShowEvent, [this](const CVAdInfo&) {
        const std::string level = LevelText();
        Plain("ads_rewarded_show", {"placement", m_rewardedPlacement, "level", level});
        services::Attribution().LogEventAdsRewarded(Level(), m_rewardedPlacement);
    });
    Subscribe(m_hubRemovals, E::OnAdShowFailedEvent, [this](const CVAdError& error) {
        Plain("ads_rewarded_show_failed", {"placement", m_rewardedPlacement, "reason", error.Message});
    });
    Subscribe(m_hubRemovals, E::OnAdClosedEvent, [this](const CVAdInfo&) {
        OnMainThread([this] {
            // Takes down the loading screen that ViewRewardedVideo put up. The outcome wrapper
            // also closes it, so either may come first.
            CloseLoadingScreens();
            Plain("ads_rewarded_closed", {"placement", m_rewardedPlacement});
        });
    });
    Subscribe(m_hubRemovals, E::OnAdPaidEvent,
              [](const CVAdImpressionData& data) { Revenue("ads_rewarded_paid", data.Revenue); });
}

void AdsManager::AddBannerTrackingEvent() {
    using E = CVAdsEvent::Banner;
    // The listener holds `this` only to reach OnMainThread, whose token check drops the click if
    // the manager has gone by then.
    Subscribe(m_hubRemovals, E::OnAdClickedEvent,
              [this](const CVAdInfo&) { OnMainThread([] { Plain("ads_banner_click"); }); });
    Subscribe(m_hubRemovals, E::OnAdPaidEvent,
              [](const CVAdImpressionData& data) { Revenue("ads_banner_paid", data.Revenue); });
}

void AdsManager::AddAppOpenTrackingEvent() {
    using E = CVAdsEvent::AppOpen;
    // The loaded flag follows the load cycle: a new request clears it, success sets it and failure
    // clears it. Showing or closing an ad leaves it alone until the next request.
    Subscribe(m_hubRemovals, E::OnAdRequestEvent, [this] {
        m_isAppOpenAdsLoaded = false;
        Accumulated("ads_appopen_request");
    });
    Subscribe(m_hubRemovals, E::OnAdRequestFailedEvent, [this](const CVAdError& error) {
        m_isAppOpenAdsLoaded = false;
        Accumulated("ads_appopen_request_failed", {"reason", error.ToString()});
    });
    Subscribe(m_hubRemovals, E::OnAdRequestSuccessEvent, [this](const CVAdInfo&) {
        m_isAppOpenAdsLoaded = true;
        Accumulated("ads_appopen_request_success");
    });
    Subscribe(m_hubRemovals, E::OnAdShowEvent, [](const CVAdInfo&) { Accumulated("ads_appopen_show"); });
    Subscribe(m_hubRemovals, E::OnAdShowFailedEvent, [](const CVAdError& error) {
        Accumulated("ads_appopen_show_failed", {"reason", error.ToString()});
    });
    Subscribe(m_hubRemovals, E::OnAdClosedEvent,
              [this](const CVAdInfo&) { OnMainThread([] { Accumulated("ads_appopen_closed"); }); });
    Subscribe(m_hubRemovals, E::OnAdPaidEvent,
              [](const CVAdImpressionData& data) { Revenue("ads_appopen_paid", data.Revenue); });
}

// Subscribes to the hub's general paid list, not to one format's, so a single listener feeds both
// revenue reports.
void AdsManager::AddTrackingAdsRevenue() {
    Subscribe(m_hubRemovals, CVAdsEvent::OnAdPaidEvent, [this](const CVAdImpressionData& data) { OnAdPaid(data); });
}

void AdsManager::OnAdPaid(const CVAdImpressionData& data) {
    // A mediation value without an enum name is reported under the fallback text, so the analytics
    // platform field is not left empty. Attribution below gets the enum value itself.
    const std::string platform(engine::EnumName(data.Mediation).value_or("Applovin"));
    services::Analytics().LogAdImpression(platform, data.NetworkName, data.UnitName, data.Format, data.Revenue,
                                          data.Currency);
    services::Attribution().LogAdRevenue(data.Mediation, data.NetworkName, data.Revenue, data.Currency);
}

/*
 * Plays out loads, shows and callbacks for full-screen ads, banners and medium rectangles, taking
 * fill, delay, failure and revenue from the script of each ad unit. The public methods are mostly
 * thin fronts over helpers that work on one shared State. InitializeSdk has to succeed first,
 * because full-screen loads and view creation are ignored until then. A full-screen ad moves from
 * loading to ready and is used up by a show, while a view keeps a record whose load result and
 * wanted visibility together decide whether it is drawn. Results arrive later, through d::After or
 * d::Deliver.
 */
#include "platform/sdk/ads/Mediation.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"
#include "platform/sdk/ads/AdsStandIn.h"
#include "platform/sdk/ads/AdsStandInState.h"

namespace engine::sdk::mediation {

namespace {

namespace d = engine::sdk::ads::detail;
using engine::sdk::ads::AdsStandIn;
using engine::sdk::ads::UnitScript;

constexpr const char* kTag = "[AdsStandIn] mediation";

// The numeric value is half of the key in State::ready and State::loading, so one unit id used
// under two formats is tracked as two separate ads.
enum class Fmt { Interstitial, Rewarded, AppOpen };

// The load result and the wish to be seen are kept apart so that ShowBanner may come before the
// load ends: the wish is stored here and applied once the load succeeds.
struct Banner {
    uint64_t view = 0;
    AdViewPosition position = AdViewPosition::BottomCenter;
    bool loaded = false;
    bool wantVisible = false;
    // Number of the newest load of this banner. A load that finishes with a different number is
    // stale and its result is dropped.
    uint64_t loadSeq = 0;
    std::map<std::string, std::string> extras;
};

struct MRec {
    uint64_t view = 0;
    bool loaded = false;
    bool wantVisible = false;
    bool autoRefresh = true;
    uint64_t loadSeq = 0;
};

struct State {
    std::string sdkKey;
    bool consent = false;
    bool initialized = false;
    bool starting = false;
    // Holds the caller that began the running start and those that asked again meanwhile; they all
    // get the result of that one attempt.
    std::vector<std::function<void(bool)>> startWaiters;
    FullScreenCallbacks interstitial, rewarded, appOpen;
    ViewCallbacks banner, mrec;
    // Loaded full-screen ads waiting to be shown, keyed by format and unit. A key is never in both
    // ready and loading: a new load removes the ready ad, and a finished load leaves loading
    // before it can enter ready.
    std::map<std::pair<int, std::string>, AdInfo> ready;
    std::set<std::pair<int, std::string>> loading;
    std::map<std::string, Banner> banners;
    std::map<std::string, MRec> mrecs;
    // One counter for the loads of banners and medium rectangles alike. It is not wound back when
    // a view is destroyed, so a view re-created under the same unit cannot match a load of its
    // predecessor.
    uint64_t loadSeq = 0;
};

State& S() {
    static State state;
    return state;
}

// Delayed lambdas call this when they run instead of capturing a callback earlier, so an event
// goes to whoever is subscribed at delivery, not at the time of the load or show.
FullScreenCallbacks& CallbacksOf(Fmt fmt) {
    switch (fmt) {
        case Fmt::Interstitial: return S().interstitial;
        case Fmt::Rewarded: return S().rewarded;
        case Fmt::AppOpen: return S().appOpen;
    }
    return S().interstitial;
}

const char* FormatName(Fmt fmt) {
    switch (fmt) {
        case Fmt::Interstitial: return "INTER";
        case Fmt::Rewarded: return "REWARDED";
        case Fmt::AppOpen: return "APP_OPEN";
    }
    return "";
}

// Loads pass an empty placement because it is not known until the show; ShowFullScreen fills it
// into its own copy of the info.
AdInfo MakeInfo(const std::string& unit, const char* format, const UnitScript& script, const std::string& placement) {
    AdInfo info;
    info.AdUnitIdentifier = unit;
    info.AdFormat = format;
    info.NetworkName = script.Network;
    info.NetworkPlacement = unit;
    info.Placement = placement;
    info.Revenue = script.Revenue;
    return info;
}

// A FailureCode that does not parse as an ErrorCode name falls back to NoFill, so a scripted load
// failure still carries a definite code.
ErrorInfo MakeError(const UnitScript& script) {
    ErrorInfo error;
    if (!TryParseEnum(script.FailureCode, error.Code, false))
        error.Code = ErrorCode::NoFill;
    error.Message = std::string(EnumName(error.Code).value_or("Unspecified"));
    return error;
}

ErrorInfo MakeError(ErrorCode code) {
    return {code, std::string(EnumName(code).value_or("Unspecified"))};
}

// A second load of the same format and unit while one is running is dropped before it is counted
// and gets no callback of its own; the running load reports for both.
void LoadFullScreen(Fmt fmt, const std::string& unit) {
    State& s = S();
    if (!s.initialized) {
        Log::Warning(kTag, std::string("load of ") + FormatName(fmt) + " " + unit + " before the SDK started; ignored");
        return;
    }
    const auto key = std::make_pair(static_cast<int>(fmt), unit);
    if (s.loading.contains(key))
        return;
    d::CountLoadRequest(unit);
    // An ad that was ready is given up as soon as a reload begins, so IsReady turns false until
    // the new load fills, and stays false if it does not.
    s.ready.erase(key);
    s.loading.insert(key);
    // The script is captured by value, so changing the settings during the delay does not alter a
    // load already under way.
    const UnitScript script = AdsStandIn::Settings().ScriptFor(unit);
    d::After(script.LoadDelay, [fmt, unit, script, key] {
        State& st = S();
        // This has to happen before the callbacks run: a subscriber that loads again from
        // OnAdLoadFailed would otherwise find the key still here and its retry would be ignored.
        st.loading.erase(key);
        FullScreenCallbacks& cb = CallbacksOf(fmt);
        if (script.Fill) {
            AdInfo info = MakeInfo(unit, FormatName(fmt), script, "");
            st.ready[key] = info;
            if (cb.OnAdLoaded)
                cb.OnAdLoaded(unit, info);
        } else if (cb.OnAdLoadFailed) {
            cb.OnAdLoadFailed(unit, MakeError(script));
        }
    });
}

bool IsReady(Fmt fmt, const std::string& unit) {
    return S().initialized && S().ready.contains({static_cast<int>(fmt), unit});
}

// Checks run in a fixed order: not ready, then another ad showing, then a scripted display
// failure. Each refusal is reported through OnAdDisplayFailed and ends the call. The script is
// read afresh here, so display failure and reward follow the settings at show time, while the
// revenue in a successful show's info was fixed at load time.
void ShowFullScreen(Fmt fmt, const std::string& unit, const std::string& placement) {
    State& s = S();
    const auto key = std::make_pair(static_cast<int>(fmt), unit);
    const UnitScript script = AdsStandIn::Settings().ScriptFor(unit);
    // Builds its own info because there may be no ready ad to take it from, and delivers the
    // failure later instead of calling the subscriber from inside the show call.
    auto failDisplay = [fmt, unit, script, placement](ErrorCode code) {
        AdInfo info = MakeInfo(unit, FormatName(fmt), script, placement);
        d::Deliver([fmt, unit, info, code] {
            if (auto& f = CallbacksOf(fmt).OnAdDisplayFailed)
                f(unit, MakeError(code), info);
        });
    };
    auto it = s.ready.find(key);
    if (!s.initialized || it == s.ready.end()) {
        failDisplay(ErrorCode::FullscreenAdNotReady);
        return;
    }
    // Copied because the map entry is erased below while the callbacks of the show still need the
    // info.
    AdInfo info = it->second;
    info.Placement = placement;
    // Tested before the ready entry is erased, so an ad refused here stays ready and can be shown
    // later without a new load.
    if (AdsStandIn::IsFullScreenShowing()) {
        failDisplay(ErrorCode::FullscreenAdAlreadyShowing);
        return;
    }
    // From here on the ad is used up, even when the script makes the display fail; the next show
    // needs a new load.
    s.ready.erase(it);
    if (script.DisplayFails) {
        failDisplay(ErrorCode::AdDisplayFailed);
        return;
    }
    d::FullScreenShow show;
    show.kind = fmt == Fmt::Interstitial ? d::FullScreenKind::Interstitial
                : fmt == Fmt::Rewarded   ? d::FullScreenKind::Rewarded
                                         : d::FullScreenKind::AppOpen;
    show.unit = unit;
    show.placement = placement;
    show.onClicked = [fmt, unit, info] {
        d::Deliver([fmt, unit, info] {
            if (auto& f = CallbacksOf(fmt).OnAdClicked)
                f(unit, info);
        });
    };
    // The script's Reward picks the order for rewarded ads: "before" queues the reward ahead of
    // OnAdHidden, "after" sends it RewardDelay later than the close, and another value gives no
    // reward. A subscriber therefore cannot take OnAdHidden as proof that no reward will follow.
    show.onClosed = [fmt, unit, info, script] {
        auto reward = [fmt, unit, info] {
            if (auto& f = CallbacksOf(fmt).OnAdReceivedReward)
                f(unit, Reward{"coins", 1}, info);
        };
        const bool rewarded = fmt == Fmt::Rewarded;
        if (rewarded && script.Reward == "before")
            d::Deliver(reward);
        d::Deliver([fmt, unit, info] {
            if (auto& f = CallbacksOf(fmt).OnAdHidden)
                f(unit, info);
        });
        if (rewarded && script.Reward == "after")
            d::After(script.RewardDelay, reward);
    };
    if (!d::BeginFullScreen(std::move(show))) {
        failDisplay(ErrorCode::FullscreenAdAlreadyShowing);
        return;
    }
    // Queued only once the show has been accepted, so a refused show never reports a display or
    // revenue. OnAdDisplayed runs ahead of OnAdRevenuePaid in the same delivery.
    d::Deliver([fmt, unit, info] {
        if (auto& f = CallbacksOf(fmt).OnAdDisplayed)
            f(unit, info);
        if (auto& f = CallbacksOf(fmt).OnAdRevenuePaid)
            f(unit, info);
    });
}

// A density-independent unit is one pixel at 160 dpi, so 50 units at 320 dpi become 50 * 320 / 160
// = 100 pixels.
float DpToPx(float dp) {
    return dp * d::Dpi() / 160.0f;
}

// The record must already be in the map with its view id. The operator[] calls here would
// otherwise create an empty one that refers to no view.
void LoadView(const std::string& unit, bool isBanner) {
    d::CountLoadRequest(unit);
    const UnitScript script = AdsStandIn::Settings().ScriptFor(unit);
    // With two loads of one unit numbered 4 and 5, the record holds 5, so load 4 finds a mismatch
    // when it ends and returns without a callback; only load 5 reports.
    const uint64_t seq = ++S().loadSeq;
    if (isBanner) {
        S().banners[unit].loaded = false;
        S().banners[unit].loadSeq = seq;
    } else {
        S().mrecs[unit].loaded = false;
        S().mrecs[unit].loadSeq = seq;
    }
    d::After(script.LoadDelay, [unit, isBanner, script, seq] {
        State& st = S();
        ViewCallbacks& cb = isBanner ? st.banner : st.mrec;
        // A view destroyed or re-created since drops the result of its old load.
        if (isBanner ? !st.banners.contains(unit) || st.banners[unit].loadSeq != seq
                     : !st.mrecs.contains(unit) || st.mrecs[unit].loadSeq != seq)
            return;
        if (!script.Fill) {
            if (cb.OnAdLoadFailed)
                cb.OnAdLoadFailed(unit, MakeError(script));
            return;
        }
        AdInfo info = MakeInfo(unit, isBanner ? "BANNER" : "MREC", script, "");
        if (isBanner) {
            Banner& b = st.banners[unit];
            b.loaded = true;
            // The load makes the view visible only if a show was asked for in the meantime;
            // otherwise it stays hidden until ShowBanner.
            if (auto* view = d::FindView(b.view)) {
                view->visible = b.wantVisible;
                d::RefreshView(b.view);
            }
        } else {
            MRec& m = st.mrecs[unit];
            m.loaded = true;
            if (auto* view = d::FindView(m.view)) {
                view->visible = m.wantVisible;
                d::RefreshView(m.view);
            }
        }
        // Subscribers run last, after the record and the view are up to date, so they may query,
        // hide or destroy the view from the callback.
        if (cb.OnAdLoaded)
            cb.OnAdLoaded(unit, info);
        if (cb.OnAdRevenuePaid)
            cb.OnAdRevenuePaid(unit, info);
    });
}

// A show request for a view that has not loaded leaves it hidden; the caller has already stored
// the wish, which LoadView applies on success.
void SetViewVisible(uint64_t viewId, bool loaded, bool visible) {
    if (auto* view = d::FindView(viewId)) {
        view->visible = loaded && visible;
        d::RefreshView(viewId);
    }
}

}  // namespace

void MediationSdk::SetSdkKey(std::string key) {
    S().sdkKey = std::move(key);
}

void MediationSdk::SetHasUserConsent(bool consent) {
    S().consent = consent;
}

bool MediationSdk::HasUserConsent() {
    return S().consent;
}

// Once started, a call only reports success again. While a start runs, the caller joins its
// waiters. After a failed start neither flag is set, so the next call makes a new attempt.
void MediationSdk::InitializeSdk(std::function<void(bool success)> onInitialized) {
    State& s = S();
    if (s.initialized) {
        d::Deliver([onInitialized] {
            if (onInitialized)
                onInitialized(true);
        });
        return;
    }
    s.startWaiters.push_back(std::move(onInitialized));
    if (s.starting)
        return;
    s.starting = true;
    const int attempt = ++d::SdkStartCounter();
    const auto& settings = AdsStandIn::Settings();
    // StartFailures is the number of attempts that fail first: with 2, attempts 1 and 2 fail and
    // attempt 3 succeeds. A negative value makes every attempt fail, as does an empty key.
    const bool succeeds = !s.sdkKey.empty() && settings.StartFailures >= 0 && attempt > settings.StartFailures;
    d::After(settings.StartDelay, [succeeds] {
        State& st = S();
        st.starting = false;
        st.initialized = succeeds;
        if (!succeeds)
            Log::Warning(kTag, "SDK start failed");
        // The list is moved out before the loop because a waiter may call InitializeSdk again, and
        // growing the vector being iterated would invalidate the loop. The flags are already set,
        // so a waiter can load ads at once or retry a failed start.
        auto waiters = std::move(st.startWaiters);
        st.startWaiters.clear();
        for (auto& waiter : waiters)
            if (waiter)
                waiter(succeeds);
    });
}

bool MediationSdk::IsInitialized() {
    return S().initialized;
}

FullScreenCallbacks& MediationSdk::InterstitialCallbacks() { return S().interstitial; }
FullScreenCallbacks& MediationSdk::RewardedCallbacks() { return S().rewarded; }
FullScreenCallbacks& MediationSdk::AppOpenCallbacks() { return S().appOpen; }
ViewCallbacks& MediationSdk::BannerCallbacks() { return S().banner; }
ViewCallbacks& MediationSdk::MRecCallbacks() { return S().mrec; }

void MediationSdk::LoadInterstitial(const std::string& unit) { LoadFullScreen(Fmt::Interstitial, unit); }
bool MediationSdk::IsInterstitialReady(const std::string& unit) { return IsReady(Fmt::Interstitial, unit); }
void MediationSdk::ShowInterstitial(const std::string& unit, const std::string& placement) {
    ShowFullScreen(Fmt::Interstitial, unit, placement);
}

void MediationSdk::LoadRewardedAd(const std::string& unit) { LoadFullScreen(Fmt::Rewarded, unit); }
bool MediationSdk::IsRewardedAdReady(const std::string& unit) { return IsReady(Fmt::Rewarded, unit); }
void MediationSdk::ShowRewardedAd(const std::string& unit, const std::string& placement) {
    ShowFullScreen(Fmt::Rewarded, unit, placement);
}

void MediationSdk::LoadAppOpenAd(const std::string& unit) { LoadFullScreen(Fmt::AppOpen, unit); }
bool MediationSdk::IsAppOpenAdReady(const std::string& unit) { return IsReady(Fmt::AppOpen, unit); }
void MediationSdk::ShowAppOpenAd(const std::string& unit, const std::string& placement) {
    ShowFullScreen(Fmt::AppOpen, unit, placement);
}

void MediationSdk::CreateBanner(const std::string& unit, AdViewPosition position) {
    if (!S().initialized) {
        Log::Warning(kTag, "banner " + unit + " created before the SDK started; ignored");
        return;
    }
    // Removes the old view as well as its record; overwriting the record alone would lose the id
    // needed to remove that view.
    DestroyBanner(unit);
    Banner banner;
    banner.position = position;
    d::ViewBox box;
    box.unit = unit;
    box.placement = AdViewConfiguration::At(position);
    box.heightPx = DpToPx(IsTablet() ? 90.0f : 50.0f);
    box.label = "Ad banner · " + unit;
    box.onClicked = [unit] {
        const UnitScript script = AdsStandIn::Settings().ScriptFor(unit);
        AdInfo info = MakeInfo(unit, "BANNER", script, "");
        d::Deliver([unit, info] {
            if (auto& f = S().banner.OnAdClicked)
                f(unit, info);
        });
    };
    banner.view = d::AddView(std::move(box));
    // The record must be stored before LoadView, which writes the load number into it. In the
    // reverse order this assignment would reset that number to 0 and the load's result would be
    // dropped as stale.
    S().banners[unit] = banner;
    LoadView(unit, true);
}

void MediationSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
    auto it = S().banners.find(unit);
    if (it != S().banners.end())
        it->second.extras[key] = value;
}

void MediationSdk::SetBannerBackgroundColor(const std::string& /*unit*/, Color /*color*/) {}

void MediationSdk::ShowBanner(const std::string& unit) {
    auto it = S().banners.find(unit);
    if (it == S().banners.end())
        return;
    it->second.wantVisible = true;
    SetViewVisible(it->second.view, it->second.loaded, true);
}

void MediationSdk::HideBanner(const std::string& unit) {
    auto it = S().banners.find(unit);
    if (it == S().banners.end())
        return;
    it->second.wantVisible = false;
    SetViewVisible(it->second.view, it->second.loaded, false);
}

void MediationSdk::DestroyBanner(const std::string& unit) {
    auto it = S().banners.find(unit);
    if (it == S().banners.end())
        return;
    // The view goes first, since its id is held in the record erased next. A load still running
    // then finds no record and ends silently.
    d::RemoveView(it->second.view);
    S().banners.erase(it);
}

AdViewPosition MediationSdk::BannerPosition(const std::string& unit) {
    auto it = S().banners.find(unit);
    return it == S().banners.end() ? AdViewPosition::BottomCenter : it->second.position;
}

bool MediationSdk::IsBannerCreated(const std::string& unit) {
    return S().banners.contains(unit);
}

// True only when the banner is both loaded and asked for, so a banner shown before its load has
// filled still counts as not visible.
bool MediationSdk::IsBannerVisible(const std::string& unit) {
    auto it = S().banners.find(unit);
    return it != S().banners.end() && it->second.loaded && it->second.wantVisible;
}

// Like CreateBanner, it replaces an existing view of the unit and starts a load at once. The 300
// by 250 unit size is turned into pixels for the screen density.
void MediationSdk::CreateMRec(const std::string& unit, const AdViewConfiguration& placement) {
    if (!S().initialized) {
        Log::Warning(kTag, "medium rectangle " + unit + " created before the SDK started; ignored");
        return;
    }
    auto old = S().mrecs.find(unit);
    if (old != S().mrecs.end()) {
        d::RemoveView(old->second.view);
        S().mrecs.erase(old);
    }
    d::ViewBox box;
    box.unit = unit;
    box.placement = placement;
    box.widthPx = DpToPx(300.0f);
    box.heightPx = DpToPx(250.0f);
    box.label = "Ad · medium rectangle · " + unit;
    MRec mrec;
    mrec.view = d::AddView(std::move(box));
    S().mrecs[unit] = mrec;
    LoadView(unit, false);
}

// Reloads an existing view only; a unit without one is ignored, which keeps LoadView from creating
// an empty record.
void MediationSdk::LoadMRec(const std::string& unit) {
    if (S().mrecs.contains(unit))
        LoadView(unit, false);
}

void MediationSdk::ShowMRec(const std::string& unit) {
    auto it = S().mrecs.find(unit);
    if (it == S().mrecs.end())
        return;
    it->second.wantVisible = true;
    SetViewVisible(it->second.view, it->second.loaded, true);
}

void MediationSdk::HideMRec(const std::string& unit) {
    auto it = S().mrecs.find(unit);
    if (it == S().mrecs.end())
        return;
    it->second.wantVisible = false;
    SetViewVisible(it->second.view, it->second.loaded, false);
}

void MediationSdk::StopMRecAutoRefresh(const std::string& unit) {
    auto it = S().mrecs.find(unit);
    if (it != S().mrecs.end())
        it->second.autoRefresh = false;
}

bool MediationSdk::IsMRecVisible(const std::string& unit) {
    auto it = S().mrecs.find(unit);
    return it != S().mrecs.end() && it->second.loaded && it->second.wantVisible;
}

// The height depends on the device kind and not on the width. It is in density-independent units
// and matches what CreateBanner converts to pixels.
float MediationSdk::GetAdaptiveBannerHeight(float /*width*/) {
    return IsTablet() ? 90.0f : 50.0f;
}

bool MediationSdk::IsTablet() {
    return AdsStandIn::Settings().Tablet;
}

float MediationSdk::ScreenDpi() {
    return d::Dpi();
}

}  // namespace engine::sdk::mediation

namespace engine::sdk::ads::detail {
// Assigns into the existing object, so references handed out by InterstitialCallbacks and its
// siblings stay valid, but the subscribers behind them are cleared and must be set again.
void ResetMediation() {
    mediation::S() = mediation::State{};
}
}  // namespace engine::sdk::ads::detail

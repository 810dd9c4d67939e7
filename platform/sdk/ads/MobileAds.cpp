/*
 * Plays out an ads SDK with a start, a consent answer, app-state notices, app-open ads and banner
 * views, driven by the same per-unit scripts and shared view and full-screen helpers as the
 * mediation code. Callbacks sit on the ad objects themselves, so delayed work must first find out
 * whether its object still exists: app-open ads use weak pointers, banners an id looked up in the
 * shared State. Loads may be requested before the start, but they fail if it has not completed
 * when their delay ends.
 */
#include "platform/sdk/ads/MobileAds.h"

#include <cmath>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"
#include "platform/sdk/ads/AdsStandIn.h"
#include "platform/sdk/ads/AdsStandInState.h"

namespace engine::sdk::mobileads {

namespace {

namespace d = engine::sdk::ads::detail;
using engine::sdk::ads::AdsStandIn;
using engine::sdk::ads::UnitScript;

struct BannerState {
    // Not owned. The pointer stays valid while this entry exists because the BannerView destructor
    // calls Destroy, which erases the entry.
    BannerView* view = nullptr;
    // Id of the drawn box from d::AddView; it is separate from the view id that keys the banners
    // map.
    uint64_t box = 0;
    bool loaded = false;
    // Starts true, so a banner appears as soon as it loads unless Hide was called first.
    bool wantVisible = true;
    uint64_t loadSeq = 0;
};

struct State {
    bool initialized = false;
    bool starting = false;
    std::vector<std::function<void()>> startWaiters;
    // Incremented before use, so the first listener gets id 1 and 0 is never handed out.
    uint64_t nextListener = 0;
    std::vector<std::pair<uint64_t, std::function<void(AppState)>>> appState;
    uint64_t nextView = 0;
    std::map<uint64_t, BannerState> banners;
    uint64_t loadSeq = 0;
};

State& S() {
    static State state;
    return state;
}

AdError ErrorFor(const UnitScript& script) {
    return AdError{3, "No fill (" + script.FailureCode + ")"};
}

// Converts revenue to whole micro-units with rounding: 0.0125 becomes 12500. Plain truncation
// could lose a unit to floating-point error.
AdValue ValueFor(const UnitScript& script) {
    return AdValue{static_cast<int64_t>(std::llround(script.Revenue * 1000000.0)), "USD"};
}

float DpToPx(float dp) {
    return dp * d::Dpi() / 160.0f;
}

/// Shows or hides a banner; a shown one is drawn only once it has loaded.
void SetWantVisible(uint64_t viewId, bool visible) {
    auto it = S().banners.find(viewId);
    if (it == S().banners.end())
        return;
    it->second.wantVisible = visible;
    if (auto* box = d::FindView(it->second.box)) {
        box->visible = visible && it->second.loaded;
        d::RefreshView(it->second.box);
    }
}

}  // namespace

void MobileAds::Initialize(std::function<void()> onComplete) {
    State& s = S();
    if (s.initialized) {
        d::Deliver(std::move(onComplete));
        return;
    }
    s.startWaiters.push_back(std::move(onComplete));
    if (s.starting)
        return;
    s.starting = true;
    d::After(0.1, [] {
        State& st = S();
        st.initialized = true;
        st.starting = false;
        // Moved out first so that a waiter may call Initialize again without changing the vector
        // this loop walks. The flags are set before, so such a call takes the already started
        // path.
        auto waiters = std::move(st.startWaiters);
        st.startWaiters.clear();
        for (auto& waiter : waiters)
            if (waiter)
                waiter();
    });
}

bool MobileAds::IsInitialized() {
    return S().initialized;
}

bool ConsentInformation::CanRequestAds() {
    return AdsStandIn::Settings().CanRequestAds;
}

// Reports no error in every case and leaves the answer of CanRequestAds as the settings have it.
void ConsentInformation::Update(std::function<void(const std::optional<std::string>& error)> onUpdated) {
    d::Deliver([onUpdated = std::move(onUpdated)] {
        if (onUpdated)
            onUpdated(std::nullopt);
    });
}

// Each call adds an entry, so subscribing the same function twice brings each notice twice, and
// each id must be unsubscribed separately.
uint64_t AppStateEventNotifier::Subscribe(std::function<void(AppState)> listener) {
    const uint64_t id = ++S().nextListener;
    S().appState.emplace_back(id, std::move(listener));
    return id;
}

void AppStateEventNotifier::Unsubscribe(uint64_t id) {
    std::erase_if(S().appState, [id](const auto& entry) { return entry.first == id; });
}

void AppOpenAd::Load(const std::string& unit, const AdRequest& /*request*/, LoadCallback callback) {
    d::CountLoadRequest(unit);
    const UnitScript script = AdsStandIn::Settings().ScriptFor(unit);
    d::After(script.LoadDelay, [unit, script, callback = std::move(callback)] {
        if (!callback)
            return;
        // The start is checked when the delay ends, not when Load is called, so a load requested
        // during a start can still succeed. Code 0 tells a missing start from code 3, a scripted
        // failure to fill.
        if (!S().initialized || !script.Fill) {
            callback(nullptr, S().initialized ? ErrorFor(script) : AdError{0, "SDK not started"});
            return;
        }
        // Show obtains a weak pointer from the object itself, which works only if a shared_ptr
        // owns it, hence make_shared.
        callback(std::make_shared<AppOpenAd>(unit), std::nullopt);
    });
}

// An ad can be shown once. Its callbacks hold only a weak pointer, so the caller must keep the
// shared_ptr until the show is closed; an ad released earlier gets no further callbacks.
void AppOpenAd::Show() {
    std::weak_ptr<AppOpenAd> weak = weak_from_this();
    auto fail = [weak](std::string message) {
        d::Deliver([weak, message] {
            if (auto ad = weak.lock(); ad && ad->OnAdFullScreenContentFailed)
                ad->OnAdFullScreenContentFailed(AdError{1, message});
        });
    };
    if (m_destroyed || m_shown) {
        fail("The ad has already been shown or destroyed");
        return;
    }
    const UnitScript script = AdsStandIn::Settings().ScriptFor(m_unit);
    if (script.DisplayFails) {
        // A scripted display failure uses the ad up, so another Show reports that it was already
        // shown.
        m_shown = true;
        fail("The ad failed to show");
        return;
    }
    d::FullScreenShow show;
    show.kind = d::FullScreenKind::AppOpen;
    show.unit = m_unit;
    show.onClicked = [weak] {
        d::Deliver([weak] {
            if (auto ad = weak.lock(); ad && ad->OnAdClicked)
                ad->OnAdClicked();
        });
    };
    show.onClosed = [weak] {
        d::Deliver([weak] {
            if (auto ad = weak.lock(); ad && ad->OnAdFullScreenContentClosed)
                ad->OnAdFullScreenContentClosed();
        });
    };
    // A refusal here leaves m_shown false, so the same ad can be tried again after the other one
    // closes.
    if (!d::BeginFullScreen(std::move(show))) {
        fail("Another full-screen ad is showing");
        return;
    }
    m_shown = true;
    const AdValue value = ValueFor(script);
    d::Deliver([weak, value] {
        auto ad = weak.lock();
        if (!ad)
            return;
        if (ad->OnAdFullScreenContentOpened)
            ad->OnAdFullScreenContentOpened();
        if (ad->OnAdPaid)
            ad->OnAdPaid(value);
    });
}

// Only blocks later shows. An ad already on screen is not closed, and its callbacks still arrive
// while the object lives.
void AppOpenAd::Destroy() {
    m_destroyed = true;
}

AdSize AdSize::AnchoredAdaptivePortrait(int width) {
    // FullWidth takes the screen width converted to density-independent units, with the fraction
    // cut off: 1080 pixels at 480 dpi give 1080 * 160 / 480 = 360.
    const int dpWidth = width == FullWidth ? static_cast<int>(Screen::width() * 160.0f / d::Dpi()) : width;
    return {dpWidth, AdsStandIn::Settings().Tablet ? 90 : 50};
}

AdSize AdSize::AnchoredAdaptiveLandscape(int width) {
    return AnchoredAdaptivePortrait(width);
}

BannerView::BannerView(std::string unit, AdSize size, AdPosition position)
    : m_unit(std::move(unit)), m_size(size), m_position(position) {
    m_viewId = ++S().nextView;
    d::ViewBox box;
    box.unit = m_unit;
    box.placement = mediation::AdViewConfiguration::At(position == AdPosition::Top
                                                           ? mediation::AdViewPosition::TopCenter
                                                           : mediation::AdViewPosition::BottomCenter);
    box.heightPx = GetHeightInPixels();
    box.label = "Ad banner · " + m_unit;
    const uint64_t viewId = m_viewId;
    // Captures the id instead of this, because the box's handler could run after the view is gone.
    // The lookup is repeated at delivery, since the banner may be destroyed between the click and
    // its callbacks.
    box.onClicked = [viewId] {
        auto it = S().banners.find(viewId);
        if (it == S().banners.end())
            return;
        BannerView* view = it->second.view;
        d::Deliver([viewId, view] {
            if (!S().banners.contains(viewId))
                return;
            if (view->OnAdFullScreenContentOpened)
                view->OnAdFullScreenContentOpened();
            if (view->OnAdFullScreenContentClosed)
                view->OnAdFullScreenContentClosed();
        });
    };
    BannerState state;
    state.view = this;
    state.box = d::AddView(std::move(box));
    S().banners[m_viewId] = state;
}

BannerView::~BannerView() {
    Destroy();
}

// The request is remembered even after Destroy, but then no load starts and no callback follows. A
// newer LoadAd replaces the one in progress, whose result is dropped by the loadSeq check.
void BannerView::LoadAd(const AdRequest& request) {
    m_request = request;
    auto it = S().banners.find(m_viewId);
    if (it == S().banners.end())
        return;
    d::CountLoadRequest(m_unit);
    const uint64_t seq = ++S().loadSeq;
    it->second.loaded = false;
    it->second.loadSeq = seq;
    const UnitScript script = AdsStandIn::Settings().ScriptFor(m_unit);
    const uint64_t viewId = m_viewId;
    d::After(script.LoadDelay, [viewId, seq, script] {
        auto it2 = S().banners.find(viewId);
        if (it2 == S().banners.end() || it2->second.loadSeq != seq)
            return;
        BannerState& state = it2->second;
        BannerView* view = state.view;
        if (!S().initialized || !script.Fill) {
            if (view->OnBannerAdLoadFailed)
                view->OnBannerAdLoadFailed(S().initialized ? ErrorFor(script) : AdError{0, "SDK not started"});
            return;
        }
        state.loaded = true;
        if (auto* box = d::FindView(state.box)) {
            box->visible = state.wantVisible;
            d::RefreshView(state.box);
        }
        if (view->OnBannerAdLoaded)
            view->OnBannerAdLoaded();
        // OnBannerAdLoaded may have destroyed the banner, so the map is asked before the view
        // pointer is touched again.
        if (S().banners.contains(viewId) && view->OnAdPaid)
            view->OnAdPaid(ValueFor(script));
    });
}

void BannerView::Show() {
    SetWantVisible(m_viewId, true);
}

void BannerView::Hide() {
    SetWantVisible(m_viewId, false);
}

// Finding no entry makes a repeated call harmless, which matters because the destructor calls this
// again after an explicit Destroy.
void BannerView::Destroy() {
    auto it = S().banners.find(m_viewId);
    if (it == S().banners.end())
        return;
    d::RemoveView(it->second.box);
    S().banners.erase(it);
}

float BannerView::GetHeightInPixels() const {
    return DpToPx(static_cast<float>(m_size.Height));
}

bool BannerView::IsVisible() const {
    auto it = S().banners.find(m_viewId);
    return it != S().banners.end() && it->second.loaded && it->second.wantVisible;
}

float ScreenDpi() {
    return d::Dpi();
}

// A square screen counts as portrait.
bool IsPortrait() {
    return Screen::height() >= Screen::width();
}

}  // namespace engine::sdk::mobileads

namespace engine::sdk::ads {

void AdsStandIn::NotifyAppState(bool foreground) {
    const auto state = foreground ? mobileads::AppState::Foreground : mobileads::AppState::Background;
    // Works on a copy, so a listener may subscribe or unsubscribe while the notice is delivered
    // without disturbing the loop; such changes take effect from the next notice.
    auto listeners = mobileads::S().appState;
    detail::Deliver([listeners, state] {
        for (auto& [id, listener] : listeners)
            if (listener)
                listener(state);
    });
}

namespace detail {
void ResetMobileAds() {
    // Views still held by their owners find no state and do nothing; view ids keep counting
    // so that such a view never names a new one.
    const uint64_t nextView = mobileads::S().nextView;
    mobileads::S() = mobileads::State{};
    mobileads::S().nextView = nextView;
}
}  // namespace detail

}  // namespace engine::sdk::ads

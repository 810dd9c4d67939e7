/*
 * Keeps the shared state behind the simulated ad SDKs and draws their ads with the engine's own
 * UI. Delayed events wait on a timeline; the pump moves those that are due into the main-thread
 * queue, where they run unless a Reset has happened since. A full-screen ad goes through
 * BeginFullScreen, which builds the overlay, pauses the app and stops game time, and
 * CloseFullScreen undoes this before it reports the close. Banners and rectangles are stored as
 * plain records, and DrawView brings their scene objects into line with them. Scene objects are
 * held as a pointer with a lifetime token, because the runtime can destroy them independently of
 * this state.
 */
#include "platform/sdk/ads/AdsStandIn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/sdk/ads/AdsStandInState.h"
#include "platform/sdk/ads/MobileAds.h"
#include "platform/ui/UIFactory.h"

namespace engine::sdk::ads {

namespace {

constexpr const char* kTag = "[AdsStandIn]";
// Higher than the views' order, so a full-screen ad covers banners that are still showing.
constexpr int kOverlaySortingOrder = 32000;
constexpr int kViewsSortingOrder = 31000;

// One delayed action. `due` is on the clock of detail::Now(), and `seq` rises with each call to
// After, so two actions due at the same instant keep the order in which they were requested.
struct Timed {
    double due;
    uint64_t seq;
    std::function<void()> action;
};

struct State {
    AdsStandInSettings settings;
    // Reset raises this number. Deliver stamps each queued action with it, which is how an action
    // queued before a Reset is recognised and dropped.
    uint64_t generation = 1;
    uint64_t seq = 0;
    std::vector<Timed> timeline;
    std::map<std::string, int> loadRequests;
    int sdkStarts = 0;

    // Full-screen ad on screen.
    bool fullScreenShowing = false;
    detail::FullScreenShow show;
    GameObject* overlay = nullptr;
    LifetimeToken overlayToken;
    // The game's time scale from just before the ad stopped it; it has meaning only while
    // selfPause is set.
    float savedTimeScale = 1.0f;
    bool selfPause = false;

    // Banners and medium rectangles.
    uint64_t nextViewId = 0;
    std::map<uint64_t, detail::ViewBox> views;
    // Kept apart from `views` so that a view's data outlives its scene object. If the runtime
    // destroys the object, the next DrawView of a visible view builds another from the record.
    std::map<uint64_t, std::pair<GameObject*, LifetimeToken>> viewObjects;
    GameObject* viewsCanvas = nullptr;
    LifetimeToken viewsCanvasToken;

    // The app-state listener object of the current runtime.
    LifetimeToken listenerToken;
};

// A function-local static is built on first use, so callers do not depend on the initialization
// order of globals in other source files.
State& S() {
    static State state;
    return state;
}

// The token has to be asked before the pointer is used: after the runtime destroys the object the
// pointer is still non-null but dangles.
bool Alive(GameObject* object, const LifetimeToken& token) {
    return object != nullptr && token.IsAlive();
}

/// Forwards the window's pause notices as app-state notices, except those the stand-in
/// itself sends while a full-screen ad is on screen.
class AppStateListener : public Component {
protected:
    void OnApplicationPause(bool paused) override {
        if (S().selfPause)
            return;
        AdsStandIn::NotifyAppState(!paused);
    }
};

std::string FormatSeconds(float seconds) {
    char buffer[16];
    // Rounds up so that the countdown does not read 0 while time is left: 2.1 gives "3" and 0.4
    // gives "1". Negative input gives "0".
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(std::ceil(std::max(0.0f, seconds))));
    return buffer;
}

const char* KindName(detail::FullScreenKind kind) {
    switch (kind) {
        case detail::FullScreenKind::Interstitial: return "Interstitial";
        case detail::FullScreenKind::Rewarded: return "Rewarded";
        case detail::FullScreenKind::AppOpen: return "App open";
    }
    return "Ad";
}

/// The full-screen overlay: a dark panel, the "Ad" label with the unit and placement, a
/// countdown on real time, then the close button.
class FullScreenOverlay : public Component {
public:
    Text* countdown = nullptr;
    GameObject* closeButton = nullptr;
    float remaining = 0.0f;
    float autoClose = 0.0f;

protected:
    void Update() override {
        // Unscaled time is needed here because BeginFullScreen sets the time scale to 0; scaled
        // time would freeze both the countdown and the automatic close.
        const float dt = Time::unscaledDeltaTime();
        if (remaining > 0.0f) {
            remaining -= dt;
            if (remaining <= 0.0f) {
                countdown->gameObject()->SetActive(false);
                closeButton->SetActive(true);
            } else {
                countdown->SetText(FormatSeconds(remaining));
            }
        }
        // Runs beside the countdown, not after it. With a close delay of 3 s and an automatic
        // close of 2 s, the ad closes before its button ever appears. A starting value of 0 turns
        // this off, as the block is then skipped.
        if (autoClose > 0.0f) {
            autoClose -= dt;
            if (autoClose <= 0.0f)
                AdsStandIn::CloseFullScreen();
        }
    }
};

// Reads the kind, unit and placement from the stored show, so BeginFullScreen must fill that in
// first. The countdown and the close button share one spot, and exactly one of them is active at a
// time.
void BuildOverlay() {
    State& s = S();
    namespace ui = engine::ui;
    GameObject* canvas = ui::MakeCanvas("AdsStandInOverlay", kOverlaySortingOrder);
    DontDestroyOnLoad(canvas);
    GameObject* panel = ui::Fill(&canvas->transform(), "Panel");
    ui::AddImage(panel, "", Color{0.04f, 0.04f, 0.06f, 1.0f});
    GameObject* label = ui::Rect(&panel->transform(), "Label", {0, 640}, {1000, 120});
    // The text ignores pointer hits so that it cannot take clicks meant for what lies beneath it.
    ui::AddText(label, "Ad", 96)->raycastTarget = false;
    GameObject* detailText = ui::Rect(&panel->transform(), "Details", {0, 500}, {1000, 100});
    std::string details = std::string(KindName(s.show.kind)) + " · " + s.show.unit;
    if (!s.show.placement.empty())
        details += " · " + s.show.placement;
    ui::AddText(detailText, details, 40, Color{0.8f, 0.8f, 0.85f, 1.0f})->raycastTarget = false;
    Button* content = ui::MakeButton(&panel->transform(), "Content", {0, 0}, {800, 600}, "Sprites/UI/button_neutral",
                                     "Sponsored content", [] { AdsStandIn::ClickAd(); });
    // The button's label is sized for an ordinary button's height; the ad's box is much taller.
    if (auto* text = content->gameObject()->GetComponentInChildren<Text>(); text != nullptr)
        text->fontSize = 64;
    GameObject* countdownObject = ui::Rect(&panel->transform(), "Countdown", {380, 820}, {160, 160});
    auto* overlay = canvas->AddComponent<FullScreenOverlay>();
    overlay->countdown = ui::AddText(countdownObject, "", 72);
    overlay->countdown->raycastTarget = false;
    Button* close = ui::MakeButton(&panel->transform(), "ButtonClose", {380, 820}, {200, 140},
                                   "Sprites/UI/button_secondary", "Close", [] { AdsStandIn::CloseFullScreen(); });
    overlay->closeButton = close->gameObject();
    overlay->remaining = std::max(0.0f, s.settings.CloseButtonDelay);
    overlay->autoClose = s.settings.AutoCloseSeconds;
    // With no delay the button stays active from the start and the countdown is hidden, since
    // Update does nothing once `remaining` is 0.
    if (overlay->remaining > 0.0f) {
        overlay->countdown->SetText(FormatSeconds(overlay->remaining));
        overlay->closeButton->SetActive(false);
    } else {
        countdownObject->SetActive(false);
    }
    s.overlay = canvas;
    s.overlayToken = canvas->Token();
}

// Creates the canvas shared by all views on first use, and again if the runtime has destroyed it.
// It is kept across scene loads, so banners stay up when the game changes scene.
Canvas* ViewsCanvas() {
    State& s = S();
    if (!Alive(s.viewsCanvas, s.viewsCanvasToken)) {
        s.viewsCanvas = engine::ui::MakeCanvas("AdsStandInViews", kViewsSortingOrder);
        DontDestroyOnLoad(s.viewsCanvas);
        s.viewsCanvasToken = s.viewsCanvas->Token();
    }
    return s.viewsCanvas->GetComponent<Canvas>();
}

/// Anchor of a named position: x and y fractions of the view, y up.
Vector2 AnchorOf(mediation::AdViewPosition position) {
    using P = mediation::AdViewPosition;
    switch (position) {
        case P::TopLeft: return {0.0f, 1.0f};
        case P::TopCenter: return {0.5f, 1.0f};
        case P::TopRight: return {1.0f, 1.0f};
        case P::Centered: return {0.5f, 0.5f};
        case P::CenterLeft: return {0.0f, 0.5f};
        case P::CenterRight: return {1.0f, 0.5f};
        case P::BottomLeft: return {0.0f, 0.0f};
        case P::BottomCenter: return {0.5f, 0.0f};
        case P::BottomRight: return {1.0f, 0.0f};
    }
    // Reached only by a value outside the enumerators; it falls back to bottom centre.
    return {0.5f, 0.0f};
}

// Brings the scene object of one view into line with its record; an unknown id is ignored. A view
// that has not yet been visible gets no object. The name, label and click handler are set when the
// object is created, while later calls update visibility and layout.
void DrawView(uint64_t id) {
    State& s = S();
    auto it = s.views.find(id);
    if (it == s.views.end())
        return;
    const detail::ViewBox& view = it->second;
    auto objectIt = s.viewObjects.find(id);
    GameObject* object = nullptr;
    if (objectIt != s.viewObjects.end() && Alive(objectIt->second.first, objectIt->second.second))
        object = objectIt->second.first;
    if (!view.visible) {
        if (object)
            object->SetActive(false);
        return;
    }
    Canvas* canvas = ViewsCanvas();
    // View sizes are in pixels but the layout is in canvas units, hence the divisions below: 840
    // px at a scale factor of 2 becomes 420 units. The lower bound prevents a division by zero.
    const float scale = std::max(0.0001f, canvas->scaleFactor());
    if (!object) {
        namespace ui = engine::ui;
        object = ui::Rect(&canvas->transform(), "AdView " + view.unit, {0, 0}, {100, 100});
        ui::AddImage(object, "", Color{0.86f, 0.86f, 0.9f, 1.0f});
        GameObject* label = ui::Fill(&object->transform(), "Label", 4.0f);
        ui::AddText(label, view.label, 32, Color{0.1f, 0.1f, 0.12f, 1.0f})->raycastTarget = false;
        auto* button = object->AddComponent<Button>();
        // Captures the id, not a pointer to the record, and looks it up on each click, so a click
        // after RemoveView finds nothing and does nothing.
        button->onClick.AddListener([id] {
            auto* v = detail::FindView(id);
            if (v && v->onClicked)
                v->onClicked();
        });
        s.viewObjects[id] = {object, object->Token()};
    }
    object->SetActive(true);
    auto* rect = object->GetComponent<RectTransform>();
    const float height = view.heightPx / scale;
    if (view.placement.UseCoordinates) {
        // Coordinates count from the top left with y downwards, while the layout's y points up,
        // hence the minus sign. At scale 2 the point (100, 200) becomes (50, -100).
        rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
        rect->pivot = {0.0f, 1.0f};
        rect->anchoredPosition = {view.placement.XCoordinate / scale, -view.placement.YCoordinate / scale};
        rect->sizeDelta = {view.widthPx / scale, height};
    } else {
        const Vector2 anchor = AnchorOf(view.placement.Position);
        // Zero width means the full view width: the anchors span 0 to 1 horizontally, so a width
        // delta of 0 leaves the strip exactly as wide as the canvas.
        if (view.widthPx <= 0.0f) {
            rect->anchorMin = {0.0f, anchor.y};
            rect->anchorMax = {1.0f, anchor.y};
            rect->sizeDelta = {0.0f, height};
        } else {
            rect->anchorMin = rect->anchorMax = anchor;
            rect->sizeDelta = {view.widthPx / scale, height};
        }
        // Using the anchor as the pivot keeps the box inside the view. For BottomRight both are
        // (1, 0), so the box's own bottom right corner sits in that corner of the view.
        rect->pivot = anchor;
        rect->anchoredPosition = {0.0f, 0.0f};
    }
}

// Called on each Pump, so that after the runtime has destroyed its objects the listener is back by
// the next frame.
void EnsureListener() {
    State& s = S();
    if (s.listenerToken.IsAlive())
        return;
    GameObject* object = GameObject::Create("AdsStandInAppState");
    DontDestroyOnLoad(object);
    object->AddComponent<AppStateListener>();
    s.listenerToken = object->Token();
}

}  // namespace

// A unit's own entry wins outright and is not merged with the profile. With profile "test" and
// LoadDelay 2, an unlisted unit fills after 2 s, but a listed one that sets no delay keeps its own
// default of 0.5 s.
UnitScript AdsStandInSettings::ScriptFor(std::string_view unitId) const {
    auto it = Units.find(std::string(unitId));
    if (it != Units.end())
        return it->second;
    UnitScript script;
    script.Fill = Profile == "test";
    if (LoadDelay >= 0.0f)
        script.LoadDelay = LoadDelay;
    return script;
}

void SanitizeAdsStandInSettings(AdsStandInSettings& settings) {
    auto delay = [](float& value, float fallback, const std::string& name) {
        // The finite check is needed for NaN, which would pass both range comparisons.
        if (!std::isfinite(value) || value < 0.0f || value > 86400.0f) {
            Log::Warning(kTag, name + " " + std::to_string(value) + " is outside 0..86400 s; using " +
                                   std::to_string(fallback));
            value = fallback;
        }
    };
    if (settings.Profile != "none" && settings.Profile != "test") {
        Log::Warning(kTag, "unknown ad profile \"" + settings.Profile + "\"; using \"none\"");
        settings.Profile = "none";
    }
    // Negative values are let through here because they mean "use the unit default", so this field
    // cannot use the helper above, which would replace them.
    if (!std::isfinite(settings.LoadDelay) || settings.LoadDelay > 86400.0f) {
        Log::Warning(kTag, "LoadDelay " + std::to_string(settings.LoadDelay) + " is too large; using the unit default");
        settings.LoadDelay = -1.0f;
    }
    delay(settings.StartDelay, 0.2f, "StartDelay");
    delay(settings.CloseButtonDelay, 3.0f, "CloseButtonDelay");
    delay(settings.AutoCloseSeconds, 0.0f, "AutoCloseSeconds");
    if (settings.StartFailures < -1) {
        Log::Warning(kTag, "StartFailures " + std::to_string(settings.StartFailures) + " is below -1; using -1");
        settings.StartFailures = -1;
    }
    if (settings.Dpi < 72 || settings.Dpi > 1000) {
        Log::Warning(kTag, "Dpi " + std::to_string(settings.Dpi) + " is outside 72..1000; using 420");
        settings.Dpi = 420;
    }
    for (auto& [unit, script] : settings.Units) {
        delay(script.LoadDelay, 0.5f, "unit " + unit + ": LoadDelay");
        delay(script.RewardDelay, 0.05f, "unit " + unit + ": RewardDelay");
        if (script.Reward != "before" && script.Reward != "after" && script.Reward != "never") {
            Log::Warning(kTag, "unit " + unit + ": unknown reward timing \"" + script.Reward + "\"; using \"before\"");
            script.Reward = "before";
        }
        if (!std::isfinite(script.Revenue) || script.Revenue < 0.0) {
            Log::Warning(kTag, "unit " + unit + ": Revenue must be a finite amount of at least 0; using 0");
            script.Revenue = 0.0;
        }
        // Only whether the name parses matters here; the parsed code is discarded and the script
        // keeps the text.
        mediation::ErrorCode code{};
        if (!TryParseEnum(script.FailureCode, code, false)) {
            Log::Warning(kTag, "unit " + unit + ": unknown failure code \"" + script.FailureCode + "\"; using NoFill");
            script.FailureCode = "NoFill";
        }
    }
}

bool ReadAdsStandInSettings(std::string_view json, AdsStandInSettings& out) {
    auto parsed = ParseJson(json);
    if (!parsed || !parsed->is_object()) {
        Log::Warning(kTag, "ad profile is not a JSON object; keeping the current one");
        return false;
    }
    // Works on a copy of the current settings, so fields missing from the JSON keep their values
    // and `out` changes only once reading and range checks are done.
    AdsStandInSettings read = out;
    FromJson(*parsed, read, "ad profile");
    SanitizeAdsStandInSettings(read);
    out = std::move(read);
    return true;
}

void AdsStandIn::Install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    Engine::AddPump([] { AdsStandIn::Pump(); });
}

void AdsStandIn::Configure(const AdsStandInSettings& settings) {
    S().settings = settings;
    SanitizeAdsStandInSettings(S().settings);
}

const AdsStandInSettings& AdsStandIn::Settings() {
    return S().settings;
}

// Pending ads are dropped without calling their onClosed. The time scale is put back only if an ad
// had stopped it, and destroying the views' canvas takes the view objects with it as its children.
// The settings and the raised generation are carried over the wipe; a generation that restarted at
// its initial value could match actions still waiting in the queue.
void AdsStandIn::Reset() {
    State& s = S();
    if (s.fullScreenShowing && s.selfPause)
        Time::SetTimeScale(s.savedTimeScale);
    if (Alive(s.overlay, s.overlayToken))
        DestroyImmediate(s.overlay);
    if (Alive(s.viewsCanvas, s.viewsCanvasToken))
        DestroyImmediate(s.viewsCanvas);
    AdsStandInSettings settings = std::move(s.settings);
    const uint64_t generation = s.generation + 1;
    s = State{};
    s.settings = std::move(settings);
    s.generation = generation;
    detail::ResetMediation();
    detail::ResetMobileAds();
}

void AdsStandIn::Pump() {
    State& s = S();
    EnsureListener();
    const double now = detail::Now();
    std::vector<Timed> due;
    // Due entries are moved out of the timeline before delivery, so actions that call After do not
    // disturb the list being walked. At time 10, entries due at 9.5 and 10 are taken and one due
    // at 10.2 stays.
    auto split = std::stable_partition(s.timeline.begin(), s.timeline.end(),
                                       [now](const Timed& t) { return t.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(s.timeline.end()));
    s.timeline.erase(split, s.timeline.end());
    // The timeline is in request order, not due order, so entries that fall due in the same frame
    // are sorted here.
    std::sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& t : due)
        detail::Deliver(std::move(t.action));
}

bool AdsStandIn::IsFullScreenShowing() {
    return S().fullScreenShowing;
}

bool AdsStandIn::IsBannerShowing() {
    // Both SDKs label their banner views so; medium rectangles carry another label.
    return std::any_of(S().views.begin(), S().views.end(), [](const auto& entry) {
        return entry.second.visible && entry.second.label.starts_with("Ad banner");
    });
}

bool AdsStandIn::CloseFullScreen() {
    State& s = S();
    if (!s.fullScreenShowing)
        return false;
    // Cleared first, so a nested call made during the steps below returns false and the close is
    // reported once.
    s.fullScreenShowing = false;
    // Uses Destroy and not DestroyImmediate, because this call can come from the overlay's own
    // Update or button handler.
    if (Alive(s.overlay, s.overlayToken))
        Destroy(s.overlay);
    s.overlay = nullptr;
    // Restored before the resume notice, so a game handler that sets its own time scale on resume
    // has the last word.
    Time::SetTimeScale(s.savedTimeScale);
    Engine::SendApplicationPause(false);
    // Cleared only after the resume notice has gone out; otherwise AppStateListener would pass
    // that notice on as the app returning to the foreground.
    s.selfPause = false;
    // The callback is taken out and the stored show emptied before the call, so onClosed may begin
    // another full-screen ad without having its data wiped afterwards.
    auto onClosed = std::move(s.show.onClosed);
    s.show = {};
    if (onClosed)
        onClosed();
    return true;
}

bool AdsStandIn::ClickAd() {
    State& s = S();
    // A full-screen ad takes the click even when it has no click handler, so views beneath it are
    // not reached.
    if (s.fullScreenShowing) {
        if (s.show.onClicked)
            s.show.onClicked();
        return true;
    }
    // Ids rise with creation and the map is ordered by id, so the oldest visible view with a
    // handler gets the click, be it a banner or a medium rectangle.
    for (auto& [id, view] : s.views) {
        if (view.visible && view.onClicked) {
            view.onClicked();
            return true;
        }
    }
    return false;
}

int AdsStandIn::LoadRequests(std::string_view unitId) {
    auto it = S().loadRequests.find(std::string(unitId));
    return it == S().loadRequests.end() ? 0 : it->second;
}

int AdsStandIn::SdkStarts() {
    return S().sdkStarts;
}

namespace detail {

double Now() {
    return Time::unscaledTimeAsDouble();
}

void Deliver(std::function<void()> action) {
    const uint64_t generation = S().generation;
    // The generation is compared when the queue runs the action, not when it is added: an action
    // queued at generation 3 is skipped if a Reset has made it 4 by then.
    MainThreadQueue::Enqueue([generation, action = std::move(action)] {
        if (S().generation == generation && action)
            action();
    });
}

// Negative delays count as 0. Even then the action does not run inside this call; it waits for the
// next Pump and then for the queue, so callers can finish their own work first.
void After(double seconds, std::function<void()> action) {
    State& s = S();
    s.timeline.push_back({Now() + std::max(0.0, seconds), ++s.seq, std::move(action)});
}

// When an ad is already up, the new show is discarded without calling its callbacks.
bool BeginFullScreen(FullScreenShow show) {
    State& s = S();
    if (s.fullScreenShowing)
        return false;
    s.fullScreenShowing = true;
    s.show = std::move(show);
    BuildOverlay();
    // Saved before the pause notice, so a game handler that changes the time scale on pause does
    // not alter what is restored. A game running at 0.5 is set to 0 here and returns to 0.5 on
    // close.
    s.savedTimeScale = Time::timeScale();
    // Must be set before the notice below, or the listener would report the ad as the app going to
    // the background.
    s.selfPause = true;
    Engine::SendApplicationPause(true);
    Time::SetTimeScale(0.0f);
    Log::Info(kTag, std::string("showing ") + KindName(s.show.kind) + " " + s.show.unit);
    return true;
}

uint64_t AddView(ViewBox view) {
    State& s = S();
    // Counting starts at 1, so 0 is never the id of a view.
    const uint64_t id = ++s.nextViewId;
    s.views[id] = std::move(view);
    DrawView(id);
    return id;
}

// The pointer stays valid while other views are added or removed, but not past RemoveView of this
// id or a Reset. Call RefreshView after changing fields through it.
ViewBox* FindView(uint64_t id) {
    auto it = S().views.find(id);
    return it == S().views.end() ? nullptr : &it->second;
}

void RemoveView(uint64_t id) {
    State& s = S();
    s.views.erase(id);
    auto it = s.viewObjects.find(id);
    // There may be no object at all, if the view was never visible, or one the runtime has already
    // destroyed.
    if (it != s.viewObjects.end()) {
        if (Alive(it->second.first, it->second.second))
            Destroy(it->second.first);
        s.viewObjects.erase(it);
    }
}

void RefreshView(uint64_t id) {
    DrawView(id);
}

void CountLoadRequest(const std::string& unit) {
    ++S().loadRequests[unit];
}

float Dpi() {
    return static_cast<float>(S().settings.Dpi);
}

}  // namespace detail

}  // namespace engine::sdk::ads

namespace engine::sdk::ads::detail {
// Gives the mediation SDK write access to the count that SdkStarts reports; Reset sets it back to
// 0.
int& SdkStartCounter() {
    return S().sdkStarts;
}
}  // namespace engine::sdk::ads::detail

#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/runtime/Record.h"

namespace engine::sdk::ads {

/// How one ad unit of the stand-in SDKs behaves.
struct UnitScript {
    /// A load succeeds; else it fails with FailureCode.
    bool Fill = true;
    /// Seconds of real time from a load request to its result.
    float LoadDelay = 0.5f;
    /// Name of the mediation error code of a failed load ("NoFill", "NetworkError", ...).
    std::string FailureCode = "NoFill";
    /// A show fails (display failed) instead of showing.
    bool DisplayFails = false;
    /// Rewarded units: when the reward arrives, "before" the close, "after" it, or "never".
    std::string Reward = "before";
    /// Seconds between the close and an "after" reward.
    float RewardDelay = 0.05f;
    /// Revenue of each impression in US dollars.
    double Revenue = 0.0015;
    std::string Network = "Velourin Test Network";
};
ENGINE_RECORD(UnitScript, Fill, LoadDelay, FailureCode, DisplayFails, Reward, RewardDelay, Revenue, Network)

/// The ad profile of a run, read from the settings file's Ads record.
struct AdsStandInSettings {
    /// "none": nothing ever fills; "test": every unit fills after LoadDelay.
    std::string Profile = "none";
    /// Load delay of the profile's units; below 0 keeps the unit default (0.5 s).
    float LoadDelay = -1.0f;
    /// Scripts of single units by unit id; they replace the profile's script for that unit.
    std::map<std::string, UnitScript> Units;
    /// The mediation SDK's start: how many starts fail before one succeeds (-1: all fail),
    /// and how long a start takes.
    int StartFailures = 0;
    float StartDelay = 0.2f;
    /// The mobile-ads consent service's stored answer: ads may be requested.
    bool CanRequestAds = true;
    /// A full-screen ad shows its close button after this many seconds.
    float CloseButtonDelay = 3.0f;
    /// Above 0: a full-screen ad closes by itself after this many seconds (unattended runs).
    float AutoCloseSeconds = 0.0f;
    /// Screen density (dots per inch) and tablet test the SDKs report.
    int Dpi = 420;
    bool Tablet = false;
    /// Replacement ad unit ids and SDK key, by the name of the ad settings field
    /// ("MAX_AdRewardedID", ...).
    std::map<std::string, std::string> UnitIds;

    /// The script of a unit: its own entry, else the profile's.
    UnitScript ScriptFor(std::string_view unitId) const;
};
ENGINE_RECORD(AdsStandInSettings, Profile, LoadDelay, Units, StartFailures, StartDelay, CanRequestAds,
              CloseButtonDelay, AutoCloseSeconds, Dpi, Tablet, UnitIds)

/// Reads an ad profile from JSON text onto `out` (fields left out keep their values). Values
/// of the wrong type or out of range are refused with a log line each; an unknown profile
/// becomes "none", negative or non-finite delays become their defaults, and a dpi outside
/// 72..1000 becomes 420. False, with `out` unchanged, when the text is not a JSON object.
bool ReadAdsStandInSettings(std::string_view json, AdsStandInSettings& out);
/// Brings the values of a record read by other means into the ranges above.
void SanitizeAdsStandInSettings(AdsStandInSettings& settings);

/// The stand-in SDKs' shared state: the profile, the timeline of pending SDK events and what
/// is on screen. Driven by a frame pump on real time; every SDK callback reaches the game
/// through the main-thread queue.
class AdsStandIn {
public:
    /// Registers the frame pump (once per process).
    static void Install();
    /// Takes the profile for the following requests.
    static void Configure(const AdsStandInSettings& settings);
    static const AdsStandInSettings& Settings();
    /// Drops every pending event, ad and view, and the SDKs' started state (not the profile).
    static void Reset();
    /// Runs due events (the frame pump).
    static void Pump();

    /// A full-screen ad (interstitial, rewarded, app-open) is on screen.
    static bool IsFullScreenShowing();
    /// A banner strip is on screen (a loaded banner shown and not hidden; medium rectangles
    /// are not banners).
    static bool IsBannerShowing();
    /// Closes the full-screen ad on screen, as its close button does; false when none.
    static bool CloseFullScreen();
    /// Clicks the ad on screen (full-screen first, else the first banner shown).
    static bool ClickAd();
    /// Sends the app-state notice of the window going to the background or coming back
    /// (the mobile-ads SDK's notifier); the app's own pause path calls it.
    static void NotifyAppState(bool foreground);

    /// Counters for tests and logs.
    static int LoadRequests(std::string_view unitId);
    static int SdkStarts();
};

}  // namespace engine::sdk::ads

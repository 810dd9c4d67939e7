#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Graphic.h"

/// Start-up controller of the first scene. At its first frame it shows the loading bar,
/// sets up the game manager's basics and the player profile, then takes one path:
/// - home: loads the home scene in the background (activation held), waits for the ads SDK,
///   the remote configuration and an optional app-open ad, loads the catalogue, then lets the
///   home scene in;
/// - first game (first launch, or the tutorial song still pending): the same waits and the
///   catalogue, then the first song (or the tutorial) through the loading scene. When the
///   catalogue holds neither first song, the home path is taken instead.
///
/// The ads-SDK wait ends when the ads service reports its SDK started, the remote-configuration
/// wait when the analytics service reports the remote configuration in; the app-open ad comes
/// from the ads service. The three waits share one budget (`m_timeWaiting`), so start-up never
/// hangs on a missing SDK: once TIME_WAITING is spent, start-up goes on without ads.
class GameInitializer : public engine::Component {
public:
    static constexpr std::string_view LOG_TAG = "[GameInit] ";
    /// The longest combined wait (ads SDK, remote configuration, app-open ad).
    static constexpr float TIME_WAITING = 6.8f;
    /// The polling step of every wait.
    static constexpr float TIME_STEP_WAITING = 0.2f;

    // Scene-set widgets; either may be absent.
    engine::Image* LoadingBar = nullptr;
    engine::Text* TxtLoadingPercent = nullptr;

    /// Stores the loading value, moves the bar's fill to it over 0.2 s and sets the text to
    /// the whole percent (truncated) followed by "%".
    void UpdateLoadingPercent(float percent);
    void AddLoadingPercent(float percent);
    float CurrentLoadingPercent() const { return m_currentLoadingPercent; }
    const std::string& LoadingPercentText() const { return m_txtLoadingPercent; }
    /// Seconds counted by the shared wait budget so far.
    float TimeWaiting() const { return m_timeWaiting; }
    /// True when the ads-SDK wait ran out and start-up went on without ads.
    bool IsContinuedWithoutAds() const { return m_isWithoutAds; }

    engine::Routine LoadMenuHome();
    engine::Routine StartFirstGame();
    /// Starts the first song (the remote one when the catalogue holds it, else the scene-set
    /// one), as the tutorial when the remote configuration asks for it. False when the
    /// catalogue holds neither.
    bool StartSongFirstGame();

    engine::Routine IEWaitAdsSDKInitialize();
    engine::Routine IEWaitRemoteConfig();
    engine::Routine IEShowAppOpenAds();

protected:
    void Start() override;

private:
    engine::Routine IEWaitToStart();

    float m_timeWaiting = 0.0f;
    float m_currentLoadingPercent = 0.0f;
    std::string m_txtLoadingPercent;
    bool m_isWithoutAds = false;
    /// The waits and the catalogue are behind us (a first-game path that fell back to home).
    bool m_isWaitsDone = false;
};

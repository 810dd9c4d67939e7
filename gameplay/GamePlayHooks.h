#pragma once

#include <functional>
#include <string_view>

/// Calls the play loop and the speed controller make into parts of the play scene that are
/// built elsewhere (the HUD, the scene manager, the themes, haptics, analytics, the profile).
/// Each is optional: an empty hook is skipped.
struct GamePlayHooks {
    /// HUD: hide the status bar and the theme picker when the run starts.
    std::function<void(bool hasAnimation)> OffStatusBar;
    /// HUD: a star was earned (the third star of a single-play run starts the completion).
    std::function<void(bool forceShowStar)> ProcessShowStar;
    /// HUD: the end of a battle pass.
    std::function<void(float speedRatio)> DisplayCompletedSong;
    /// Scene manager: close the run (after the tutorial song).
    std::function<void()> EndGame;
    /// A light haptic on every press.
    std::function<void()> OnVibrate;
    /// Background of the theme: a big tile was pressed.
    std::function<void()> ToggleBackground;
    /// Theme controller: the locked start tile was pressed.
    std::function<void()> UnlockTheme;
    /// Theme controller: the id of the theme in use.
    std::function<int()> CurrentThemeID;
    /// Analytics: an event with one text value (empty when it has none).
    std::function<void(std::string_view eventName, std::string_view value)> LogEvent;
    /// Profile: the tutorial song was played to its end.
    std::function<void()> OnTutorialSongCompleted;
};

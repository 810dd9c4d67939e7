#pragma once

namespace engine {

/// The screen (window) in pixels and its device settings. The render backend keeps the
/// size current; headless runs use the reference portrait size.
class Screen {
public:
    static int width();
    static int height();
    /// Refresh rate of the display in Hz.
    static int refreshRate();
    /// Seconds of inactivity before the device sleeps; NEVER_SLEEP keeps it awake.
    static int sleepTimeout();
    static void SetSleepTimeout(int seconds);
    static constexpr int NEVER_SLEEP = -1;

    /// Set by the render backend or tests.
    static void SetSize(int width, int height);
    static void SetRefreshRate(int hz);
};

/// Application-wide frame settings.
class Application {
public:
    /// Frames per second the loop aims for; -1 means as fast as possible.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// 0 turns vertical sync off.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    /// True once the application has started quitting.
    static bool isQuitting();
    static void SetQuitting(bool quitting);
    /// Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();
    static void ResetForTesting();
};

}  // namespace engine

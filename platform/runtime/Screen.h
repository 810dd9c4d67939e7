#pragma once

#include "platform/runtime/Math.h"

namespace engine {

/// A rectangle of whole pixels on the render target, origin top-left (as SDL counts them).
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

/// The game view and its device settings. The game draws into a view of a fixed shape (the
/// portrait 1080 : 1920 by default) placed in the middle of the render target (a window or an
/// offscreen surface) as large as fits; the rest of the target shows bars. `width` and
/// `height` are the view's size in pixels: everything the game lays out or hits sees the view
/// as "the screen", whatever the target's shape. Headless runs use the reference size.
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

    /// Sets the view to exactly this size, filling a target of the same size (tests, and
    /// layouts that are checked on screens of other shapes).
    static void SetSize(int width, int height);
    /// The render backend's target size: the view is fitted into it with the view shape,
    /// centred, and bars take the rest. Sizes below 1 count as 1.
    static void SetTargetSize(int width, int height);
    /// The shape the view keeps inside a target (1080 : 1920 unless set).
    static void SetViewAspect(int width, int height);
    static int targetWidth();
    static int targetHeight();
    /// Where the view sits on the target.
    static PixelBox viewBox();
    /// The view fitted into a target of the given size with the view shape: as large as
    /// fits, centred, at least one pixel each way.
    static PixelBox FitView(int targetWidth, int targetHeight);
    /// A target point (pixels, origin top-left) in view pixels (origin bottom-left); points
    /// on the bars map outside 0..width × 0..height.
    static Vector2 TargetToView(Vector2 target);
    /// True when a view point lies on the view (edges included).
    static bool InView(Vector2 view);
    /// The nearest point of the view.
    static Vector2 ClampToView(Vector2 view);
    /// Counts changes of the view size; layout caches compare it.
    static unsigned generation();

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

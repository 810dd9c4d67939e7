/*
 * Holds the view geometry and the application's frame settings in one static state behind plain
 * getters and setters. SetSize and SetTargetSize both go through SetView, which keeps the view
 * size equal to its box and bumps the generation on a change. The coordinate helpers read that
 * box.
 */
#include "platform/runtime/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct ScreenState {
    int width = 1080;
    int height = 1920;
    int targetWidth = 1080;
    int targetHeight = 1920;
    PixelBox box{0, 0, 1080, 1920};
    int aspectWidth = 1080;
    int aspectHeight = 1920;
    int refresh = 60;
    int sleep = 0;
    int targetFps = -1;
    int vsync = 1;
    // Two independent flags: Quit sets only quitRequested, and SetQuitting sets only quitting.
    bool quitting = false;
    bool quitRequested = false;
};

// Built on first use, so static initialisers in other source files can already call the setters.
ScreenState& S() {
    static ScreenState state;
    return state;
}

// Bumped on every size change, never reset: a cache made before a reset stays stale.
unsigned g_generation = 1;

void SetView(int targetW, int targetH, PixelBox box) {
    ScreenState& s = S();
    // The target counts too. Going from 1080x1920 to 1200x1920 keeps the view at 1080x1920 but
    // moves box.x from 0 to 60, and the generation still rises.
    if (s.targetWidth == targetW && s.targetHeight == targetH && s.box == box && s.width == box.width &&
        s.height == box.height)
        return;
    s.targetWidth = targetW;
    s.targetHeight = targetH;
    s.box = box;
    s.width = box.width;
    s.height = box.height;
    ++g_generation;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
int Screen::refreshRate() { return S().refresh; }
int Screen::sleepTimeout() { return S().sleep; }
void Screen::SetSleepTimeout(int seconds) { S().sleep = seconds; }

void Screen::SetSize(int width, int height) {
    SetView(width, height, PixelBox{0, 0, width, height});
}

// With the default shape, a 1920x1080 target is wider than 0.5625, so w = lround(607.5) = 608 and
// the box is {656, 0, 608, 1080}. A 1080x2400 target gives h = 1920 and y = 240. The clamps keep
// rounding from exceeding the target or reaching zero.
PixelBox Screen::FitView(int targetWidth, int targetHeight) {
    const ScreenState& s = S();
    const int tw = std::max(1, targetWidth);
    const int th = std::max(1, targetHeight);
    const double aspect = static_cast<double>(s.aspectWidth) / static_cast<double>(s.aspectHeight);
    int w = tw;
    int h = th;
    if (static_cast<double>(tw) / static_cast<double>(th) > aspect) {
        w = std::clamp(static_cast<int>(std::lround(static_cast<double>(th) * aspect)), 1, tw);  // pillar-box
    } else {
        h = std::clamp(static_cast<int>(std::lround(static_cast<double>(tw) / aspect)), 1, th);  // letterbox
    }
    return {(tw - w) / 2, (th - h) / 2, w, h};
}

void Screen::SetTargetSize(int width, int height) {
    SetView(std::max(1, width), std::max(1, height), FitView(width, height));
}

void Screen::SetViewAspect(int width, int height) {
    // FitView divides by these values, so both must stay positive. A new shape reaches the view at
    // the next SetTargetSize.
    if (width <= 0 || height <= 0)
        return;
    S().aspectWidth = width;
    S().aspectHeight = height;
}

int Screen::targetWidth() { return S().targetWidth; }
int Screen::targetHeight() { return S().targetHeight; }
PixelBox Screen::viewBox() { return S().box; }
unsigned Screen::generation() { return g_generation; }

Vector2 Screen::TargetToView(Vector2 target) {
    const PixelBox& b = S().box;
    // Shifts by the box and flips y. With the box {0, 240, 1080, 1920}, target y 240 (the view's
    // top edge) becomes 1920 and target y 2160 becomes 0.
    return {target.x - static_cast<float>(b.x), static_cast<float>(b.y + b.height) - target.y};
}

bool Screen::InView(Vector2 view) {
    return view.x >= 0.0f && view.y >= 0.0f && view.x <= static_cast<float>(S().width) &&
           view.y <= static_cast<float>(S().height);
}

Vector2 Screen::ClampToView(Vector2 view) {
    return {std::clamp(view.x, 0.0f, static_cast<float>(S().width)),
            std::clamp(view.y, 0.0f, static_cast<float>(S().height))};
}

void Screen::SetRefreshRate(int hz) { S().refresh = hz; }

int Application::targetFrameRate() { return S().targetFps; }
void Application::SetTargetFrameRate(int fps) { S().targetFps = fps; }
int Application::vSyncCount() { return S().vsync; }
void Application::SetVSyncCount(int count) { S().vsync = count; }
bool Application::isQuitting() { return S().quitting; }
void Application::SetQuitting(bool quitting) { S().quitting = quitting; }
void Application::Quit() { S().quitRequested = true; }
bool Application::quitRequested() { return S().quitRequested; }
void Application::ClearQuitRequest() { S().quitRequested = false; }
void Application::ResetForTesting() {
    // Resets the Screen values as well, since both classes share this state.
    S() = ScreenState{};
    ++g_generation;
}

}  // namespace engine

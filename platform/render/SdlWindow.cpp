/*
 * Opens an SDL window with a renderer that suits the machine, and turns SDL's event queue into
 * calls on the engine's input, application and screen state. Opening starts the video subsystem
 * first, because the choice between accelerated and software drawing asks SDL which video driver
 * is running. The resulting object owns the window, the renderer and its hold on the subsystem.
 * The pixel size stored in Screen is shared state: it is set on opening and on size events, and
 * pointer positions are scaled by it before they reach Input.
 */
#include "platform/render/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <tuple>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"

namespace engine {
namespace {

constexpr const char* TAG = "[Render]";
constexpr double DESKTOP_SHARE = 0.9;

// Keys not listed give nullopt, and PollEvents then reports nothing for them. The back key of
// mobile devices acts as Escape.
std::optional<KeyCode> MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            return std::nullopt;
    }
}

// An unset variable matches nothing, not even an empty value; the comparison is exact and
// case-sensitive.
bool EnvIs(const char* name, std::string_view value) {
    const char* v = std::getenv(name);
    return v != nullptr && value == v;
}

// A GPU the accelerated renderers can use; without one they run on Mesa's software GL.
bool HasGpuDevice() {
    // With an error code, a missing /dev/dri gives an end iterator instead of an exception, so the
    // loop is skipped and the answer is false.
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec))
        return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card"))
            return true;
    }
    return false;
}

// The environment variable wins over detection, and a value other than these two falls through to
// it. The dummy and offscreen drivers have no real screen, so they take the software path whatever
// devices exist.
bool WantSoftware() {
    if (EnvIs("VELOURIN_RENDERER", "software"))
        return true;
    if (EnvIs("VELOURIN_RENDERER", "accelerated"))
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return true;
    return !HasGpuDevice();
}

// An accelerated renderer that turned out to be a software GL implementation.
bool IsSoftwareGl(SDL_Renderer* renderer) {
    // Only renderers whose name begins with "opengl" (opengles2 too) are asked further, since the
    // query below needs a GL context.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // Looking the function up at run time avoids linking against GL directly; a failed lookup ends
    // as "not software".
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(GL_RENDERER_NAME) : nullptr;
    if (name == nullptr)
        return false;
    const std::string_view n(reinterpret_cast<const char*>(name));
    return n.find("llvmpipe") != std::string_view::npos || n.find("softpipe") != std::string_view::npos ||
           n.find("Software Rasterizer") != std::string_view::npos;
}

SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
    // The framebuffer itself must not be a texture of an accelerated renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The driver is searched by name because its index depends on how SDL was built. If none
    // matches, -1 lets SDL pick one that supports the software flag.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr &&
            std::strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

// Judges by the environment alone, without connecting to anything. A variable set to an empty
// string counts as unset, while any named SDL driver counts as a display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0') || (driver != nullptr && *driver != '\0');
}

// Keeps the shape's proportions and fills 0.9 of the usable height, or of the width when that is
// the tighter limit. A 500x1000 shape on 1920x1000 gives 450x900. A 1600x900 shape on 1000x1000
// would be 1600 wide at height 900, so the width becomes 900 and the height 506. The lower bounds
// of 1 prevent a division by zero and an empty window.
std::pair<int, int> SdlWindow::FitToDesktop(int shapeWidth, int shapeHeight, int usableWidth, int usableHeight) {
    const double aspect = static_cast<double>(std::max(1, shapeWidth)) / static_cast<double>(std::max(1, shapeHeight));
    double h = static_cast<double>(usableHeight) * DESKTOP_SHARE;
    double w = h * aspect;
    if (w > static_cast<double>(usableWidth) * DESKTOP_SHARE) {
        w = static_cast<double>(usableWidth) * DESKTOP_SHARE;
        h = w / aspect;
    }
    return {std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h)))};
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height) {
    // SDL counts subsystem starts, so every later failure exit must undo this one with a matching
    // quit.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(TAG, std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Rect usable{};
    // With known bounds, the requested size serves only as a shape, and the window may come out
    // larger or smaller. Otherwise it is used as given.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        std::tie(width, height) = FitToDesktop(width, height, usable.w, usable.h);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Warning(TAG, std::string("cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* renderer = nullptr;
    bool software = WantSoftware();
    if (!software) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        // Forcing "accelerated" skips the software GL test. A rejected renderer is destroyed
        // before the next is made, because SDL allows one renderer per window.
        if (renderer != nullptr && !EnvIs("VELOURIN_RENDERER", "accelerated") && IsSoftwareGl(renderer)) {
            Log::Info(TAG, "the accelerated renderer is software GL: drawing into the framebuffer instead");
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        // Also true when creation failed, so the flag describes the renderer finally used and not
        // the first wish.
        software = renderer == nullptr;
    }
    if (renderer == nullptr)
        renderer = SoftwareRenderer(window);
    if (renderer == nullptr) {
        Log::Warning(TAG, std::string("cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it is unknown; Screen's value is then left alone.
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        Screen::SetRefreshRate(mode.refresh_rate);
    auto opened = std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer, software));
    // Screen needs the real pixel size before the first events are mapped.
    opened->SyncSize();
    return opened;
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer, bool software)
    : m_window(window), m_renderer(renderer), m_software(software) {}

// Releases in reverse order of creation. An SdlRenderer built on this renderer only borrows it, so
// it must not draw afterwards.
SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Prefers the renderer's size in pixels, which can exceed the window's size on high-density
// displays; window units are the fallback when that query fails or gives nothing usable.
void SdlWindow::SyncSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        SDL_GetWindowSize(m_window, &w, &h);
    Screen::SetTargetSize(w, h);
}

void SdlWindow::PollEvents() {
    SDL_Event e;
    // Window units to target pixels (they differ on high-density displays), then to the view.
    auto toView = [&](float x, float y) {
        // The window size is read for each position, so the scale follows a resize. With a window
        // 800 wide and a target 1600 wide, x = 100 becomes 200. A zero size falls back to a scale
        // of 1.
        int winW = 1, winH = 1;
        SDL_GetWindowSize(m_window, &winW, &winH);
        const float sx = winW > 0 ? static_cast<float>(Screen::targetWidth()) / static_cast<float>(winW) : 1.0f;
        const float sy = winH > 0 ? static_cast<float>(Screen::targetHeight()) / static_cast<float>(winH) : 1.0f;
        return Screen::TargetToView({x * sx, y * sy});
    };
    auto mouseAt = [&](int x, int y) { return toView(static_cast<float>(x), static_cast<float>(y)); };
    // The bars count as outside the game, so moving onto them looks the same as leaving the
    // window.
    auto hover = [](Vector2 p) {
        if (Screen::InView(p))
            Input::PushMousePosition(p);
        else
            Input::PushMouseLeft();
    };
    // Drains the whole queue; a quit request does not stop the events behind it from being
    // handled.
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    Engine::SendApplicationFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    Engine::SendApplicationFocus(false);
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    Engine::SendApplicationPause(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                    Engine::SendApplicationPause(false);
                if (e.window.event == SDL_WINDOWEVENT_LEAVE)
                    Input::PushMouseLeft();
                // One resize can raise both events; running SyncSize twice merely stores the same
                // size again.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    SyncSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also synthesize mouse events from touches. Skipping those keeps a tap
                // from arriving twice, as pointer 0 and as a finger.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    const Vector2 p = mouseAt(e.button.x, e.button.y);
                    hover(p);
                    // A press on the bars is not on the game.
                    if (Screen::InView(p)) {
                        // Remembers that the press began inside the view; moves and the release
                        // are passed on only while this is set, so Input gets no release without a
                        // press.
                        m_mouseDown = true;
                        Input::PushPointer(0, p, PointerAction::Down);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    const Vector2 p = mouseAt(e.motion.x, e.motion.y);
                    hover(p);
                    // A drag that leaves the view goes on at its nearest edge, even though hover
                    // reports the mouse as gone.
                    if (m_mouseDown)
                        Input::PushPointer(0, Screen::ClampToView(p), PointerAction::Move);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    const Vector2 p = mouseAt(e.button.x, e.button.y);
                    hover(p);
                    // The release is sent even over the bars, so that a press never stays stuck.
                    if (m_mouseDown) {
                        m_mouseDown = false;
                        Input::PushPointer(0, Screen::ClampToView(p), PointerAction::Up);
                    }
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                    const Vector2 p = mouseAt(e.wheel.mouseX, e.wheel.mouseY);
                    // Undoes a flipped scroll direction: a flipped preciseY of -1 becomes 1. The
                    // precise values keep fractions of a notch.
                    const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    const Vector2 notches{e.wheel.preciseX * flip, e.wheel.preciseY * flip};
                    if (Screen::InView(p))
                        Input::PushScroll(p, notches);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touch positions are fractions of the window, so they are first turned into
                // window units for toView: 0.5 in a window 800 wide is 400. Pointer ids start at
                // 1; finger 1005 gives 1 + 5 = 6.
                int winW = 1, winH = 1;
                SDL_GetWindowSize(m_window, &winW, &winH);
                Vector2 p = toView(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH));
                const PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                                        : e.type == SDL_FINGERUP ? PointerAction::Up
                                                                 : PointerAction::Move;
                if (a == PointerAction::Down && !Screen::InView(p))
                    break;  // the Input ignores the moves and release of a finger it never saw
                // Finger ids above the mouse's 0.
                Input::PushPointer(1 + static_cast<int>(e.tfinger.fingerId % 1000), Screen::ClampToView(p), a);
                break;
            }
            case SDL_TEXTINPUT:
                // Typed characters arrive here as text, apart from the key presses below.
                Input::PushText(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key gives a single press until it is released.
                if (e.key.repeat == 0) {
                    if (auto key = MapKey(e.key.keysym.sym))
                        Input::PushKey(*key, e.type == SDL_KEYDOWN);
                }
                break;
            default:
                break;
        }
    }
}

// SDL does not promise to keep the back buffer's content after this, so each frame has to be drawn
// in full.
void SdlWindow::Present() {
    SDL_RenderPresent(m_renderer);
}

}  // namespace engine

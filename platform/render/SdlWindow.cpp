#include "platform/render/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"

namespace engine {
namespace {

constexpr const char* TAG = "[Render]";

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

}  // namespace

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(TAG, std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Warning(TAG, std::string("cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        Log::Warning(TAG, std::string("cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        Screen::SetRefreshRate(mode.refresh_rate);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    Screen::SetSize(w, h);
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : m_window(window), m_renderer(renderer) {}

SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::PollEvents() {
    SDL_Event e;
    int outW = Screen::width(), outH = Screen::height();
    int winW = 1, winH = 1;
    SDL_GetWindowSize(m_window, &winW, &winH);
    float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
    float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1.0f;
    auto toScreen = [&](int x, int y) {
        return Vector2{static_cast<float>(x) * sx, static_cast<float>(outH) - static_cast<float>(y) * sy};
    };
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
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    SDL_GetRendererOutputSize(m_renderer, &w, &h);
                    Screen::SetSize(w, h);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    m_mouseDown = true;
                    Input::PushPointer(0, toScreen(e.button.x, e.button.y), PointerAction::Down);
                }
                break;
            case SDL_MOUSEMOTION:
                if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID) {
                    Input::PushPointer(0, toScreen(e.motion.x, e.motion.y), PointerAction::Move);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    m_mouseDown = false;
                    Input::PushPointer(0, toScreen(e.button.x, e.button.y), PointerAction::Up);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vector2 p{e.tfinger.x * static_cast<float>(outW),
                          (1.0f - e.tfinger.y) * static_cast<float>(outH)};
                PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                                  : e.type == SDL_FINGERUP ? PointerAction::Up
                                                           : PointerAction::Move;
                // Finger ids above the mouse's 0.
                Input::PushPointer(1 + static_cast<int>(e.tfinger.fingerId % 1000), p, a);
                break;
            }
            case SDL_TEXTINPUT:
                Input::PushText(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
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

void SdlWindow::Present() {
    SDL_RenderPresent(m_renderer);
}

}  // namespace engine

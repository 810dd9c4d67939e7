#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

/// A desktop window on SDL2: feeds window, mouse and key events to the engine and presents
/// each frame. The mouse acts as finger 0.
class SdlWindow {
public:
    /// Opens a window of the given size; null (with a log line) when no display is available.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Pumps SDL events into engine input and application notices.
    void PollEvents();
    /// Shows the frame drawn into renderer().
    void Present();
    SDL_Renderer* renderer() const { return m_renderer; }

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer);
    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    bool m_mouseDown = false;
};

/// True when a desktop display is reachable (DISPLAY or WAYLAND_DISPLAY is set).
bool HasDisplay();

}  // namespace engine

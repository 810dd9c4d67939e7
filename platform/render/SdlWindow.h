#pragma once

#include <memory>
#include <string>
#include <utility>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

/// A desktop window on SDL2: feeds window, mouse and key events to the engine and presents
/// each frame. The mouse acts as finger 0. The window can take any size: the game view
/// (engine::Screen) is boxed inside it, and pointer positions are mapped from the window to
/// the view through the same box — a press on the bars hits nothing, and a drag that leaves
/// the view is held at its edge.
///
/// With a graphics device the window draws through an accelerated renderer; without one (or
/// with VELOURIN_RENDERER=software, or on SDL's offscreen and dummy video drivers) it draws
/// with SDL's software renderer straight into the window's framebuffer, so no software GL
/// stack is loaded. VELOURIN_RENDERER=accelerated asks for the accelerated renderer anyway.
class SdlWindow {
public:
    /// Opens a window of the shape width : height, sized to fit the desktop (see FitToDesktop);
    /// exactly width × height when the desktop's size is unknown. Null (with a log line) when
    /// no display is available.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Pumps SDL events into engine input and application notices.
    void PollEvents();
    /// Shows the frame drawn into renderer().
    void Present();
    SDL_Renderer* renderer() const { return m_renderer; }
    SDL_Window* window() const { return m_window; }
    /// True when the window draws with the software renderer on its framebuffer.
    bool isSoftware() const { return m_software; }

    /// The window size for a shape on a desktop whose usable area is usableWidth ×
    /// usableHeight: the shape at 90 % of the usable height, or of the usable width when
    /// that is the tighter side.
    static std::pair<int, int> FitToDesktop(int shapeWidth, int shapeHeight, int usableWidth, int usableHeight);

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, bool software);
    void SyncSize();
    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    bool m_software;
    bool m_mouseDown = false;
};

/// True when a desktop display is reachable (DISPLAY or WAYLAND_DISPLAY is set), or when
/// SDL_VIDEODRIVER names a video driver to use instead.
bool HasDisplay();

}  // namespace engine

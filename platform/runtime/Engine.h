#pragma once

#include <functional>

namespace engine {

/// The frame loop. Each frame, in order: clock → window events and input → main-thread
/// queue and task timers → Start/Update → routines → LateUpdate → destroys and scene swaps
/// → render → end-of-frame routines → changed preferences written (PlayerPrefs::SaveIfDue).
class Engine {
public:
    /// Backend hooks: window events are polled before input is read; render draws the frame.
    struct Hooks {
        std::function<void()> pollEvents;
        std::function<void()> render;
    };

    /// Starts a fresh runtime (destroying anything left from a previous one): frame 0, the
    /// calling thread as the main thread. With firstScene >= 0 that scene is built at once.
    static void Boot(int firstScene = -1);
    static void SetHooks(Hooks hooks);
    /// Adds a service pump (HTTP completions, audio streaming) run every frame on the main
    /// thread, after the main-thread queue and task timers. Returns an id for RemovePump.
    static int AddPump(std::function<void()> pump);
    static void RemovePump(int id);
    /// Runs one frame.
    static void Step();
    /// Runs frames until Application::Quit() or `maxFrames` (< 0: no limit). When `pace` is
    /// set, frames are spaced by Application::targetFrameRate. Then shuts down.
    static void Run(int maxFrames, bool pace);
    /// The quit sequence: OnApplicationQuit, then every object is destroyed, then changed
    /// preferences are written.
    static void Shutdown();

    /// Window or device notices, forwarded to every active component. A pause or a loss of
    /// focus then writes changed preferences at once.
    static void SendApplicationPause(bool paused);
    static void SendApplicationFocus(bool focused);
};

}  // namespace engine

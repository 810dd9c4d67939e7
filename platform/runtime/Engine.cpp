/*
 * Drives the runtime from Boot through repeated Step calls to Shutdown, handing the work of each
 * frame to World, Time, Input and the queues in a fixed order. Hooks and pumps live in
 * function-local statics, so they can be set before Boot and are still there after it. World is
 * told the current phase before each group of callbacks runs.
 */
#include "platform/runtime/Engine.h"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/Input.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/TaskScheduler.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace engine {
namespace {

Engine::Hooks& CurrentHooks() {
    static Engine::Hooks hooks;
    return hooks;
}

struct Pumps {
    std::vector<std::pair<int, std::function<void()>>> list;
    int nextId = 0;
};

Pumps& CurrentPumps() {
    static Pumps pumps;
    return pumps;
}

}  // namespace

void Engine::Boot(int firstScene) {
    World& world = World::Get();
    // Leftovers of a previous runtime go as in a quit, so singletons are not re-created.
    Application::SetQuitting(true);
    world.DestroyAll();
    Time::Reset();
    Input::ResetForTesting();
    // Cleared only after the old objects are gone, and before the first scene is built.
    Application::SetQuitting(false);
    Application::ClearQuitRequest();
    MainThreadQueue::SetMainThread();
    if (firstScene >= 0)
        world.SwapScene(firstScene);
}

void Engine::SetHooks(Hooks hooks) {
    CurrentHooks() = std::move(hooks);
}

int Engine::AddPump(std::function<void()> pump) {
    Pumps& p = CurrentPumps();
    // The first id is 1 and ids are not reused, so removing an old id cannot hit a newer pump.
    p.list.emplace_back(++p.nextId, std::move(pump));
    return p.nextId;
}

void Engine::RemovePump(int id) {
    std::erase_if(CurrentPumps().list, [id](const auto& entry) { return entry.first == id; });
}

void Engine::Step() {
    World& world = World::Get();
    Time::BeginFrame();
    if (CurrentHooks().pollEvents)
        CurrentHooks().pollEvents();
    Input::BeginFrame();
    MainThreadQueue::Drain();
    TaskScheduler::Poll();
    // Working on the copy means a pump removed during this loop still runs this frame, and one
    // added first runs in the next.
    auto pumps = CurrentPumps().list;  // a pump may add or remove pumps
    for (auto& [id, pump] : pumps)
        pump();
    world.SetPhase(FramePhase::Update);
    world.RunStarts();
    world.RunUpdates();
    world.SetPhase(FramePhase::Routines);
    world.RunRoutines(false);
    world.SetPhase(FramePhase::LateUpdate);
    world.RunLateUpdates();
    world.SetPhase(FramePhase::Pending);
    // Applied before rendering, so the drawn frame already reflects destroyed objects and a
    // swapped scene.
    world.ApplyPending();
    world.SetPhase(FramePhase::Render);
    if (CurrentHooks().render)
        CurrentHooks().render();
    world.SetPhase(FramePhase::EndOfFrame);
    world.RunRoutines(true);
    world.SetPhase(FramePhase::Idle);
    PlayerPrefs::SaveIfDue();
}

void Engine::Run(int maxFrames, bool pace) {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    for (int frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
        // Checked between frames, so a quit requested inside Step lets that frame finish. With
        // maxFrames 0 only the shutdown runs.
        if (Application::quitRequested())
            break;
        Step();
        if (pace) {
            int fps = Application::targetFrameRate();
            if (fps <= 0)
                fps = 60;
            // The deadline moves by a fixed step (16,666,666 ns at 60 fps) instead of from the
            // wake-up time, so late wake-ups don't add up.
            next += std::chrono::nanoseconds(1'000'000'000LL / fps);
            auto now = clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else {
                next = now;  // late: don't try to catch up
            }
        }
    }
    Shutdown();
}

void Engine::Shutdown() {
    World& world = World::Get();
    Application::SetQuitting(true);
    world.BroadcastQuit();
    world.DestroyAll();
    // Comes last so that preferences changed by quit handlers or during destruction are written
    // too.
    PlayerPrefs::Flush();
}

void Engine::SendApplicationPause(bool paused) {
    // Components hear of the pause first, so what they save in response is part of the flush.
    World::Get().BroadcastPause(paused);
    if (paused)
        PlayerPrefs::Flush();  // a paused application may be ended without another frame
}
void Engine::SendApplicationFocus(bool focused) {
    World::Get().BroadcastFocus(focused);
    if (!focused)
        PlayerPrefs::Flush();
}

}  // namespace engine

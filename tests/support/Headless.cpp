/*
 * Gives each test a private, repeatable runtime: its own folder, captured log lines and a clock
 * that moves only when told to. HeadlessRuntime points process-wide state at these, clears
 * leftovers, then boots the engine; stepping moves the clock and runs frames, and destruction
 * undoes the setup. Because that state is shared by the whole process, two runtimes must not be
 * alive together.
 */
#include "tests/support/Headless.h"

#include <atomic>
#include <random>
#include <sstream>

#include "platform/net/HttpClient.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/TaskScheduler.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIEventSystem.h"

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    std::ostringstream name;
    // The process id separates parallel runs, the counter folders within one run, and the random
    // part leftovers under a reused id.
    name << "velourin-test-" << ::getpid() << "-" << counter++ << "-" << std::hex << rd();
    m_path = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, so a folder that can't be removed
    // is left behind.
    std::filesystem::remove_all(m_path, ec);
}

LogCapture::LogCapture() {
    // The sink holds this, so the object must stay in place until RemoveSink. The lock covers
    // lines logged from other threads.
    m_sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(level, std::string(line));
    });
}

LogCapture::~LogCapture() {
    engine::Log::RemoveSink(m_sink);
}

bool LogCapture::Contains(std::string_view text, engine::LogLevel level) const {
    return Count(text, level) > 0;
}

int LogCapture::Count(std::string_view text, engine::LogLevel level) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& [l, line] : m_lines) {
        // Counts lines, not occurrences: text found twice in one line adds 1.
        if (l >= level && line.find(text) != std::string::npos)
            ++n;
    }
    return n;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& [l, line] : m_lines)
        out.push_back(line);
    return out;
}

HeadlessRuntime::HeadlessRuntime(float fixedDelta) : HeadlessRuntime(fixedDelta, {}) {}

HeadlessRuntime::HeadlessRuntime(float fixedDelta, const std::filesystem::path& dataDir)
    : m_clock(std::make_shared<engine::ManualClock>()), m_delta(fixedDelta) {
    // Config goes to the temporary folder even when dataDir is given, so only data carries over
    // between launches.
    engine::Paths::SetDataDir(dataDir.empty() ? m_dataDir.path() / "data" : dataDir);
    engine::Paths::SetConfigDir(m_dataDir.path() / "config");
    engine::Time::SetClock(m_clock);
    engine::Engine::SetHooks({});
    engine::SceneManager::ClearBuildList();
    engine::Templates::ClearForTesting();
    engine::TaskScheduler::ResetForTesting();
    engine::MainThreadQueue::ResetForTesting();
    engine::PlayerPrefs::ResetForTesting();
    engine::SaveFileStore::ResetForTesting();
    engine::Tweens::ResetForTesting();
    engine::UIEventSystem::Install();
    m_httpPump = engine::Engine::AddPump([] { engine::net::HttpClient::PumpAll(); });
    // Boot comes last so that it starts with the paths, clock, cleared registries and pump in
    // place.
    engine::Engine::Boot();
}

HeadlessRuntime::~HeadlessRuntime() {
    // Shutdown runs first, while the clock, paths and stores it may use are still installed.
    engine::Engine::Shutdown();
    engine::UIEventSystem::Uninstall();
    engine::Engine::RemovePump(m_httpPump);
    engine::Tweens::ResetForTesting();
    // Timers first: dropping one may post its awaiter's resumption to the queue.
    engine::TaskScheduler::ResetForTesting();
    engine::MainThreadQueue::ResetForTesting();
    engine::SceneManager::ClearBuildList();
    engine::Templates::ClearForTesting();
    engine::Input::ResetForTesting();
    engine::Time::SetClock(nullptr);
    engine::Time::SetWallClock(nullptr);
    engine::Time::Reset();
    engine::Application::ResetForTesting();
    engine::PlayerPrefs::ResetForTesting();
    engine::SaveFileStore::ResetForTesting();
    engine::Paths::SetDataDir(engine::Paths::DefaultDataDir());
    engine::Paths::SetConfigDir(engine::Paths::DefaultConfigDir());
}

void HeadlessRuntime::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Time moves before the frame, so the frame sees the new time.
        m_clock->Advance(m_delta);
        engine::Engine::Step();
    }
}

void HeadlessRuntime::StepSeconds(double seconds) {
    // The small tolerance stops rounding from adding a frame. At a delta of 0.25, 1 second takes 4
    // frames and 0.6 takes 3. The delta must be positive or the loop never ends.
    double end = m_clock->Seconds() + seconds - 1e-9;
    while (m_clock->Seconds() < end)
        Step();
}

}  // namespace testsupport

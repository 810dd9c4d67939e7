#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"

namespace testsupport {

/// A fresh folder under the system temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// True when a line of at least `level` contains `text`.
    bool Contains(std::string_view text, engine::LogLevel level = engine::LogLevel::Info) const;
    int Count(std::string_view text, engine::LogLevel level = engine::LogLevel::Info) const;
    std::vector<std::string> Lines() const;

private:
    int m_sink = 0;
    mutable std::mutex m_mutex;
    std::vector<std::pair<engine::LogLevel, std::string>> m_lines;
};

/// Boots the runtime headless for one test: a temporary data folder, a manual clock that
/// advances by a fixed delta per frame, an empty build list and template registry; on
/// destruction it runs the quit sequence and restores the process-wide defaults.
class HeadlessRuntime {
public:
    explicit HeadlessRuntime(float fixedDelta = 1.0f / 60.0f);
    /// Runs on `dataDir` (kept afterwards) instead of a fresh folder: several runtimes in a
    /// row on one folder are several launches of the game on one device.
    HeadlessRuntime(float fixedDelta, const std::filesystem::path& dataDir);
    ~HeadlessRuntime();
    HeadlessRuntime(const HeadlessRuntime&) = delete;
    HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

    /// Advances the clock by the fixed delta and runs one frame, `frames` times.
    void Step(int frames = 1);
    /// Steps frames until `seconds` of real time have passed.
    void StepSeconds(double seconds);
    /// Steps until `done()` or `maxFrames`; returns whether done() became true.
    template <class F>
    bool StepUntil(F&& done, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    float fixedDelta() const { return m_delta; }
    void SetFixedDelta(float delta) { m_delta = delta; }
    engine::ManualClock& clock() { return *m_clock; }
    const std::filesystem::path& dataDir() const { return m_dataDir.path(); }

private:
    TempDir m_dataDir;
    std::shared_ptr<engine::ManualClock> m_clock;
    float m_delta;
    int m_httpPump = 0;
};

}  // namespace testsupport

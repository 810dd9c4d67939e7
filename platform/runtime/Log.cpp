/*
 * Sends each log line to stderr and then to the added sinks, all under one mutex, so lines from
 * several threads do not mix. The short forms end in Write, the tagged ones after Join has built
 * one string. The two switches are atomics and can be flipped without the lock.
 */
#include "platform/runtime/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    std::atomic<bool> enabled{true};
    std::atomic<bool> console{true};
};

// Built on first use, so code that runs during static initialization can log too.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::string Join(std::string_view tag, std::string_view message) {
    std::string line;
    // The extra 1 is for the space between tag and message.
    line.reserve(tag.size() + 1 + message.size());
    line.append(tag);
    line.push_back(' ');
    line.append(message);
    return line;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // Only Info is dropped here, before the lock is taken and before sinks see it.
    if (level == LogLevel::Info && !s.enabled.load()) {
        return;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.console.load()) {
        // A string_view need not end in a zero byte, so the length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    }
    // Sinks run while the mutex is held, so a sink must not call Write, AddSink or RemoveSink
    // itself.
    for (auto& [id, sink] : s.sinks) {
        sink(level, message);
    }
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, Join(tag, message)); }
void Log::Warning(std::string_view tag, std::string_view message) { Write(LogLevel::Warning, Join(tag, message)); }
void Log::Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, Join(tag, message)); }

void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::IsEnabled() { return State().enabled.load(); }
void Log::SetConsole(bool on) { State().console = on; }

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids count up and are not handed out again after a removal.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An unknown id matches nothing and is ignored.
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine

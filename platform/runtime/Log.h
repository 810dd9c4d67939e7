#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

/// Severity of one log line.
enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// The engine log. Lines go to stderr and to any added sinks. When the log is disabled
/// (the game switches it off at start), information lines are dropped; warnings and errors
/// are always written so faults in the field stay visible.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// Tagged forms: "tag message", the tag usually being "[Feature]".
    static void Info(std::string_view tag, std::string_view message);
    static void Warning(std::string_view tag, std::string_view message);
    static void Error(std::string_view tag, std::string_view message);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    /// Keeps stderr quiet (tests); sinks still receive lines.
    static void SetConsole(bool on);

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

/// Builds a message from streamable parts: engine::Concat("x=", 3).
template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

}  // namespace engine

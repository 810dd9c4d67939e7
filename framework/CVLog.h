#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/StringFormat.h"

namespace engine {
class GameObject;
}

/// Raised by CVLog::Assert when its condition is false.
class CVAssertException : public std::runtime_error {
public:
    explicit CVAssertException(const std::string& message) : std::runtime_error(message) {}
};

/// The framework's logging facade over engine::Log. Formats use numbered placeholders
/// ("{0}", "{1}", see engine::FormatIndexed). Information lines vanish once Initialize()
/// has switched the engine log off; warnings and errors are always written.
class CVLog {
public:
    /// The build's logging switch: off, so the engine log drops information lines after start-up.
    static constexpr bool LOG_ENABLED = false;

    /// Writes "[CVFramework] Logger enable: True|False", then applies LOG_ENABLED to the engine log.
    static void Initialize();

    static void Log(std::string_view message);
    /// Any value written as text: numbers, flags ("True"/"False"), named enumerations, streamables.
    template <class T>
    requires(!std::convertible_to<const T&, std::string_view>) static void Log(const T& message) {
        Log(std::string_view(engine::ToText(message)));
    }
    template <class... Args>
    requires(sizeof...(Args) > 0) static void Log(std::string_view format, const Args&... args) {
        Log(std::string_view(Fill(format, args...)));
    }

    /// "tag message".
    static void LogTag(std::string_view logTag, std::string_view message);
    template <class... Args>
    requires(sizeof...(Args) > 0) static void LogTag(std::string_view logTag, std::string_view format,
                                                     const Args&... args) {
        LogTag(logTag, Fill(format, args...));
    }

    static void LogWarning(std::string_view message);
    /// The context object's name is appended to the line.
    static void LogWarning(std::string_view message, const engine::GameObject* context);
    template <class... Args>
    static void LogWarning(const engine::GameObject* context, std::string_view format, const Args&... args) {
        LogWarning(std::string_view(Fill(format, args...)), context);
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        LogWarning(std::string_view(Fill(format, args...)));
    }

    /// A warning line only when `condition` is false.
    static void Warning(bool condition, std::string_view message);
    static void Warning(bool condition, std::string_view message, const engine::GameObject* context);
    template <class... Args>
    static void Warning(bool condition, const engine::GameObject* context, std::string_view format,
                        const Args&... args) {
        if (!condition)
            LogWarning(std::string_view(Fill(format, args...)), context);
    }

    static void LogError(std::string_view message);
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        LogError(std::string_view(Fill(format, args...)));
    }

    /// "tag message"; a null message writes the tag and an empty text.
    static void LogErrorTag(std::string_view logTag, std::string_view message);
    static void LogErrorTag(std::string_view logTag, const char* message);
    template <class... Args>
    requires(sizeof...(Args) > 0) static void LogErrorTag(std::string_view logTag, std::string_view format,
                                                          const Args&... args) {
        LogErrorTag(logTag, std::string_view(Fill(format, args...)));
    }

    /// Throws CVAssertException (with no message, the message, or the filled format) when
    /// `condition` is false.
    static void Assert(bool condition);
    static void Assert(bool condition, std::string_view message);
    template <class... Args>
    requires(sizeof...(Args) > 0) static void Assert(bool condition, std::string_view format,
                                                     const Args&... args) {
        if (!condition)
            Assert(false, std::string_view(Fill(format, args...)));
    }

private:
    // Fills the format; a malformed one still gives its text and adds a warning about it.
    template <class... Args>
    static std::string Fill(std::string_view format, const Args&... args) {
        const std::array<engine::FormatArg, sizeof...(Args)> packed{engine::FormatArg(args)...};
        bool wellFormed = true;
        std::string text =
            engine::FormatIndexedArgs(format, std::span<const engine::FormatArg>(packed), &wellFormed);
        if (!wellFormed)
            ReportBadFormat(format);
        return text;
    }
    static void ReportBadFormat(std::string_view format);
};

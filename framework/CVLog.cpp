/*
 * Passes log lines on to engine::Log and turns failed assertions into exceptions. The message and
 * tag functions forward directly, while the warnings that take a game object first add its name to
 * the text. Warning and Assert act only on a false condition, so callers state what should hold.
 */
#include "framework/CVLog.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace {

// A null context returns the message unchanged; "Missing" with an object named Player becomes
// "Missing (context: Player)".
std::string WithContext(std::string_view message, const engine::GameObject* context) {
    std::string line(message);
    if (context != nullptr) {
        line.append(" (context: ").append(context->name()).append(")");
    }
    return line;
}

}  // namespace

void CVLog::Initialize() {
    // Written before the switch is applied, since with LOG_ENABLED false the line would otherwise
    // be dropped.
    engine::Log::Info(std::string("[CVFramework] Logger enable: ") + (LOG_ENABLED ? "True" : "False"));
    engine::Log::SetEnabled(LOG_ENABLED);
}

void CVLog::Log(std::string_view message) {
    engine::Log::Info(message);
}

void CVLog::LogTag(std::string_view logTag, std::string_view message) {
    engine::Log::Info(logTag, message);
}

void CVLog::LogWarning(std::string_view message) {
    engine::Log::Warning(message);
}

void CVLog::LogWarning(std::string_view message, const engine::GameObject* context) {
    engine::Log::Warning(WithContext(message, context));
}

void CVLog::Warning(bool condition, std::string_view message) {
    if (!condition)
        LogWarning(message);
}

void CVLog::Warning(bool condition, std::string_view message, const engine::GameObject* context) {
    if (!condition)
        LogWarning(message, context);
}

void CVLog::LogError(std::string_view message) {
    engine::Log::Error(message);
}

void CVLog::LogErrorTag(std::string_view logTag, std::string_view message) {
    engine::Log::Error(logTag, message);
}

void CVLog::LogErrorTag(std::string_view logTag, const char* message) {
    // A string_view must not be built from a null pointer. The view argument also selects the
    // other overload, so this does not call itself.
    LogErrorTag(logTag, message == nullptr ? std::string_view() : std::string_view(message));
}

void CVLog::Assert(bool condition) {
    if (!condition)
        throw CVAssertException("");
}

void CVLog::Assert(bool condition, std::string_view message) {
    if (!condition)
        throw CVAssertException(std::string(message));
}

void CVLog::ReportBadFormat(std::string_view format) {
    engine::Log::Warning("[CVLog]", engine::Concat("Malformed format text: \"", format, "\""));
}

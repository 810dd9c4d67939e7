/*
 * Reads deployment settings from a JSON file and reports what went wrong in words a user can act
 * on. Read checks the path, loads the text, parses it and fills a settings record that starts out
 * with the defaults; each failure leaves through Failed. Load wraps Read for callers that just
 * need usable settings, turning problems into a log line at most.
 */
#include "app/settings/DeploymentSettings.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"

namespace {

constexpr const char* TAG = "[Settings]";

using Problem = DeploymentSettings::Problem;
using ReadResult = DeploymentSettings::ReadResult;

// The result's settings are left untouched, so a failed read still carries the complete defaults.
ReadResult Failed(const std::filesystem::path& file, Problem problem, const std::string& what) {
    ReadResult result;
    result.problem = problem;
    result.message = file.string() + ": " + what;
    return result;
}

/// "line L, column C" of a byte offset into `text` (nlohmann counts the offending byte from 1).
std::string PositionOf(const std::string& text, std::size_t byte) {
    const std::size_t end = byte == 0 ? 0 : std::min(byte - 1, text.size());
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

/// The parser's own account of the fault, without its error number and position.
std::string ParseDetail(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // The search for the colon starts at "column " so that an earlier ": " is not taken for the
    // end of the position. If there is no colon at all, the whole message is kept.
    const std::size_t column = what.find("column ");
    const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

CVGameConfigSceneData DeploymentSettings::DefaultGameConfig() {
    CVGameConfigSceneData data;
    data.FirstSongID = 1;
    data.APKVersionConfig = 1;
    return data;
}

DeploymentSettings::ReadResult DeploymentSettings::Read(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    // Tested before ec, because a missing file can set the error code too, and Load treats Missing
    // differently from Unreadable.
    if (status.type() == std::filesystem::file_type::not_found)
        return Failed(file, Problem::Missing, "no such file");
    if (ec)
        return Failed(file, Problem::Unreadable, "cannot be read (" + ec.message() + ")");
    // A folder would also fail the regular-file test below; testing it first gives it its own
    // problem value and message.
    if (status.type() == std::filesystem::file_type::directory)
        return Failed(file, Problem::IsFolder, "is a folder, not a settings file");
    if (status.type() != std::filesystem::file_type::regular)
        return Failed(file, Problem::Unreadable, "is not a regular file");

    std::string text;
    if (std::string why; !engine::files::ReadFile(file, text, why))
        return Failed(file, Problem::Unreadable, "cannot be read (" + why + ")");

    nlohmann::json document;
    try {
        // The parse_error handler has to stand before the one for nlohmann's base exception class,
        // which would otherwise catch syntax errors as well and lose their position.
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // A file of nothing but whitespace gets a plainer message than a position in an empty
        // text.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos)
            return Failed(file, Problem::InvalidJson, "is empty, not JSON settings");
        return Failed(file, Problem::InvalidJson,
                      "not valid JSON at " + PositionOf(text, e.byte) + " (" + ParseDetail(e) + ")");
    } catch (const nlohmann::json::exception&) {
        // A number beyond the double range: the records' reader keeps it as an infinity, which
        // its field then refuses with a warning, so only that setting takes its default.
        std::optional<nlohmann::json> wide = engine::ParseJson(text);
        if (!wide)
            return Failed(file, Problem::InvalidJson, "is not valid JSON");
        document = std::move(*wide);
    }
    // Valid JSON can still be an array, a number or null, which have no named settings to read.
    if (!document.is_object()) {
        return Failed(file, Problem::NotAnObject,
                      std::string("holds a JSON ") + document.type_name() + ", not an object of settings");
    }
    ReadResult result;
    // Fills the record in place, so keys absent from the document keep the defaults it was
    // constructed with. The file name goes along for the messages.
    engine::FromJson(document, result.settings, file.string());
    // The ad profile's values out of range are replaced here, each with a warning.
    engine::sdk::ads::SanitizeAdsStandInSettings(result.settings.Ads);
    return result;
}

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& file) {
    ReadResult read = Read(file);
    // A missing file is a normal case for the settings folder and stays silent; Read still reports
    // it to callers that named a file themselves.
    if (read.problem != Problem::None && read.problem != Problem::Missing)
        engine::Log::Warning(TAG, read.message + "; using the built-in defaults");
    // The explicit move is needed because returning a member of a local object would copy it.
    return std::move(read.settings);
}

#pragma once

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Time.h"

namespace engine::sdk {

/// An append-only file of JSON Lines in the data folder: one compact JSON object per line,
/// flushed after every line. The file is opened at the first line (in the data folder current
/// then). A failed open or write is logged once per file with the reason; the line is lost,
/// the caller goes on, and the next line tries again.
class JsonLinesFile {
public:
    JsonLinesFile(std::string fileName, std::string logTag);
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    /// Appends `line` as one line; false when it could not be written.
    bool Append(const nlohmann::ordered_json& line);
    /// Where the lines go: the data folder's file of that name (once opened, the path in use).
    std::filesystem::path Path() const;
    /// Lines lost to write failures so far.
    int FailedLines() const { return m_failedLines; }

    /// The current UTC time as ISO 8601 text with milliseconds ("2026-01-31T12:00:00.250Z").
    static std::string UtcTimestamp();

private:
    void Fail(std::string_view why);

    std::string m_fileName;
    std::string m_tag;
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    bool m_reported = false;
    int m_failedLines = 0;
};

// Header-only so that every SDK stand-in can keep such a file without a library of its own.


inline JsonLinesFile::JsonLinesFile(std::string fileName, std::string logTag)
    : m_fileName(std::move(fileName)), m_tag(std::move(logTag)) {}

inline JsonLinesFile::~JsonLinesFile() {
    if (m_file != nullptr)
        std::fclose(m_file);
}

inline std::filesystem::path JsonLinesFile::Path() const {
    return m_file != nullptr ? m_path : Paths::DataDir() / m_fileName;
}

inline void JsonLinesFile::Fail(std::string_view why) {
    ++m_failedLines;
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_reported)
        return;
    m_reported = true;
    Log::Error(m_tag, std::string("cannot write ") + m_path.string() + " (" + std::string(why) +
                          "); lines are dropped until a write succeeds");
}

inline bool JsonLinesFile::Append(const nlohmann::ordered_json& line) {
    if (m_file == nullptr) {
        m_path = Paths::DataDir() / m_fileName;
        std::error_code ec;
        std::filesystem::create_directories(m_path.parent_path(), ec);
        m_file = std::fopen(m_path.c_str(), "ab");
        if (m_file == nullptr) {
            Fail(std::strerror(errno));
            return false;
        }
    }
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text.push_back('\n');
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), m_file) == text.size();
    const bool flushed = written && std::fflush(m_file) == 0;
    if (!flushed) {
        Fail(errno != 0 ? std::strerror(errno) : "short write");
        return false;
    }
    return true;
}

inline std::string JsonLinesFile::UtcTimestamp() {
    const auto now = Time::UtcNow();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return text;
}

}  // namespace engine::sdk

#pragma once

// Shared set-up of the fuzz targets: a quiet log (VELOURIN_FUZZ_LOG=1 shows it), a private
// temporary folder for targets that read files, and Check() for the properties a target
// asserts beyond "no crash". A failed Check aborts, which libFuzzer reports as a crash and
// saves the input.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"

namespace fuzz {

/// Password of the save files in the corpus (make_seeds writes them, fuzz_save_store reads).
inline constexpr std::string_view TEST_SAVE_PASSWORD = "fuzz-test-password";

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty())
        std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void Check(bool ok, std::string_view what, std::string_view detail = {}) {
    if (!ok)
        Fail(what, detail);
}

/// Log lines to stderr only when VELOURIN_FUZZ_LOG is set; durable writes off (fsync only
/// slows the run, it changes nothing a parser sees). Call once from LLVMFuzzerInitialize.
inline void QuietProcess() {
    const char* log = std::getenv("VELOURIN_FUZZ_LOG");
    engine::Log::SetConsole(log != nullptr && *log != '\0' && *log != '0');
    engine::files::SetDurableWrites(false);
}

/// A folder of this process under $TMPDIR (else /tmp), removed at a normal exit. Every file a
/// target writes goes there.
inline const std::filesystem::path& TempDir() {
    struct Owned {
        std::filesystem::path path;
        Owned() {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                                  "/velourin-fuzz-XXXXXX";
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            if (::mkdtemp(buffer.data()) == nullptr)
                Fail("cannot create a temporary folder", pattern);
            path = buffer.data();
        }
        ~Owned() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Owned owned;
    return owned.path;
}

/// Empties `dir` (created when missing), so one input's files never meet the next input.
inline void ClearDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write a temporary file", file.string());
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    return engine::files::ReadFile(file).value_or(std::string());
}

/// Collects the warning and error lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        m_id = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info)
                m_lines.emplace_back(line);
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(m_lines);
        return out;
    }

private:
    int m_id = 0;
    std::vector<std::string> m_lines;
};

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace fuzz

/*
 * Gives each storage test a temporary data folder of its own and records what is logged while the
 * test runs. SetUp points Paths at the new folder before it resets the store, and TearDown undoes
 * this in turn and deletes the folder. The helpers read and write raw bytes beside the store, so
 * tests can plant damaged files and compare contents exactly. Recorded lines are shared with
 * whichever thread logs, so they are reached under m_linesMutex.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/storage/SaveFileStore.h"

namespace storage_test {

/// A fresh data folder per test, a clean store, and the log lines the test produced.
using namespace engine;

class SaveStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and m_dir is taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "velourin-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_previousDataDir = Paths::DataDir();
        Paths::SetDataDir(m_dir);
        SaveFileStore::ResetForTesting();
        Log::SetConsole(false);
        // The sink may be called from the threads a test starts, hence the lock. The view is
        // copied into a string because the line must outlive the call.
        m_sink = Log::AddSink([this](LogLevel level, std::string_view line) {
            std::lock_guard lock(m_linesMutex);
            m_lines.push_back({level, std::string(line)});
        });
    }

    void TearDown() override {
        // The sink's lambda holds this, so it has to be gone before the fixture's members are
        // destroyed.
        Log::RemoveSink(m_sink);
        Log::SetConsole(true);
        SaveFileStore::ResetForTesting();
        Paths::SetDataDir(m_previousDataDir);
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(m_dir, ec);
    }

    std::filesystem::path PathIn(std::string_view file) const { return m_dir / std::string(file); }

    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    /// Number of lines at `level` or above logged since the last ClearLog.
    int CountLogged(LogLevel level) {
        std::lock_guard lock(m_linesMutex);
        int n = 0;
        for (const auto& line : m_lines) {
            n += static_cast<int>(line.level) >= static_cast<int>(level) ? 1 : 0;
        }
        return n;
    }

    bool LogContains(std::string_view needle) {
        std::lock_guard lock(m_linesMutex);
        for (const auto& line : m_lines) {
            if (line.text.find(needle) != std::string::npos)
                return true;
        }
        return false;
    }

    void ClearLog() {
        std::lock_guard lock(m_linesMutex);
        m_lines.clear();
    }

    /// Names in the data folder, for checking what a call left behind.
    std::vector<std::string> ListDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    struct Line {
        LogLevel level;
        std::string text;
    };

    std::filesystem::path m_dir;
    std::filesystem::path m_previousDataDir;
    int m_sink = -1;
    std::mutex m_linesMutex;
    std::vector<Line> m_lines;
};

}  // namespace storage_test

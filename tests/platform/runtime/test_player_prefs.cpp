/*
 * Exercises the static PlayerPrefs store against a real file in a temporary folder and, in a
 * second fixture, inside a headless frame loop. The store's values outlive a single call, so the
 * tests separate memory from disk themselves: they set values, save, drop the memory with
 * ReloadForTesting or ResetForTesting, and read again. After ResetForTesting the first access
 * loads the file, so a test can plant its own prefs.json after SetUp and still see it loaded. The
 * autosave tests do not call Save; stepped frames and application notices do the writing.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Time.h"
#include "tests/support/Headless.h"

namespace {

using engine::LogLevel;
using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old folder has to be read before SetDataDir replaces it. The store is reset after
        // the switch, so nothing loaded from another folder stays in memory.
        m_previousData = engine::Paths::DataDir();
        engine::Paths::SetDataDir(m_dir.path());
        PlayerPrefs::ResetForTesting();
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        engine::Log::SetConsole(true);
        // The store is emptied while the data folder is still the temporary one, so no value of
        // this test is carried over to the folder restored next.
        PlayerPrefs::ResetForTesting();
        engine::Paths::SetDataDir(m_previousData);
    }

    std::filesystem::path PrefsFile() const { return m_dir.path() / "prefs.json"; }

    // Truncation replaces any earlier content, and binary mode keeps the bytes as given, so a test
    // can compare a moved copy with exactly the text it wrote.
    void WritePrefsFile(std::string_view text) {
        std::ofstream out(PrefsFile(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::vector<std::filesystem::path> AsideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            // rfind with position 0 matches a prefix only, so prefs.json itself and its
            // prefs.json.tmp files are not counted. Directory iteration has no fixed order, so an
            // index into the result is meaningful only when a single file is expected.
            if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0)
                found.push_back(entry.path());
        }
        return found;
    }

    testsupport::TempDir m_dir;
    std::filesystem::path m_previousData;
};

// The values sit at the edges of what a text format can lose: both int32 limits, a float with no
// exact decimal form, and 1e-38f, which is below the smallest normal float. The float comparisons
// are exact on purpose, so enough digits must be written to restore the same bits.
TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReload) {
    PlayerPrefs::SetInt("sound_status", 0);
    PlayerPrefs::SetInt("min", std::numeric_limits<int32_t>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int32_t>::max());
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetFloat("tiny", 1e-38f);
    PlayerPrefs::SetString("name", "Zoë \"quoted\" \\ ♪");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::ReloadForTesting();
    // The default of 1 differs from the stored 0, so a lost key cannot pass for a stored zero.
    EXPECT_EQ(PlayerPrefs::GetInt("sound_status", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1e-38f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë \"quoted\" \\ ♪");
    // An empty string is a stored value, not a missing key: HasKey is true and the default is not
    // used.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "fallback"), "");
}

// Set changes memory only. After the reload the saved 1 is back in place of the unsaved 2, and the
// key that was never saved is gone.
TEST_F(PlayerPrefsTest, UnsavedChangesDoNotReachTheFile) {
    PlayerPrefs::SetInt("kept", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("kept", 2);
    PlayerPrefs::SetInt("lost", 3);
    PlayerPrefs::ReloadForTesting();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("lost"));
}

TEST_F(PlayerPrefsTest, MissingKeysAndOtherTypesGiveTheDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("none", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("none", "x"), "x");
    EXPECT_FALSE(PlayerPrefs::HasKey("none"));

    PlayerPrefs::SetInt("k", 7);
    // Types are not converted on reading: the int 7 read as a float gives the default 2.5, not
    // 7.0, and read as a string gives "d", not "7".
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    // Setting another type replaces the value.
    PlayerPrefs::SetString("k", "seven");
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "seven");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTesting();
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "seven");
}

// Deleting a key that does not exist has no effect on the others. A deletion needs a Save like any
// other change to reach the file.
TEST_F(PlayerPrefsTest, DeletionsPersist) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("never-there");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTesting();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTesting();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string garbage = "{\"version\": 1, \"entries\": {\"a\": ";  // cut off mid-write
    WritePrefsFile(garbage);
    // The capture starts before the first read because that read is what loads the file and logs
    // the warning.
    testsupport::LogCapture log;

    EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
    EXPECT_TRUE(log.Contains("not readable as preferences", LogLevel::Warning));
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::files::ReadFile(aside[0]), garbage);
    EXPECT_FALSE(std::filesystem::exists(PrefsFile()));

    PlayerPrefs::SetInt("a", 9);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTesting();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 9);
    // The corrupt copy is still there after the store wrote a good file.
    EXPECT_EQ(engine::files::ReadFile(AsideFiles().at(0)), garbage);
}

// Some of these texts are valid JSON and still count as corrupt: the top level must be an object
// and its entries must be an object too. The loop moves five files aside in quick succession, so
// the chosen names must not collide; a reused name would leave fewer than five.
TEST_F(PlayerPrefsTest, WrongShapesCountAsCorrupt) {
    for (std::string_view text : {"[]", "42", "{\"entries\": []}", "{}", ""}) {
        SCOPED_TRACE(text);
        WritePrefsFile(text);
        PlayerPrefs::ReloadForTesting();
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_FALSE(std::filesystem::exists(PrefsFile()));
    }
    EXPECT_EQ(AsideFiles().size(), 5u);  // each one kept under its own name
}

// One bad entry does not cost the rest of the file. Of the seven entries two load and five are
// skipped with a warning each: a string for an int, 4294967296 which is above the int32 maximum,
// an unknown type, 3.5e38 which exceeds the largest float, and -1e400 which exceeds even a double.
// The copy set aside holds the full original text, bad entries included.
TEST_F(PlayerPrefsTest, BadEntriesAreSkippedAndTheOriginalIsKept) {
    const std::string text = R"({"version": 1, "entries": {
        "good": {"type": "int", "value": 4},
        "wrongType": {"type": "int", "value": "four"},
        "tooBig": {"type": "int", "value": 4294967296},
        "unknown": {"type": "colour", "value": 1},
        "beyondFloat": {"type": "float", "value": 3.5e38},
        "beyondDouble": {"type": "float", "value": -1e400},
        "name": {"type": "string", "value": "ok"}}})";
    WritePrefsFile(text);
    testsupport::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "ok");
    EXPECT_FALSE(PlayerPrefs::HasKey("wrongType"));
    EXPECT_FALSE(PlayerPrefs::HasKey("tooBig"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unknown"));
    EXPECT_EQ(PlayerPrefs::GetFloat("beyondFloat", 2.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("beyondDouble", 2.0f), 2.0f);
    EXPECT_EQ(log.Count("Skipped unreadable preference", LogLevel::Warning), 5);
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::files::ReadFile(aside[0]), text);
}

// JSON has no number literal for NaN or infinity, so the store must write them in some other form.
// NaN is checked with isnan because it never compares equal, not even to itself.
TEST_F(PlayerPrefsTest, NonFiniteFloatsRoundTrip) {
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTesting();
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(PlayerPrefsTest, FailedSaveReportsAndKeepsTheValuesInMemory) {
    // The data folder sits under a regular file, so the store cannot create it.
    std::filesystem::path blocker = m_dir.path() / "blocker";
    std::ofstream(blocker) << "file";
    engine::Paths::SetDataDir(blocker / "data");
    // The reset comes after the folder change so that the store starts again with the unusable
    // folder.
    PlayerPrefs::ResetForTesting();
    testsupport::LogCapture log;

    PlayerPrefs::SetInt("a", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains("Cannot save preferences", LogLevel::Error));
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PlayerPrefsTest, TemporariesOfKilledWritesAreRemovedAtLoad) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // A process that died mid-write, and one still running (our parent).
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    // The child leaves through _exit, which skips the exit handlers and stream buffers it
    // inherited from the test process.
    if (dead == 0)
        ::_exit(0);
    // Waiting reaps the child. Until then it would remain as a zombie whose process id still
    // exists and could look alive.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::filesystem::path deadTemp =
        m_dir.path() / ("prefs.json.tmp." + std::to_string(dead) + ".0.ab");
    const std::filesystem::path liveTemp =
        m_dir.path() / ("prefs.json.tmp." + std::to_string(::getppid()) + ".0.cd");
    // This leftover is complete, valid JSON with a = 2, so a load that wrongly picked it up would
    // return 2 instead of the saved 1. The process id in the name decides what is removed: the
    // dead child's file goes, the running parent's stays.
    std::ofstream(deadTemp) << R"({"version": 1, "entries": {"a": {"type": "int", "value": 2}}})";
    std::ofstream(liveTemp) << "partial";

    PlayerPrefs::ResetForTesting();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1) << "the file keeps the last completed write";
    EXPECT_FALSE(std::filesystem::exists(deadTemp));
    EXPECT_TRUE(std::filesystem::exists(liveTemp));
}

/// Preferences in a running frame loop, read back from the file as a killed process would.
class PlayerPrefsAutosaveTest : public ::testing::Test {
protected:
    // The hook installed by CountWrites captures this fixture, so it is cleared before the members
    // it writes to are destroyed.
    void TearDown() override { engine::files::SetBeforeRenameHookForTesting(nullptr); }

    /// The value stored in the file under `key`, as JSON; null when absent.
    static nlohmann::json Stored(const std::string& key) {
        // Reads the disk directly and bypasses the values PlayerPrefs holds in memory, so a
        // pending change does not show up here.
        auto text = engine::files::ReadFile(engine::Paths::DataDir() / PlayerPrefs::FileName());
        if (!text)
            return nullptr;
        // With exceptions turned off, unparsable text gives a discarded value, which is not an
        // object and so ends up as null below.
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].contains(key))
            return nullptr;
        return doc["entries"][key]["value"];
    }

    /// Records the real time of every preferences write.
    void CountWrites() {
        // The hook receives the path of the temporary file just before it is renamed. The name
        // filter leaves out files that are not preferences.
        engine::files::SetBeforeRenameHookForTesting([this](const std::filesystem::path& temp) {
            if (temp.filename().string().rfind("prefs.json.tmp.", 0) == 0)
                writes.push_back(engine::Time::realtimeSinceStartup());
        });
    }

    testsupport::HeadlessRuntime runtime;
    std::vector<double> writes;
};

TEST_F(PlayerPrefsAutosaveTest, ChangesReachTheFileAtTheEndOfTheirFrame) {
    runtime.Step();
    PlayerPrefs::SetInt("sound_status", 0);
    EXPECT_EQ(Stored("sound_status"), nullptr) << "nothing is written in the middle of a frame";
    runtime.Step();
    EXPECT_EQ(Stored("sound_status"), 0);
    PlayerPrefs::ResetForTesting();  // a killed process: only the file remains
    EXPECT_EQ(PlayerPrefs::GetInt("sound_status", 1), 0);
}

// Sixty changes in sixty frames lead to only four or five writes, each at least AUTOSAVE_INTERVAL
// after the one before. The small tolerance absorbs rounding in the subtracted times.
TEST_F(PlayerPrefsAutosaveTest, WritesAreCoalescedAndTheLastChangeStillLands) {
    CountWrites();
    for (int frame = 0; frame < 60; ++frame) {  // one second of changes in every frame
        PlayerPrefs::SetInt("volume", frame);
        runtime.Step();
    }
    ASSERT_GE(writes.size(), 4u);
    EXPECT_LE(writes.size(), 5u);
    for (std::size_t i = 1; i < writes.size(); ++i)
        EXPECT_GE(writes[i] - writes[i - 1], PlayerPrefs::AUTOSAVE_INTERVAL - 1e-6) << "write " << i;

    EXPECT_NE(Stored("volume"), 59) << "the last change waits for the interval";
    runtime.StepSeconds(PlayerPrefs::AUTOSAVE_INTERVAL + 0.05);
    EXPECT_EQ(Stored("volume"), 59);
    // Setting 59 over a stored 59 must not mark the store as changed, so the count stays the same
    // through another second of frames.
    const std::size_t written = writes.size();
    PlayerPrefs::SetInt("volume", 59);  // no change
    runtime.StepSeconds(1.0);
    EXPECT_EQ(writes.size(), written) << "nothing changed, nothing written";
}

TEST_F(PlayerPrefsAutosaveTest, PauseFocusLossAndQuitWriteAtOnce) {
    // Quit comes last because every case begins by stepping the runtime, and Shutdown ends it.
    const struct {
        const char* name;
        std::function<void()> notice;
    } cases[] = {
        {"pause", [] { engine::Engine::SendApplicationPause(true); }},
        {"focus lost", [] { engine::Engine::SendApplicationFocus(false); }},
        {"quit", [] { engine::Engine::Shutdown(); }},
    };
    int value = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Once the interval has passed, the first change is written at the next frame, which
        // starts a new interval; the second change then has to wait. In the first case 1 reaches
        // the file, 2 is held back, and the notice writes 2 without another frame.
        runtime.StepSeconds(PlayerPrefs::AUTOSAVE_INTERVAL + 0.05);  // the last write is old
        PlayerPrefs::SetInt("k", ++value);
        runtime.Step();
        ASSERT_EQ(Stored("k"), value);
        PlayerPrefs::SetInt("k", ++value);
        runtime.Step();
        ASSERT_EQ(Stored("k"), value - 1) << "a change within the interval waits";
        c.notice();
        EXPECT_EQ(Stored("k"), value);
    }
}

}  // namespace

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Typed key-value preferences (32-bit int, 32-bit float, text), kept in one file
/// "prefs.json" in Paths::DataDir(). The file is read on first use; temporaries left beside it
/// by a process killed mid-write are removed then. Every write replaces the file atomically.
/// Changes are written by Save() at once, and otherwise by the frame loop: at the end of the
/// frame in which they were made, at most once per AUTOSAVE_INTERVAL of real time (a change
/// made sooner waits for the first frame end after the interval), and at once when the
/// application is paused, loses focus or quits. A killed process so loses at most the changes
/// of its last quarter second. A key holds one value of one type: reading it as another type
/// gives the default. A file that cannot be read as preferences is moved aside under a dated
/// name (never deleted) and the store starts empty; an entry that cannot be read (a wrong
/// type, an integer beyond 32 bits, a number beyond the float range) is skipped with a
/// warning and the original file is kept beside the new one.
class PlayerPrefs {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    /// Removes every key; the file changes at the next Save().
    static void DeleteAll();

    /// Writes the store to its file; false (and an error line) when the write failed, in
    /// which case the previous file is untouched.
    static bool Save();

    /// Least real time between two writes made by the frame loop, in seconds.
    static constexpr double AUTOSAVE_INTERVAL = 0.25;
    /// Wait after a failed write made by the frame loop before it tries again, in seconds.
    static constexpr double AUTOSAVE_RETRY_INTERVAL = 2.0;

    /// Called by the frame loop at the end of every frame: writes pending changes when the
    /// last write (or failed attempt) is old enough by Time::realtimeSinceStartup().
    static void SaveIfDue();
    /// Writes pending changes now (pause, focus loss, quit). Does nothing, and reads no file,
    /// when the store was never used or nothing changed.
    static void Flush();

    /// The file the store reads and writes: DataDir()/prefs.json.
    static std::string FileName() { return "prefs.json"; }

    /// Drops the in-memory state and reads the file again at once (an app restart).
    static void ReloadForTesting();
    /// Drops the in-memory state; the next call reads the file of the data folder current then.
    static void ResetForTesting();
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Typed key-value preferences (32-bit int, 32-bit float, text), kept in one file
/// "prefs.json" in Paths::DataDir(). The file is read on first use; changes stay in memory
/// until Save(), which replaces the file atomically. A key holds one value of one type:
/// reading it as another type gives the default. A file that cannot be read as preferences
/// is moved aside under a dated name (never deleted) and the store starts empty.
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

    /// The file the store reads and writes: DataDir()/prefs.json.
    static std::string FileName() { return "prefs.json"; }

    /// Drops the in-memory state and reads the file again at once (an app restart).
    static void ReloadForTesting();
    /// Drops the in-memory state; the next call reads the file of the data folder current then.
    static void ResetForTesting();
};

}  // namespace engine

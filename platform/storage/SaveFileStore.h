#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/storage/SaveSettings.h"

namespace engine {

/// Outcome of SaveFileStore::Load.
enum class LoadStatus {
    Ok,
    MissingFile,           ///< no such save file
    MissingKey,            ///< the file is fine but holds no value under this key
    AuthenticationFailed,  ///< wrong password, or the encrypted bytes were altered
    BadFormat,  ///< not a save file: wrong magic or version, truncated, or not a JSON object of strings
    IoError,    ///< the file could not be read, or the name was refused
    /// The file needs the per-install secret and "<data dir>/.savekey" exists but cannot be used
    /// (malformed, not a regular file, unreadable). The file itself was not judged: it is not
    /// corrupt and must be left where it is; it opens again once the secret is restored.
    SecretUnavailable,
};

/// Result of SaveFileStore::Load; `value` is set only when `status` is Ok.
struct LoadResult {
    LoadStatus status = LoadStatus::IoError;
    std::string value;

    bool Ok() const { return status == LoadStatus::Ok; }
};

/// Readable name of a status for log lines and test output.
std::string_view ToString(LoadStatus status);

/// The save-file store: files of named string values under the save folder.
///
/// A file is a JSON object (name -> string) stored either in the clear or sealed by
/// SaveFileCodec (AES-256-GCM). Every write replaces the whole file atomically, so a crash
/// leaves the old file or the new one. A file that cannot be read, authenticated or parsed is
/// never overwritten: Save and DeleteKey fail and leave its bytes for the caller to move aside.
///
/// File names are plain names inside the save folder: empty names, absolute paths, "..", path
/// separators, NUL and names starting with '.' are refused.
///
/// The password comes from the settings, else from ConfigureDefaultPassword, else from a random
/// per-install secret kept in "<data dir>/.savekey" (owner-only) and created on first need.
/// Passwords and secrets are never logged. All calls are serialised by one mutex.
///
/// An existing secret that cannot be used (wrong length or characters, a folder, unreadable) is
/// never replaced. While it stays so, every call that needs it refuses without touching any file:
/// Load of an existing encrypted file gives LoadStatus::SecretUnavailable, and Save, DeleteKey and
/// DeleteFile return false. IsSecretAvailable() and SecretProblem() tell the game, so it can say
/// that saves are disabled until the secret is restored. How a caller should branch on Load:
///   - Ok: use the value. MissingFile / MissingKey: nothing saved yet.
///   - AuthenticationFailed / BadFormat: the file itself is damaged (or sealed by another
///     install); it may be moved aside as corrupt.
///   - SecretUnavailable: the file is probably intact; keep it, do not save over it this run.
///   - IoError: the file could not be read; keep it.
/// Settings that carry their own password, a configured password, and unencrypted files do not
/// need the secret and work as usual.
class SaveFileStore {
public:
    /// Sets `key` to `value` in `file`, creating the file when missing. False (with an error
    /// log line) when the name is refused, the existing file is unreadable, or the write fails.
    static bool Save(std::string_view key, std::string_view value, std::string_view file,
                     const SaveSettings& settings);

    /// Reads the value under `key` in `file`; bad files log a warning, missing ones do not.
    static LoadResult Load(std::string_view key, std::string_view file, const SaveSettings& settings);

    /// True when `file` opens cleanly and holds `key`.
    static bool KeyExists(std::string_view key, std::string_view file, const SaveSettings& settings);

    /// True when something exists under the file's path (readable or not).
    static bool FileExists(std::string_view file, const SaveSettings& settings);

    /// Removes `file`. True when it is gone afterwards (also when it never existed); false when
    /// the name is refused or removal fails.
    static bool DeleteFile(std::string_view file, const SaveSettings& settings);

    /// Removes `key` from `file`, rewriting the file. True when the key is absent afterwards
    /// (also when file or key never existed); false on a refused name, an unreadable file or a
    /// failed write.
    static bool DeleteKey(std::string_view key, std::string_view file, const SaveSettings& settings);

    /// Full path of `file` under the settings' folder; empty (with an error log) for a refused name.
    static std::filesystem::path PathOf(std::string_view file, const SaveSettings& settings);

    /// Sets the password used when the settings carry none (from the app's settings file).
    /// An empty password goes back to the per-install secret.
    static void ConfigureDefaultPassword(std::string password);

    /// False while the per-install secret of the data folder exists but cannot be used (see the
    /// class comment), which disables every encrypted save that relies on it. True when a
    /// password is configured, or the secret is loaded, readable, or not created yet. Looks at
    /// the secret file again each time it is not loaded, so a secret restored during the run is
    /// picked up by the next call. Never creates the secret.
    static bool IsSecretAvailable();

    /// Why the per-install secret cannot be used, as a sentence for a log line or a notice (it
    /// names the file, never its content); empty when IsSecretAvailable() is true.
    static std::string SecretProblem();

    /// Name of the per-install secret file in the data folder.
    static constexpr std::string_view SECRET_FILE_NAME = ".savekey";

    /// Forgets the configured password, the loaded secret and all cached keys.
    static void ResetForTesting();
};

}  // namespace engine

#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

/// Reads a whole file; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

/// Appends a whole file to `text`; false with the system's reason in `why` when it cannot be
/// opened or a read fails (a stream would report a failed read as the end of the file).
bool ReadFile(const std::filesystem::path& path, std::string& text, std::string& why);

/// Writes `data` so that readers see either the old file or the whole new one: a temporary
/// file in the same folder, fsync, rename over the target, fsync of the folder. Creates the
/// folder when missing. On failure the previous file is untouched, the temporary is removed,
/// and `error` (when given) says why.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                     std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);

/// Removes the temporaries that WriteFileAtomic left beside `path` when a process died before
/// its rename (the target still holds the previous file). Those of live processes are kept.
void RemoveStaleTemporaries(const std::filesystem::path& path);

/// Whether atomic writes fsync the file and its folder (on by default). Benchmarks that
/// measure the work around the write switch it off; the game never does.
void SetDurableWrites(bool durable);

/// Test hook: called after the temporary file is written and synced, before the rename.
/// A test can end the process there to simulate a write that is killed midway.
void SetBeforeRenameHookForTesting(std::function<void(const std::filesystem::path& temp)> hook);

}  // namespace engine::files

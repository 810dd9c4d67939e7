#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// How a save file is stored on disk.
enum class SaveEncryption {
    None,  ///< plain JSON (still written atomically)
    Aes,   ///< AES-256-GCM, key derived from the password
};

/// Settings a save file is written and read with. The defaults are what the game uses.
struct SaveSettings {
    SaveEncryption encryption = SaveEncryption::Aes;
    /// Empty: the store's own default password (configured, or the per-install secret).
    std::string password;
    /// Folder of the save files. Empty: engine::Paths::DataDir().
    std::filesystem::path directory;
};

}  // namespace engine

#pragma once

#include <filesystem>

namespace engine {

/// Where the game keeps its files. Set once at boot (or by a test harness).
class Paths {
public:
    /// Saves, preferences and downloads: $XDG_DATA_HOME/velourin by default.
    static const std::filesystem::path& DataDir();
    /// Settings files: $XDG_CONFIG_HOME/velourin by default.
    static const std::filesystem::path& ConfigDir();
    /// Built-in resources: $VELOURIN_ASSETS_DIR, else the assets folder of the source tree.
    static const std::filesystem::path& AssetsDir();

    static void SetDataDir(std::filesystem::path dir);
    static void SetConfigDir(std::filesystem::path dir);
    static void SetAssetsDir(std::filesystem::path dir);

    /// The platform defaults computed from the environment.
    static std::filesystem::path DefaultDataDir();
    static std::filesystem::path DefaultConfigDir();
    static std::filesystem::path DefaultAssetsDir();
};

}  // namespace engine

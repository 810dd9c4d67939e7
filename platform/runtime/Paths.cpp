/*
 * Works out the data, config and assets folders from the environment and remembers each on first
 * use. A folder set by hand replaces the remembered one, and later changes to the environment are
 * not noticed.
 */
#include "platform/runtime/Paths.h"

#include <cstdlib>
#include <optional>

namespace engine {
namespace {

std::filesystem::path FromXdg(const char* var, const char* fallback) {
    const char* xdg = std::getenv(var);
    // An empty variable counts as unset.
    if (xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "velourin";
    }
    const char* home = std::getenv("HOME");
    // Without HOME the path is relative to the working directory. With HOME=/home/u and the
    // fallback .config, the base is /home/u/.config.
    std::filesystem::path base = home != nullptr && *home != '\0' ? std::filesystem::path(home) : ".";
    return base / fallback / "velourin";
}

struct PathState {
    std::optional<std::filesystem::path> data, config, assets;
};

PathState& S() {
    static PathState state;
    return state;
}

}  // namespace

std::filesystem::path Paths::DefaultDataDir() { return FromXdg("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path Paths::DefaultConfigDir() { return FromXdg("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path Paths::DefaultAssetsDir() {
    const char* env = std::getenv("VELOURIN_ASSETS_DIR");
    if (env != nullptr && *env != '\0') {
        // Used as given, with no subfolder added.
        return env;
    }
    return VELOURIN_SOURCE_ASSETS_DIR;
}

const std::filesystem::path& Paths::DataDir() {
    if (!S().data) S().data = DefaultDataDir();
    return *S().data;
}
const std::filesystem::path& Paths::ConfigDir() {
    if (!S().config) S().config = DefaultConfigDir();
    return *S().config;
}
const std::filesystem::path& Paths::AssetsDir() {
    if (!S().assets) S().assets = DefaultAssetsDir();
    return *S().assets;
}

// Set before the first read, this also skips the default lookup.
void Paths::SetDataDir(std::filesystem::path dir) { S().data = std::move(dir); }
void Paths::SetConfigDir(std::filesystem::path dir) { S().config = std::move(dir); }
void Paths::SetAssetsDir(std::filesystem::path dir) { S().assets = std::move(dir); }

}  // namespace engine

#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "framework/CVGameConfig.h"
#include "platform/runtime/Record.h"

/// Deployment settings: what a build of the game is configured with. Read from a JSON file
/// (--config FILE, else settings.json in the settings folder); keys left out keep the
/// defaults below, which run fully offline.
struct DeploymentSettings {
    /// The values the first scene puts on the configuration component.
    CVGameConfigSceneData GameConfig = DefaultGameConfig();
    /// Password of the save files; empty: a random per-install secret kept beside the saves.
    std::string SaveFilePassword;

    static CVGameConfigSceneData DefaultGameConfig();
    /// Reads the file; a missing file gives the defaults, a malformed one the defaults with
    /// a log line.
    static DeploymentSettings Load(const std::filesystem::path& file);
};
ENGINE_RECORD(DeploymentSettings, GameConfig, SaveFilePassword)

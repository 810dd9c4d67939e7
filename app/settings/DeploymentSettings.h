#pragma once

#include <filesystem>
#include <string>

#include "framework/CVGameConfig.h"
#include "platform/runtime/Record.h"
#include "platform/sdk/ads/AdsStandIn.h"

/// Deployment settings: what a build of the game is configured with. Read from a JSON file
/// (--config FILE, else settings.json in the settings folder); keys left out keep the
/// defaults below, which run fully offline.
struct DeploymentSettings {
    /// The values the first scene puts on the configuration component.
    CVGameConfigSceneData GameConfig = DefaultGameConfig();
    /// Password of the save files; empty: a random per-install secret kept beside the saves.
    std::string SaveFilePassword;
    /// The ad profile of the ad SDK stand-ins ("none": nothing fills, "test": everything
    /// fills after a short delay), per-unit scripts and replacement ad unit ids.
    engine::sdk::ads::AdsStandInSettings Ads;

    static CVGameConfigSceneData DefaultGameConfig();

    /// What stood in the way of reading a settings file.
    enum class Problem { None, Missing, IsFolder, Unreadable, InvalidJson, NotAnObject };

    /// The outcome of reading a settings file: the settings (the defaults unless the file was
    /// read), and when it could not be read, what was wrong, in words that name the file.
    struct ReadResult;

    /// Reads the file. Fields of the wrong type keep their defaults with a log line each.
    static ReadResult Read(const std::filesystem::path& file);
    /// Reads the settings folder's own file: a missing file gives the defaults quietly, any
    /// other problem the defaults with a warning.
    static DeploymentSettings Load(const std::filesystem::path& file);
};
ENGINE_RECORD(DeploymentSettings, GameConfig, SaveFilePassword, Ads)

struct DeploymentSettings::ReadResult {
    DeploymentSettings settings;
    Problem problem = Problem::None;
    /// Empty when read; else, for example, "/home/me/s.json: not valid JSON at line 3,
    /// column 7 (...)" or "/home/me/s.json: no such file".
    std::string message;

    bool ok() const { return problem == Problem::None; }
};

#pragma once

#include <string>
#include <vector>

#include "framework/CVDebugDataModel.h"
#include "framework/SingletonMono.h"
#include "platform/runtime/Record.h"
#include "platform/storage/SaveSettings.h"

/// The values the first scene sets on the configuration component (they come from the
/// deployment settings file).
struct CVGameConfigSceneData {
    std::string C_Core_ForceUpdate_URL_Android;
    std::string C_Core_ForceUpdate_URL_IOS;
    /// First song of a new player; default of the last-played-song preference.
    int FirstSongID = 0;
    /// The app's catalogue version, compared with a catalogue's minimum supported version.
    int APKVersionConfig = 0;
    bool IsWaitRemoteConfigLoaded = true;
    float TimeWaitLoadRemoteConfig = 5.0f;
    bool IsDebugMode = false;
    CVDebugDataModel DebugConfig;
    /// Storage server base addresses, first one first.
    std::vector<std::string> URLStorages;
    std::vector<int> ListLTVDay{0, 3};
    std::vector<double> ListLTVCheckpoint{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    std::vector<int> D7_LevelStartCheckPoint{5, 10, 15, 20, 25, 30};
    std::vector<int> D7_AdsCheckPoint{5, 10, 15, 20, 25, 30, 40};
};
ENGINE_RECORD(CVGameConfigSceneData, C_Core_ForceUpdate_URL_Android, C_Core_ForceUpdate_URL_IOS, FirstSongID,
              APKVersionConfig, IsWaitRemoteConfigLoaded, TimeWaitLoadRemoteConfig, IsDebugMode, DebugConfig,
              URLStorages, ListLTVDay, ListLTVCheckpoint, D7_LevelStartCheckPoint, D7_AdsCheckPoint)

/// Scene-set configuration of the first scene: sets up the frame rate and screen when
/// created, switches debug mode off and holds the one set of save-file settings that every
/// save file of the game uses.
class CVGameConfig : public SingletonMono<CVGameConfig>, public CVGameConfigSceneData {
public:
    explicit CVGameConfig(CVGameConfigSceneData data = {}) : CVGameConfigSceneData(std::move(data)) {}

    /// Every save file is written and read with these settings under SAVE_KEY.
    static const engine::SaveSettings& SaveSetting();
    /// The save-file library's default value name.
    static constexpr const char* SAVE_KEY = "MyData";

    /// Vertical sync off; target frame rate = the screen's refresh rate when above 60, else 60.
    void FixFPSIssue();
    /// The screen never sleeps.
    void SetupScreen();
    /// Debug mode off, then the logger set-up.
    void SetupDebugMode();
    /// In debug mode only: reads "debug_data" into DebugConfig (a fresh record when missing
    /// or unreadable) and writes it back.
    void LoadCachedDebug();

    bool IsSkipAds() const { return IsDebugMode && DebugConfig.IsSkipAds; }
    bool IsFakeIAPPurchase() const { return DebugConfig.FakeIAPPurchase; }

protected:
    void Awake() override;
};

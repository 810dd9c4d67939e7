/*
 * Applies start-up settings when the configuration component wakes: frame rate, screen sleep,
 * logging, then debug switches. The order matters, because the debug mode flag and the logger are
 * settled before LoadCachedDebug tests the flag and may log a warning. The file access there
 * shares one settings object and one value name.
 */
#include "framework/CVGameConfig.h"

#include <algorithm>

#include "framework/CVLog.h"
#include "framework/GameDataFilePath.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"
#include "platform/storage/SaveFileStore.h"

namespace {
constexpr const char* TAG = "[CVGameConfig]";
}

const engine::SaveSettings& CVGameConfig::SaveSetting() {
    static const engine::SaveSettings settings{engine::SaveEncryption::Aes, {}, {}};
    return settings;
}

void CVGameConfig::Awake() {
    SingletonMono<CVGameConfig>::Awake();
    FixFPSIssue();
    SetupScreen();
    SetupDebugMode();
    LoadCachedDebug();
}

void CVGameConfig::FixFPSIssue() {
    engine::Application::SetVSyncCount(0);
    int refresh = engine::Screen::refreshRate();
    // A 120 Hz screen gives 120; a 50 Hz one gives 60.
    engine::Application::SetTargetFrameRate(refresh > 60 ? refresh : 60);
}

void CVGameConfig::SetupScreen() {
    engine::Screen::SetSleepTimeout(engine::Screen::NEVER_SLEEP);
}

void CVGameConfig::SetupDebugMode() {
    IsDebugMode = false;
    CVLog::Initialize();
}

void CVGameConfig::LoadCachedDebug() {
    if (!IsDebugMode)
        return;
    const std::string file(GameDataFilePath::DEBUG_DATA);
    if (engine::SaveFileStore::FileExists(file, SaveSetting())) {
        engine::LoadResult stored = engine::SaveFileStore::Load(SAVE_KEY, file, SaveSetting());
        // Parsed into a separate record so a failed parse cannot leave DebugConfig half filled.
        CVDebugDataModel loaded;
        if (stored.status == engine::LoadStatus::Ok &&
            engine::FromJsonText(stored.value, loaded, "debug_data")) {
            DebugConfig = loaded;
        } else {
            engine::Log::Warning(TAG, "debug_data could not be read; using default debug settings");
            DebugConfig = CVDebugDataModel{};
            engine::SaveFileStore::DeleteFile(file, SaveSetting());
        }
    } else {
        DebugConfig = CVDebugDataModel{};
    }
    // Reached on every path past the flag test, so defaults replace a missing or deleted file.
    engine::SaveFileStore::Save(SAVE_KEY, engine::ToJsonText(DebugConfig), file, SaveSetting());
}

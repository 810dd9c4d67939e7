#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/CVGameConfig.h"
#include "framework/SceneID.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Record.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/ProfileManager.h"
#include "tests/support/Headless.h"

namespace profiletest {

/// Registers the home (2) and play (3) scenes and makes home the active one, as the profile
/// sees it outside a run.
inline void EnterHomeScene() {
    engine::SceneManager::Register(2, "MenuHome", [] {});
    engine::SceneManager::Register(3, "MainGame", [] {});
    engine::World::Get().SwapScene(2);
}

/// Sets the wall clock by hand at 2026-05-10 12:00:00 (zone offset 0) and returns it.
inline std::shared_ptr<engine::ManualWallClock> FixWallClock() {
    auto wall = std::make_shared<engine::ManualWallClock>(
        std::chrono::sys_days{std::chrono::year{2026} / 5 / 10} + std::chrono::hours{12});
    engine::Time::SetWallClock(wall);
    return wall;
}

/// The value stored under the shared key in a save file, or nullopt when it cannot be read.
inline std::optional<std::string> SavedText(std::string_view file) {
    engine::LoadResult stored =
        engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, file, CVGameConfig::SaveSetting());
    if (!stored.Ok())
        return std::nullopt;
    return stored.value;
}

/// A record read back from a save file, or nullopt.
template <class T>
std::optional<T> SavedRecord(std::string_view file) {
    std::optional<std::string> text = SavedText(file);
    T record;
    if (!text || !engine::FromJsonText(*text, record))
        return std::nullopt;
    return record;
}

/// Stores `text` under the shared key, as the game would.
inline void WriteSaved(std::string_view file, std::string_view text) {
    engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, file, CVGameConfig::SaveSetting());
}

/// Writes raw bytes where the save file `file` lives.
inline void WriteRawSaveFile(std::string_view file, std::string_view bytes) {
    engine::files::WriteFileAtomic(engine::SaveFileStore::PathOf(file, CVGameConfig::SaveSetting()), bytes);
}

/// What an operation asked of the profile save.
enum class SaveRequest { None, Ordinary, Forced };

inline const char* ToString(SaveRequest kind) {
    switch (kind) {
        case SaveRequest::None:
            return "none";
        case SaveRequest::Ordinary:
            return "ordinary";
        case SaveRequest::Forced:
            return "forced";
    }
    return "?";
}

/// Runs `op` with the play scene active (build index 3 must be registered, the home scene 2
/// active before) and tells which save it requested: the play scene drops ordinary requests,
/// so only a forced one is written. Everything is flushed and the home scene restored after.
template <class Op>
SaveRequest SaveRequestOf(testsupport::HeadlessRuntime& runtime, ProfileManager& pm, Op&& op) {
    pm.FlushPendingSave();
    runtime.Step(13);
    engine::World::Get().SwapScene(SceneID::MainGame);
    runtime.Step();
    op();
    SaveRequest kind = SaveRequest::None;
    if (pm.HasUnsavedChanges()) {
        runtime.Step(13);
        kind = pm.HasUnsavedChanges() ? SaveRequest::Ordinary : SaveRequest::Forced;
    }
    engine::World::Get().SwapScene(SceneID::MenuHome);
    runtime.Step();
    pm.FlushPendingSave();
    return kind;
}

}  // namespace profiletest

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/CVGameConfig.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Record.h"
#include "platform/storage/SaveFileStore.h"

namespace profiletest {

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

}  // namespace profiletest

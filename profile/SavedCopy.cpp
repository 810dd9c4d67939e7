/*
 * Wraps the save-file store for text documents that can be fetched again, so that callers share
 * one key, one set of settings and one way of handling failures. Reading turns a failed load into
 * a logged nullopt, while writing checks why a save failed before it deletes anything.
 * StorageAddress stands apart and only joins two strings into an address.
 */
#include "profile/SavedCopy.h"

#include <utility>

#include "framework/CVGameConfig.h"
#include "platform/runtime/Log.h"
#include "platform/storage/SaveFileStore.h"

namespace savedcopy {

bool Exists(std::string_view file) {
    return engine::SaveFileStore::FileExists(file, CVGameConfig::SaveSetting());
}

std::optional<std::string> Read(std::string_view tag, std::string_view file, std::string_view what) {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    // Checked before loading so that a missing file, normal before the first fetch, does not log a
    // warning.
    if (!engine::SaveFileStore::FileExists(file, settings))
        return std::nullopt;
    engine::LoadResult stored = engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, file, settings);
    if (!stored.Ok()) {
        engine::Log::Warning(tag, engine::Concat("the saved ", what, " \"", file, "\" cannot be read (",
                                                 engine::ToString(stored.status), ")"));
        return std::nullopt;
    }
    return std::move(stored.value);
}

bool Delete(std::string_view file) {
    return engine::SaveFileStore::DeleteFile(file, CVGameConfig::SaveSetting());
}

bool Write(std::string_view tag, std::string_view file, std::string_view text, std::string_view what) {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    if (engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, file, settings))
        return true;
    // The failed save does not tell why it failed, so the copy on disk is loaded just for its
    // status.
    const engine::LoadStatus existing =
        engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, file, settings).status;
    // Ok, a missing file or a missing key means no unreadable copy stands in the way; deleting
    // would not help, and with Ok it would lose good data.
    const bool unreadable = existing != engine::LoadStatus::Ok &&
                            existing != engine::LoadStatus::MissingFile &&
                            existing != engine::LoadStatus::MissingKey;
    if (unreadable && engine::SaveFileStore::DeleteFile(file, settings) &&
        engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, file, settings)) {
        engine::Log::Warning(tag, engine::Concat("the saved ", what, " \"", file,
                                                 "\" could not be read and was replaced by the new one"));
        return true;
    }
    engine::Log::Error(tag, engine::Concat("the new ", what, " could not be saved as \"", file,
                                           "\"; the previous copy is kept"));
    return false;
}

std::string StorageAddress(std::string_view base, std::string_view file) {
    std::string url(base);
    // Drops one slash at most: "host/data/" and "a.json" give "host/data/a.json", and an empty
    // base gives "/a.json".
    if (!url.empty() && url.back() == '/')
        url.pop_back();
    url += '/';
    url += file;
    return url;
}

}  // namespace savedcopy

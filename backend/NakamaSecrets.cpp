/*
 * Wraps the save store for the session file and reduces its load results to three outcomes. A file
 * that proves damaged during a load is renamed on the way, so that the next save can start a fresh
 * one. The log lines name the key or the status, not the value.
 */
#include "backend/NakamaSecrets.h"

#include <filesystem>
#include <system_error>

#include "backend/Constants.h"
#include "framework/CVGameConfig.h"
#include "platform/runtime/Log.h"
#include "platform/storage/SaveFileStore.h"

namespace NakamaClient {
namespace {

constexpr std::string_view TAG = "[Nakama]";

/// A file that fails authentication or is not a save file cannot give its values back; it is
/// renamed (never deleted) so that a new one can be written beside it.
void MoveAside() {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    const std::filesystem::path path = engine::SaveFileStore::PathOf(Constants::SessionFile, settings);
    if (path.empty())
        return;
    std::filesystem::path aside = path;
    // += extends the file name itself, where /= would add a path component: session.dat would
    // become session.dat.corrupt.
    aside += ".corrupt";
    std::error_code ec;
    // The error_code overload reports failure without throwing; an earlier file of that name is
    // replaced.
    std::filesystem::rename(path, aside, ec);
    if (ec)
        engine::Log::Error(TAG, "the session file cannot be moved aside: " + ec.message());
    else
        engine::Log::Error(TAG, "the session file is damaged; it was moved to " + aside.filename().string());
}

}  // namespace

NakamaSecrets::Value NakamaSecrets::Load(std::string_view key) {
    engine::LoadResult stored = engine::SaveFileStore::Load(key, Constants::SessionFile, CVGameConfig::SaveSetting());
    switch (stored.status) {
        case engine::LoadStatus::Ok:
            return {Status::Ok, std::move(stored.value)};
        case engine::LoadStatus::MissingFile:
        case engine::LoadStatus::MissingKey:
            return {Status::Missing, {}};
        case engine::LoadStatus::AuthenticationFailed:
        case engine::LoadStatus::BadFormat:
            // The keys share this one file, so moving it drops the other stored values too.
            // Missing is returned even when the rename failed.
            MoveAside();
            return {Status::Missing, {}};
        // The stored values may still be intact here, so the file stays in place and callers can
        // tell this from an empty store.
        case engine::LoadStatus::IoError:
        case engine::LoadStatus::SecretUnavailable:
            break;
    }
    engine::Log::Error(TAG, std::string("the session file cannot be read: ") + std::string(engine::ToString(stored.status)));
    return {Status::Unavailable, {}};
}

bool NakamaSecrets::Save(std::string_view key, std::string_view value) {
    if (engine::SaveFileStore::Save(key, value, Constants::SessionFile, CVGameConfig::SaveSetting()))
        return true;
    engine::Log::Error(TAG, "the session file cannot be written (" + std::string(key) + ")");
    return false;
}

bool NakamaSecrets::Delete(std::string_view key) {
    return engine::SaveFileStore::DeleteKey(key, Constants::SessionFile, CVGameConfig::SaveSetting());
}

}  // namespace NakamaClient

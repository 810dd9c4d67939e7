/*
 * Connects ProfileStore to the engine: one class reads, writes and renames the profile's save
 * file, the other supplies the clock, the scene test and the write timer. Load translates the
 * engine's result into the statuses by which ProfileStore starts a new record, moves the file
 * aside or disables saving. A timer request starts a routine on the owning component, which calls
 * back into the store after the delay. The store must therefore be set on the host before a timer
 * can start.
 */
#include "profile/ProfileSaveFile.h"

#include <filesystem>
#include <system_error>

#include "framework/CVGameConfig.h"
#include "framework/SceneID.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SaveFileStore.h"

IProfileFile::ReadResult ProfileSaveFile::Load() {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    // The status starts as Unreadable, so a load result that no case below handles would leave the
    // file alone instead of passing for a missing profile.
    ReadResult result;
    if (!engine::SaveFileStore::FileExists(ProfileStore::FILE_NAME, settings)) {
        // Nothing to lose, but nothing could be saved either: say so now rather than at
        // every write.
        if (!engine::SaveFileStore::IsSecretAvailable()) {
            result.status = Status::SecretUnreadable;
            result.detail = engine::SaveFileStore::SecretProblem();
        } else {
            result.status = Status::Missing;
        }
        return result;
    }
    engine::LoadResult stored =
        engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, ProfileStore::FILE_NAME, settings);
    // The status name serves as the default log detail; the cases below clear it or put something
    // more telling in its place.
    result.detail = engine::ToString(stored.status);
    switch (stored.status) {
        case engine::LoadStatus::Ok:
            result.status = Status::Ok;
            result.text = std::move(stored.value);
            result.detail.clear();
            break;
        case engine::LoadStatus::MissingFile:
            result.status = Status::Missing;
            result.detail.clear();
            break;
        // The file opened but has no value under the save key. It counts as missing, with a detail
        // that ProfileStore logs in place of its usual "no saved profile".
        case engine::LoadStatus::MissingKey:
            result.status = Status::Missing;
            result.detail = "the profile save file holds no profile";
            break;
        case engine::LoadStatus::AuthenticationFailed:
        // Corrupt makes ProfileStore move the file aside, so it is kept for contents that were
        // rejected; an I/O error says nothing about the contents and leaves the file in place.
        case engine::LoadStatus::BadFormat:
            result.status = Status::Corrupt;
            break;
        case engine::LoadStatus::IoError:
            result.status = Status::Unreadable;
            break;
        case engine::LoadStatus::SecretUnavailable:
            result.status = Status::SecretUnreadable;
            result.detail = engine::SaveFileStore::SecretProblem();
            break;
    }
    return result;
}

bool ProfileSaveFile::Save(std::string_view text) {
    return engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, ProfileStore::FILE_NAME,
                                       CVGameConfig::SaveSetting());
}

std::optional<std::string> ProfileSaveFile::MoveAside(std::string_view name, std::string& error) {
    const std::filesystem::path original =
        engine::SaveFileStore::PathOf(ProfileStore::FILE_NAME, CVGameConfig::SaveSetting());
    if (original.empty()) {
        error = "no path for the save file";
        return std::nullopt;
    }
    const std::string baseName(name);
    std::filesystem::path target = original.parent_path() / baseName;
    std::error_code ec;
    // A rename can replace an existing file, so a taken name gets a suffix: with "x" and "x-1"
    // present, the target becomes "x-2".
    for (int n = 1; std::filesystem::exists(target, ec) && n < 1000; ++n)
        target = original.parent_path() / (baseName + "-" + std::to_string(n));
    // The call resets ec on success, so the test below judges the rename alone and not the
    // existence checks before it.
    std::filesystem::rename(original, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return target.filename().string();
}

float ProfileSaveHost::Now() const {
    return engine::Time::time();
}

bool ProfileSaveHost::IsPlaySceneActive() const {
    return engine::SceneManager::GetActiveScene().buildIndex == SceneID::MainGame;
}

engine::Routine ProfileSaveHost::WriteAfter(float delay) {
    co_await engine::WaitForSeconds(delay);
    // Cleared before the store is called, so a StopWriteTimer from here on doesn't try to stop a
    // routine already in its last step.
    m_timer = {};
    m_store->OnWriteTimer();
}

// False, for want of a store or of a running routine, makes ProfileStore::ScheduleWrite write at
// once.
bool ProfileSaveHost::StartWriteTimer(float delay) {
    if (m_store == nullptr)
        return false;
    m_timer = m_owner.StartRoutine(WriteAfter(delay));
    return static_cast<bool>(m_timer);
}

// Dropping the handle makes a second call do nothing.
void ProfileSaveHost::StopWriteTimer() {
    if (m_timer)
        m_owner.StopRoutine(m_timer);
    m_timer = {};
}

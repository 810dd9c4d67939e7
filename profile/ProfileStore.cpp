/*
 * Loads the player's record and writes it back as one document, limiting how often the file is
 * written. A request either starts the write timer or just marks the record as changed; the timer
 * and Flush both end in Write, which serialises the record as it is at that moment. Two flags
 * carry the state between calls: one for a running timer, one for changes that no write has stored
 * yet. A load that could endanger an existing file turns saving off, and Write then refuses.
 */
#include "profile/ProfileStore.h"

#include <cstdio>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Log.h"

namespace {
constexpr const char* TAG = "[ProfileManager]";
}  // namespace

bool ProfileStore::Load() {
    std::lock_guard lock(m_mutex);
    IProfileFile::ReadResult stored = m_file.Load();
    // Only Ok goes on to parsing; the other statuses return with the record untouched. Saving
    // stays possible after Missing, and after Corrupt if the file could be moved.
    switch (stored.status) {
        case IProfileFile::Status::Ok:
            break;
        case IProfileFile::Status::Missing:
            engine::Log::Info(TAG, engine::Concat(stored.detail.empty() ? "no saved profile" : stored.detail,
                                                  "; starting a new one"));
            return false;
        case IProfileFile::Status::Corrupt:
            SetAside(stored.detail);
            return false;
        case IProfileFile::Status::SecretUnreadable:
            engine::Log::Error(
                TAG,
                engine::Concat(
                    "saving is disabled for this run: ",
                    stored.detail.empty() ? std::string("the save secret cannot be read") : stored.detail,
                    "; the saved profile is left as it is until the save key file is restored"));
            DisableSaving(SECRET_UNREADABLE_REASON);
            return false;
        case IProfileFile::Status::Unreadable:
            engine::Log::Error(TAG, engine::Concat("the saved profile cannot be read (", stored.detail,
                                                   "); it is left untouched and nothing is saved this run"));
            DisableSaving(FILE_UNREADABLE_REASON);
            return false;
    }
    // An empty document has nothing worth keeping, so it isn't set aside and the next write
    // replaces it.
    if (stored.text.empty()) {
        engine::Log::Warning(TAG, "the saved profile is empty; starting a new one");
        return false;
    }
    // Parsed into a local first, so a document that fails halfway can't leave the caller's record
    // partly overwritten.
    UserDataModel loaded;
    if (!engine::FromJsonText(stored.text, loaded, FILE_NAME)) {
        SetAside("not a profile document");
        return false;
    }
    m_record = std::move(loaded);
    return true;
}

void ProfileStore::SetAside(std::string_view reason) {
    const engine::DateTime now = engine::DateTime::Now();
    char stamp[32];
    // Zero-padded from year to second, so the copies sort by age when sorted by name. The 15
    // characters and the terminator fit the buffer.
    std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second());
    std::string error;
    const std::optional<std::string> kept =
        m_file.MoveAside(engine::Concat(FILE_NAME, ".corrupt-", stamp), error);
    if (!kept) {
        engine::Log::Error(TAG, engine::Concat("the saved profile cannot be read (", reason,
                                               ") and could not be moved aside (", error,
                                               "); playing on a new profile that is not saved"));
        // The file is still under its own name, and the next write would replace it.
        DisableSaving(FILE_UNREADABLE_REASON);
        return;
    }
    engine::Log::Warning(TAG, engine::Concat("the saved profile cannot be read (", reason, "); kept it as \"",
                                             *kept, "\" and started a new profile"));
}

// Nothing in this class turns saving back on, so this lasts as long as the store does.
void ProfileStore::DisableSaving(std::string_view reason) {
    m_isSavingDisabled = true;
    m_savingDisabledReason = reason;
}

// A request accepted at 10.00 s sets the write for 10.20. One at 10.15 is only marked, and its
// change still goes out at 10.20 because the record is read then.
void ProfileStore::RequestSave(bool forced) {
    std::lock_guard lock(m_mutex);
    if (!forced && m_host.IsPlaySceneActive()) {
        m_hasUnsavedChanges = true;
        return;
    }
    const float now = m_host.Now();
    // The flag is needed because the last time starts at 0: without it, a first request at 0.1 s
    // of game time would count as too early.
    if (m_hasAcceptedSave && now - m_lastTimeSave < SAVE_INTERVAL) {
        // Accepted at 10.00, flushed at 10.05, requested again at 10.15: no timer is waiting, so
        // one starts for 10.00 + 0.20 - 10.15 = 0.05 s.
        m_hasUnsavedChanges = true;
        // Normally the waiting write carries this change. When there is none (it was
        // flushed early), write when the interval of the last accepted request ends.
        if (!m_isWritePending)
            ScheduleWrite(m_lastTimeSave + SAVE_INTERVAL - now);
        return;
    }
    m_hasAcceptedSave = true;
    m_lastTimeSave = now;
    // The interval can be over while the timer hasn't fired yet; a second timer would write the
    // same record twice.
    if (m_isWritePending)
        return;  // the waiting write will carry this change
    ScheduleWrite(SAVE_INTERVAL);
}

void ProfileStore::ScheduleWrite(float delay) {
    m_isWritePending = true;
    if (!m_host.StartWriteTimer(delay)) {
        // No timer can run (an inactive component): write at once rather than lose it.
        m_isWritePending = false;
        Write();
    }
}

// The flag is cleared first, so from here Write alone decides whether a change still counts as
// unsaved.
void ProfileStore::OnWriteTimer() {
    m_isWritePending = false;
    Write();
}

// Having nothing to write counts as success. The waiting timer is stopped because this write
// carries its change, and the time of the last accepted request stays, so the interval goes on as
// before.
bool ProfileStore::Flush() {
    if (!HasUnsavedChanges())
        return true;
    if (m_isWritePending)
        m_host.StopWriteTimer();
    m_isWritePending = false;
    return Write();
}

// Both callers that follow a timer have cleared the pending flag by now, so every failure path
// sets the unsaved flag; otherwise a later Flush would find nothing to do.
bool ProfileStore::Write() {
    if (m_isSavingDisabled) {
        m_hasUnsavedChanges = true;
        return false;
    }
    const std::string text = engine::ToJsonText(m_record);
    // An empty text means the conversion failed, and saving it would replace a good profile with
    // nothing.
    if (text.empty()) {
        m_hasUnsavedChanges = true;
        engine::Log::Error(TAG, "the profile could not be turned into its document; nothing was written");
        return false;
    }
    if (!m_file.Save(text)) {
        m_hasUnsavedChanges = true;
        engine::Log::Error(TAG,
                           "the profile could not be saved; the previous save is kept and will be replaced "
                           "by the next save");
        return false;
    }
    // Cleared only after the file has accepted the text.
    m_hasUnsavedChanges = false;
    return true;
}

#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "profile/UserDataModel.h"

/// The file that holds the profile document, as the profile store sees it.
class IProfileFile {
public:
    enum class Status {
        Ok,                ///< `text` is the stored document text
        Missing,           ///< no file, or a file that holds no profile
        Corrupt,           ///< the file fails authentication or is not a save file
        SecretUnreadable,  ///< the per-install secret that opens the file cannot be read
        Unreadable,        ///< the file (or something in its place) cannot be read
    };
    struct ReadResult {
        Status status = Status::Unreadable;
        std::string text;
        /// What went wrong, for the log.
        std::string detail;
    };

    virtual ~IProfileFile() = default;
    virtual ReadResult Load() = 0;
    /// Stores the document text; false when the write failed (the previous file is kept).
    virtual bool Save(std::string_view text) = 0;
    /// Renames the file to `name` in its folder, or to `name` + "-1", "-2", ... when that is
    /// taken. The name used, or nullopt with `error` set when the file could not be moved.
    virtual std::optional<std::string> MoveAside(std::string_view name, std::string& error) = 0;
};

/// Loads the player's record from its file and writes it back under the save rules:
///
/// - A request is accepted at most once per SAVE_INTERVAL of game time, and the write runs
///   SAVE_INTERVAL after the accepted request with the record as it is then, so changes whose
///   requests were dropped in between go out with that write (or, when that write already went
///   out early, with one at the end of the interval). The first request is always accepted.
/// - Ordinary requests are dropped while the play scene is active, forced ones are not; a
///   dropped change goes out with the next accepted write or the next flush.
/// - A failed write keeps the previous file; the change stays pending and goes out with the
///   next accepted request or flush.
/// - A file that fails authentication or holds no profile document is moved aside as
///   "user_data.corrupt-YYYYMMDD-HHMMSS" and a new record starts. A file that cannot be read,
///   or cannot be opened because the save secret is unreadable, is left exactly as it is and
///   saving is disabled for the run: the store never replaces what it could not read.
class ProfileStore {
public:
    /// Shortest game time between two accepted save requests, and the delay of each write.
    static constexpr float SAVE_INTERVAL = 0.2f;
    /// Name of the profile's save file, and the stem of its set-aside copies.
    static constexpr std::string_view FILE_NAME = "user_data";
    /// What the player is told when the save secret cannot be read.
    static constexpr std::string_view SECRET_UNREADABLE_REASON =
        "Saves are disabled until the save key file (.savekey) in the data folder is restored.";
    /// What the player is told when the saved profile cannot be read at all.
    static constexpr std::string_view FILE_UNREADABLE_REASON =
        "Your saved progress could not be read, so progress is not saved this time.";

    /// What the store needs of the game around it.
    class Host {
    public:
        virtual ~Host() = default;
        /// Game time in seconds.
        virtual float Now() const = 0;
        /// True while the play scene is active (ordinary requests are dropped then).
        virtual bool IsPlaySceneActive() const = 0;
        /// Calls OnWriteTimer on the store `delay` seconds of game time from now; false when no
        /// timer can run (the store then writes at once).
        virtual bool StartWriteTimer(float delay) = 0;
        virtual void StopWriteTimer() = 0;
    };

    /// `record` is read at each write; `file` and `host` outlive the store.
    ProfileStore(UserDataModel& record, IProfileFile& file, Host& host)
        : m_record(record), m_file(file), m_host(host) {}

    /// Reads the file into the record. False when there is no usable profile (missing, set
    /// aside, or unreadable): the record is left as it was and the caller starts a new one.
    bool Load();
    /// One save request (see the class comment).
    void RequestSave(bool forced);
    /// The write timer fired.
    void OnWriteTimer();
    /// Writes a pending or dropped change now, outside the throttle. False when the write
    /// failed or saving is disabled (the change stays pending).
    bool Flush();

    /// True while a change has not reached the file (a write waiting, a request dropped, a
    /// failed write, or saving disabled).
    bool HasUnsavedChanges() const { return m_hasUnsavedChanges || m_isWritePending; }
    bool IsSavingDisabled() const { return m_isSavingDisabled; }
    /// Why saving is disabled, in words for the player; empty while it is not.
    const std::string& SavingDisabledReason() const { return m_savingDisabledReason; }

private:
    void ScheduleWrite(float delay);
    bool Write();
    /// Moves the unreadable file aside; when that fails, disables saving instead.
    void SetAside(std::string_view reason);
    void DisableSaving(std::string_view reason);

    UserDataModel& m_record;
    IProfileFile& m_file;
    Host& m_host;
    /// Held while loading and while a request is judged (the record belongs to the main
    /// thread; the lock keeps a load and a request from interleaving).
    std::recursive_mutex m_mutex;
    /// Game time of the last accepted save request.
    float m_lastTimeSave = 0.0f;
    bool m_hasAcceptedSave = false;
    bool m_isWritePending = false;
    bool m_hasUnsavedChanges = false;
    bool m_isSavingDisabled = false;
    std::string m_savingDisabledReason;
};

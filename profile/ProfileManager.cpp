#include "profile/ProfileManager.h"

#include "profile/UserProfileDatabase.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "framework/CVEventID.h"
#include "framework/CVGameConfig.h"
#include "framework/SceneID.h"
#include "framework/VelourinEventID.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SaveFileStore.h"

namespace {
constexpr const char* TAG = "[ProfileManager]";

MuiscSongDataModel* FindMusicEntry(std::vector<MuiscSongDataModel>& list, int songID) {
    for (MuiscSongDataModel& entry : list) {
        if (entry.SongID == songID)
            return &entry;
    }
    return nullptr;
}

const MuiscSongDataModel* FindMusicEntry(const std::vector<MuiscSongDataModel>& list, int songID) {
    for (const MuiscSongDataModel& entry : list) {
        if (entry.SongID == songID)
            return &entry;
    }
    return nullptr;
}
}  // namespace

void ProfileManager::Initialize() {
    if (m_isInit)
        return;
    m_isInit = true;
    LoadUserData();
    std::vector<std::pair<std::string, std::string>> properties;
    properties.emplace_back("retent_type", std::to_string(CountDayPlayGame()));
    properties.emplace_back("days_played", std::to_string(CountRealDayPlayedGame()));
    properties.emplace_back("level", std::to_string(Level()));
    if (Hooks.SetUserProperties)
        Hooks.SetUserProperties(properties);
    EventDispatcherExtension::PostEvent(this, CVEventID::AdsStatusChange);
    if (isActiveAndEnabled())
        RegisterListeners();
}

void ProfileManager::LoadUserData() {
    std::lock_guard lock(s_lockSaveData);
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    if (!engine::SaveFileStore::FileExists(USER_DATA_FILE, settings)) {
        engine::Log::Info(TAG, "no saved profile; starting a new one");
        CreateNewUserData();
        return;
    }
    engine::LoadResult stored = engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, USER_DATA_FILE, settings);
    switch (stored.status) {
        case engine::LoadStatus::Ok:
            break;
        case engine::LoadStatus::MissingFile:
            engine::Log::Info(TAG, "no saved profile; starting a new one");
            CreateNewUserData();
            return;
        case engine::LoadStatus::MissingKey:
            engine::Log::Warning(TAG, "the profile save file holds no profile; starting a new one");
            CreateNewUserData();
            return;
        default:
            BackupCorruptFile(engine::ToString(stored.status));
            CreateNewUserData();
            return;
    }
    if (stored.value.empty()) {
        engine::Log::Warning(TAG, "the saved profile is empty; starting a new one");
        CreateNewUserData();
        return;
    }
    UserDataModel loaded;
    if (!engine::FromJsonText(stored.value, loaded, USER_DATA_FILE)) {
        BackupCorruptFile("not a profile document");
        CreateNewUserData();
        return;
    }
    UserData = std::move(loaded);
}

void ProfileManager::BackupCorruptFile(std::string_view reason) {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    const std::filesystem::path original = engine::SaveFileStore::PathOf(USER_DATA_FILE, settings);
    const engine::DateTime now = engine::DateTime::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second());
    const std::string baseName = std::string(USER_DATA_FILE) + ".corrupt-" + stamp;
    std::filesystem::path backup = original.parent_path() / baseName;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(backup, ec) && n < 1000; ++n) {
        backup = original.parent_path() / (baseName + "-" + std::to_string(n));
    }
    std::filesystem::rename(original, backup, ec);
    if (ec) {
        // The unreadable file stays where it is and nothing may replace it this run.
        m_isSaveBlocked = true;
        engine::Log::Error(TAG, engine::Concat("the saved profile cannot be read (", reason,
                                               ") and could not be moved aside (", ec.message(),
                                               "); playing on a new profile that is not saved"));
        return;
    }
    engine::Log::Warning(TAG, engine::Concat("the saved profile cannot be read (", reason, "); kept it as \"",
                                             backup.filename().string(), "\" and started a new profile"));
}

void ProfileManager::CreateNewUserData() {
    UserData = UserDataModel{};
    UserData.CreateDefaultNewData(UserProfileDatabase::Instance().FreeAvatarIDs(),
                                  UserProfileDatabase::Instance().FreeFrameIDs());
    if (UserData.FirstTimePlayGame.empty())
        UserData.FirstTimePlayGame = engine::DateTime::Now().ToStorageText();
    SaveLocalUserData(true);
}

void ProfileManager::SaveLocalUserData(bool forceSave) {
    std::lock_guard lock(s_lockSaveData);
    if (!forceSave && engine::SceneManager::GetActiveScene().buildIndex == SceneID::MainGame) {
        m_hasUnsavedChanges = true;
        return;
    }
    const float now = engine::Time::time();
    if (m_hasAcceptedSave && now - m_lastTimeSave < SAVE_INTERVAL) {
        m_hasUnsavedChanges = true;
        // Normally the waiting write carries this change. When there is none (it was
        // flushed early), write when the interval of the last accepted request ends.
        if (!m_isWritePending)
            ScheduleWrite(m_lastTimeSave + SAVE_INTERVAL - now);
        return;
    }
    m_hasAcceptedSave = true;
    m_lastTimeSave = now;
    if (m_isWritePending)
        return;  // the waiting write will carry this change
    ScheduleWrite(SAVE_INTERVAL);
}

void ProfileManager::ScheduleWrite(float delay) {
    m_isWritePending = true;
    m_writeRoutine = StartRoutine(IEWriteUserData(delay));
    if (!m_writeRoutine) {
        // No routine can run on an inactive manager; write at once rather than lose it.
        m_isWritePending = false;
        WriteUserData();
    }
}

engine::Routine ProfileManager::IEWriteUserData(float delay) {
    co_await engine::WaitForSeconds(delay);
    m_isWritePending = false;
    m_writeRoutine = {};
    WriteUserData();
}

bool ProfileManager::WriteUserData() {
    if (m_isSaveBlocked) {
        m_hasUnsavedChanges = true;
        return false;
    }
    const std::string text = engine::ToJsonText(UserData);
    if (text.empty())
        return false;
    if (!engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, USER_DATA_FILE,
                                     CVGameConfig::SaveSetting())) {
        // The previous file is still whole; the next accepted request writes again.
        m_hasUnsavedChanges = true;
        engine::Log::Error(TAG,
                           "the profile could not be saved; the previous save is kept and will be replaced "
                           "by the next save");
        return false;
    }
    m_hasUnsavedChanges = false;
    return true;
}

bool ProfileManager::FlushPendingSave() {
    if (!HasUnsavedChanges())
        return true;
    if (m_writeRoutine)
        StopRoutine(m_writeRoutine);
    m_writeRoutine = {};
    m_isWritePending = false;
    return WriteUserData();
}

void ProfileManager::SyncData(UserDataModel userData, bool isReloadGame) {
    UserData = std::move(userData);
    SaveLocalUserData();
    if (isReloadGame && Hooks.ReloadGame)
        Hooks.ReloadGame();
}

void ProfileManager::OnSignOutFirebase() {
    SyncData(UserDataModel{}, true);
}

void ProfileManager::CreateDefaultAvatarAndFrame() {
    UserData.CreateDefaultAvatarAndFrameData(UserProfileDatabase::Instance().FreeAvatarIDs(),
                                             UserProfileDatabase::Instance().FreeFrameIDs());
}

void ProfileManager::SetIsTutorialSongPlaying(bool value) {
    if (UserData.IsTutorialSongPlaying == value)
        return;
    UserData.IsTutorialSongPlaying = value;
    SaveLocalUserData();
}

void ProfileManager::SetIsTutorialSongCompleted(bool value) {
    if (UserData.IsTutorialSongCompleted == value)
        return;
    UserData.IsTutorialSongCompleted = value;
    SaveLocalUserData();
}

void ProfileManager::SetAchievementUserValue(std::string value) {
    if (UserData.AchievementUserValue != value)
        UserData.AchievementUserValue = std::move(value);
}

void ProfileManager::SetAchievementPropertiesValue(std::string value) {
    if (UserData.AchievementPropertiesValue != value)
        UserData.AchievementPropertiesValue = std::move(value);
}

int ProfileManager::CountDayPlayGame() {
    const engine::DateTime now = engine::DateTime::Now();
    const std::optional<engine::DateTime> first =
        engine::DateTime::FromStorageText(UserData.FirstTimePlayGame);
    if (!first) {
        UserData.FirstTimePlayGame = now.ToStorageText();
        return 0;
    }
    const auto elapsed = now - *first;
    return static_cast<int>(elapsed.count() / engine::DateTime::TICKS_PER_DAY);
}

int ProfileManager::CountRealDayPlayedGame() {
    const engine::DateTime now = engine::DateTime::Now();
    if (UserData.LastTimePlay.empty()) {
        UserData.LastTimePlay = now.ToStorageText();
        UserData.DaysPlayed = 1;
    }
    const std::optional<engine::DateTime> last = engine::DateTime::FromStorageText(UserData.LastTimePlay);
    if (!last) {
        UserData.LastTimePlay = now.ToStorageText();
        return 0;
    }
    if ((now - *last).count() >= engine::DateTime::TICKS_PER_DAY) {
        ++UserData.DaysPlayed;
        UserData.LastTimePlay = now.ToStorageText();
    }
    return UserData.DaysPlayed;
}

// Stars, level and per-song bests.

int ProfileManager::Music_GetStarTaked(int songID) const {
    const MuiscSongDataModel* entry = FindMusicEntry(UserData.ListMusicData, songID);
    return entry != nullptr ? entry->HighStar : 0;
}

int ProfileManager::Music_GetHighscoreTaked(int songID) const {
    const MuiscSongDataModel* entry = FindMusicEntry(UserData.ListMusicData, songID);
    return entry != nullptr ? entry->HighScore : 0;
}

void ProfileManager::Music_TakeStar(int songID, int star) {
    int gain = 0;
    if (MuiscSongDataModel* entry = FindMusicEntry(UserData.ListMusicData, songID)) {
        // A count at or below the best would lower the best and the total: not a new best.
        if (star < 1 || star <= entry->HighStar)
            return;
        gain = star - entry->HighStar;
        entry->HighStar = star;
    } else {
        if (star < 0)
            return;
        UserData.ListMusicData.push_back(MuiscSongDataModel{songID, 0, star});
        gain = star;
    }
    SetUser_StarCollected(UserData.StarCollected + gain);
    SaveLocalUserData();
    if (Hooks.SubmitAllTimeScore)
        Hooks.SubmitAllTimeScore();
    if (Hooks.LogStarPass)
        Hooks.LogStarPass(UserData.StarCollected - gain, gain);
}

void ProfileManager::Music_TakeHighscore(int songID, int score) {
    if (MuiscSongDataModel* entry = FindMusicEntry(UserData.ListMusicData, songID)) {
        if (entry->HighScore >= score)
            return;
        entry->HighScore = score;
    } else {
        UserData.ListMusicData.push_back(MuiscSongDataModel{songID, score, 0});
    }
    SaveLocalUserData();
}

int ProfileManager::Music_TotalStar() const {
    int total = 0;
    for (const MuiscSongDataModel& entry : UserData.ListMusicData)
        total += entry.HighStar;
    return total;
}

void ProfileManager::SetUser_StarCollected(int value) {
    if (UserData.StarCollected == value)
        return;
    UserData.StarCollected = value;
    UserLevel_Calculate();
    EventDispatcherExtension::PostEvent(this, VelourinEventID::User_StarCollected);
}

int ProfileManager::Level() {
    if (UserData.Level < 0)
        UserData.Level = 1;
    return UserData.Level;
}

void ProfileManager::SetLevel(int value) {
    if (UserData.Level == value)
        return;
    UserData.Level = value;
    SaveLocalUserData(true);
    if (Hooks.SetUserProperties)
        Hooks.SetUserProperties({{"level", std::to_string(value)}});
}

int ProfileManager::UserLevel_Calculate() {
    const int stars = UserData.StarCollected;
    UserData.Level = stars < StarFirstLevel ? 1 : 2 + (stars - StarFirstLevel) / StarPerLevel;
    return UserData.Level;
}

int ProfileManager::UserLevel_GetStarThresholdForNextLevel() const {
    return UserData.Level == 1 ? StarFirstLevel : UserData.Level * StarPerLevel - StarFirstLevel;
}

float ProfileManager::UserLevel_GetCurrentLevelStarPercentage() const {
    const int stars = UserData.StarCollected;
    if (stars < StarFirstLevel)
        return static_cast<float>(stars) * 0.25f;
    return static_cast<float>((stars - StarFirstLevel) % StarPerLevel) * 0.125f;
}

// Second per-song table.

const SongScoreDataModel* ProfileManager::GetSongHighScore(int id) const {
    for (const SongScoreDataModel& entry : UserData.ListHighScore) {
        if (entry.ID == id)
            return &entry;
    }
    return nullptr;
}

int ProfileManager::GetStarOfSong(int songID) const {
    const SongScoreDataModel* entry = GetSongHighScore(songID);
    return entry != nullptr ? entry->Star : 0;
}

int ProfileManager::GetScoreOfSong(int songID) const {
    const SongScoreDataModel* entry = GetSongHighScore(songID);
    return entry != nullptr ? entry->Score : 0;
}

void ProfileManager::SaveSongScore(const SongScoreDataModel& scoreData) {
    SongScoreDataModel* found = nullptr;
    for (SongScoreDataModel& entry : UserData.ListHighScore) {
        if (entry.ID == scoreData.ID) {
            found = &entry;
            break;
        }
    }
    if (found == nullptr) {
        UserData.ListHighScore.push_back(scoreData);
    } else if (scoreData.Score > found->Score) {
        found->Score = scoreData.Score;
        if (scoreData.Star > found->Star)
            found->Star = scoreData.Star;
    } else if (scoreData.Star > found->Star) {
        found->Star = scoreData.Star;
    } else {
        return;
    }
    SaveLocalUserData();
}

// Lifecycle.

void ProfileManager::RegisterListeners() {
    EventDispatcher* bus = EventDispatcher::Instance();
    if (bus == nullptr)
        return;
    if (!m_vipStatusChangedListener.IsValid()) {
        m_vipStatusChangedListener =
            bus->RegisterListener(CVEventID::VIPStatusChanged, [](const EventParam& param) {
                if (Hooks.UpdateVIPStatus)
                    Hooks.UpdateVIPStatus(param);
            });
    }
    if (m_isInit && !m_vipUpdateStatusListener.IsValid()) {
        m_vipUpdateStatusListener =
            bus->RegisterListener(CVEventID::VIPUpdateStatus, [](const EventParam& param) {
                if (Hooks.UpdateSubscriptionStatus)
                    Hooks.UpdateSubscriptionStatus(param);
            });
    }
}

void ProfileManager::RemoveListeners() {
    if (!EventDispatcher::HasInstance()) {
        m_vipStatusChangedListener = {};
        m_vipUpdateStatusListener = {};
        return;
    }
    EventDispatcher* bus = EventDispatcher::Instance();
    bus->RemoveListener(m_vipStatusChangedListener);
    bus->RemoveListener(m_vipUpdateStatusListener);
    m_vipStatusChangedListener = {};
    m_vipUpdateStatusListener = {};
}

void ProfileManager::OnEnable() {
    RegisterListeners();
}

void ProfileManager::OnDisable() {
    RemoveListeners();
    // Routines stop with the component: write what is waiting now.
    FlushPendingSave();
}

void ProfileManager::OnDestroy() {
    FlushPendingSave();
    SingletonMono<ProfileManager>::OnDestroy();
}

void ProfileManager::OnApplicationPause(bool paused) {
    if (paused)
        FlushPendingSave();
}

void ProfileManager::OnApplicationFocus(bool focused) {
    if (!focused)
        FlushPendingSave();
}

void ProfileManager::OnApplicationQuit() {
    FlushPendingSave();
}

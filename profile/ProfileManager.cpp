#include "profile/ProfileManager.h"

#include "profile/UserProfileDatabase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "framework/CVEventID.h"
#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/SceneID.h"
#include "framework/VelourinEventID.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/GameManager.h"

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
        m_saveBlockedReason = "Your saved progress could not be read, so progress is not saved this time.";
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

// Paid state.

void ProfileManager::SetIsSubscription(bool value) {
    if (engine::MainThreadQueue::HasMainThread() && !engine::MainThreadQueue::IsMainThread()) {
        // The purchase facade's status callback: the record and the save belong to the main
        // thread, so the whole change moves there.
        engine::MainThreadQueue::Enqueue([value] {
            if (ProfileManager::HasInstance())
                ProfileManager::Instance()->SetIsSubscription(value);
        });
        return;
    }
    if (UserData.IsSubscription == value)
        return;
    UserData.IsSubscription = value;
    SaveLocalUserData();
    // Banner calls and posts run from the main-thread queue, after the caller's own step.
    engine::MainThreadQueue::Enqueue([value] {
        if (value) {
            if (Hooks.HideBanner)
                Hooks.HideBanner();
            if (Hooks.DestroyBannerCollapsible)
                Hooks.DestroyBannerCollapsible();
        }
        EventDispatcherExtension::PostEvent(nullptr, CVEventID::VIPStatusChanged);
        EventDispatcherExtension::PostEvent(nullptr, CVEventID::AdsStatusChange);
    });
}

void ProfileManager::SetPremiumType(UserPremiumType value) {
    if (UserData.PremiumType == value)
        return;
    UserData.PremiumType = value;
    UserData.IsRemoveAds = value != UserPremiumType::None;
    SaveLocalUserData(true);
    if (Hooks.HideBanner)
        Hooks.HideBanner();
    EventDispatcherExtension::PostEvent(this, CVEventID::VIPStatusChanged);
}

void ProfileManager::ChangeRemoveAdsStatus(bool newStatus, bool forceSave) {
    UserData.IsRemoveAds = newStatus;
    SaveLocalUserData(forceSave);
    EventDispatcherExtension::PostEvent(this, CVEventID::AdsStatusChange);
    if (newStatus) {
        if (Hooks.HideBanner)
            Hooks.HideBanner();
        if (Hooks.DestroyBannerCollapsible)
            Hooks.DestroyBannerCollapsible();
    }
}

// Coins and purchases.

void ProfileManager::SetCoin(int value) {
    if (UserData.Coin == value)
        return;
    UserData.Coin = value;
    EventDispatcherExtension::PostEvent(this, CVEventID::CoinChanged);
    SaveLocalUserData();
}

void ProfileManager::CurrencyCoinEarn(int value, std::string_view source, int level) {
    if (level <= 0)
        level = Level();
    if (Hooks.LogCurrencyEarn)
        Hooks.LogCurrencyEarn("coin", value, source, level);
    if (!ValidateCurrency("coin", UserData.Coin, value, source))
        return;
    UserData.Coin += value;
    EventDispatcherExtension::PostEvent(this, CVEventID::CoinChanged);
    SaveLocalUserData(true);
}

void ProfileManager::CurrencyCoinSpend(int value, std::string_view itemID, int level) {
    if (level <= 0)
        level = Level();
    if (Hooks.LogCurrencySpend)
        Hooks.LogCurrencySpend("coin", value, itemID, level);
    if (!ValidateCurrency("coin", UserData.Coin, value, itemID))
        return;
    UserData.Coin -= value;
    EventDispatcherExtension::PostEvent(this, CVEventID::CoinChanged);
    SaveLocalUserData(true);
}

bool ProfileManager::ValidateCurrency(std::string_view, int, int, std::string_view) const {
    return true;
}

void ProfileManager::IAPSaveProduct(std::string productID) {
    UserData.ListIAPPurchased.push_back(std::move(productID));
}

bool ProfileManager::IAPIsPurchasedProduct(std::string_view productID) const {
    return std::find(UserData.ListIAPPurchased.begin(), UserData.ListIAPPurchased.end(), productID) !=
           UserData.ListIAPPurchased.end();
}

// Rate prompt and display name.

void ProfileManager::SetIsRated(bool value) {
    if (UserData.IsRated == value)
        return;
    UserData.IsRated = value;
    SaveLocalUserData();
}

bool ProfileManager::PC_CanShowPopupRate() {
    if (UserData.IsRated)
        return false;
    const RemoteConfigDataModel& remote = GameManager::Instance()->RemoteConfigData();
    if (UserData.CountShowRate >= remote.RateMaxCountShow)
        return false;
    if (IsTodayShowRateBox())
        return false;
    return Music_TotalStar() >= remote.RateMinStar;
}

namespace {
/// Whether the moment stored under `key` falls on today's day of the year or later (years are
/// not compared). Nothing stored: false; an unreadable text counts as today.
bool IsShownTodayByDayOfYear(std::string_view key) {
    const std::string stored = engine::PlayerPrefs::GetString(key);
    if (stored.empty())
        return false;
    const std::optional<engine::DateTime> shown = engine::DateTime::FromStorageText(stored);
    if (!shown) {
        engine::Log::Warning(TAG, engine::Concat("unreadable date under \"", key, "\"; counted as today"));
        return true;
    }
    return engine::DateTime::Now().DayOfYear() <= shown->DayOfYear();
}
}  // namespace

bool ProfileManager::IsTodayShowRateBox() const {
    return IsShownTodayByDayOfYear(CVPlayerPrefsDefine::DAILY_SHOW_RATE_US);
}

bool ProfileManager::IsTodayShowDailyRewardAuto() const {
    return IsShownTodayByDayOfYear(CVPlayerPrefsDefine::DAILY_REWARD_SHOW);
}

void ProfileManager::UpdateRateUsCheck() {
    ++UserData.CountShowRate;
    engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::DAILY_SHOW_RATE_US,
                                   engine::DateTime::Now().ToStorageText());
}

void ProfileManager::SetName(std::string value) {
    if (UserData.Name == value)
        return;
    UserData.Name = std::move(value);
    SaveLocalUserData();
}

// Ownership.

namespace {
bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

bool ProfileManager::IsOwnedSongPremium(const SongDataModel& songData) const {
    return songData.Price.IsType(PriceType::Free) || UserData.IsSubscription ||
           UserData.PremiumType == UserPremiumType::Gold || Contains(UserData.ListSongOwned, songData.ID);
}

bool ProfileManager::IsOwnSong(const SongDataModel& songData) const {
    return songData.Price.IsType(PriceType::Free) || UserData.IsSubscription ||
           Contains(UserData.ListSongOwned, songData.ID);
}

bool ProfileManager::IsThemeOwned(int themeID) const {
    return UserData.IsSubscription || UserData.PremiumType == UserPremiumType::Gold ||
           (Hooks.IsThemeFree && Hooks.IsThemeFree(themeID)) || Contains(UserData.ListThemeUnlocked, themeID);
}

bool ProfileManager::IsAvatarUnlocked(int avatarID) const {
    if (UserData.PremiumType != UserPremiumType::None)
        return true;
    const UserProfileItem* item = UserProfileDatabase::Instance().GetAvatar(avatarID);
    return (item != nullptr && item->IsFree()) || Contains(UserData.AvatarUnlocked, avatarID);
}

bool ProfileManager::IsFrameUnlocked(int frameID) const {
    if (UserData.PremiumType == UserPremiumType::Gold)
        return true;
    const UserProfileItem* item = UserProfileDatabase::Instance().GetFrame(frameID);
    return (item != nullptr && item->IsFree()) || Contains(UserData.FrameUnlocked, frameID);
}

bool ProfileManager::IsFavoritedSong(int songID) const {
    return Contains(UserData.ListSongFavorited, songID);
}

// Unlocks.

void ProfileManager::UnlockSongPremium(const SongDataModel& songData) {
    if (IsOwnedSongPremium(songData))
        return;
    UserData.ListSongOwned.push_back(songData.ID);
    SaveLocalUserData();
    UnlockSongOptional(songData);
}

void ProfileManager::UnlockSong(const SongDataModel& songData) {
    if (IsOwnSong(songData))
        return;
    UserData.ListSongOwned.push_back(songData.ID);
    SaveLocalUserData();
    UnlockSongOptional(songData);
}

void ProfileManager::UnlockSongOptional(const SongDataModel& songData) {
    EventDispatcherExtension::PostEvent(this, VelourinEventID::UserUnlockASong, EventParam(songData));
}

void ProfileManager::UnlockListSongs(const std::vector<SongDataModel>& listSongData) {
    if (listSongData.empty())
        return;
    for (const SongDataModel& song : listSongData)
        UnlockSong(song);
    SaveLocalUserData(true);
}

void ProfileManager::UnlockTheme(int themeID) {
    if (Contains(UserData.ListThemeUnlocked, themeID))
        return;
    UserData.ListThemeUnlocked.push_back(themeID);
    SaveLocalUserData(true);
}

void ProfileManager::UnlockAvatar(int avatarID) {
    if (Contains(UserData.AvatarUnlocked, avatarID))
        return;
    UserData.AvatarUnlocked.push_back(avatarID);
    UserData.NewAvatarUnlocked.push_back(avatarID);
    SaveLocalUserData();
}

void ProfileManager::UnlockFrame(int frameID) {
    if (Contains(UserData.FrameUnlocked, frameID))
        return;
    UserData.FrameUnlocked.push_back(frameID);
    UserData.NewFrameUnlocked.push_back(frameID);
    SaveLocalUserData();
}

void ProfileManager::ClearNewAvatarUnlocked() {
    if (UserData.NewAvatarUnlocked.empty())
        return;
    UserData.NewAvatarUnlocked.clear();
    SaveLocalUserData(true);
    EventDispatcherExtension::PostEvent(this, VelourinEventID::User_UnlockNewAvatarNFrame);
}

void ProfileManager::ClearNewFrameUnlocked() {
    if (UserData.NewFrameUnlocked.empty())
        return;
    UserData.NewFrameUnlocked.clear();
    SaveLocalUserData(true);
    EventDispatcherExtension::PostEvent(this, VelourinEventID::User_UnlockNewAvatarNFrame);
}

const SongAlbumModel* ProfileManager::FindSongAlbumModelWithID(int albumID) const {
    for (const SongAlbumModel& album : UserData.ListSongAlbumUnlocking) {
        if (album.AlbumID == albumID)
            return &album;
    }
    return nullptr;
}

void ProfileManager::CountAdsWatchedOfSongAlbum(int albumID) {
    SongAlbumModel* found = nullptr;
    for (SongAlbumModel& album : UserData.ListSongAlbumUnlocking) {
        if (album.AlbumID == albumID) {
            found = &album;
            break;
        }
    }
    if (found == nullptr)
        found = &UserData.ListSongAlbumUnlocking.emplace_back(SongAlbumModel{albumID, 0});
    ++found->CountAdsWatched;
    SaveLocalUserData(true);
}

void ProfileManager::ChangeSongFavoriteStatus(int songID) {
    auto& list = UserData.ListSongFavorited;
    auto at = std::find(list.begin(), list.end(), songID);
    if (at != list.end())
        list.erase(at);
    else
        list.push_back(songID);
    SaveLocalUserData();
}

void ProfileManager::SetAvatarID(int value) {
    if (UserData.AvatarID == value)
        return;
    UserData.AvatarID = value;
    SaveLocalUserData();
}

void ProfileManager::SetFrameID(int value) {
    if (UserData.FrameID == value)
        return;
    UserData.FrameID = value;
    SaveLocalUserData();
}

std::string ProfileManager::GetUserAvatar(int avatarID) const {
    const UserProfileItem* item = UserProfileDatabase::Instance().GetAvatar(avatarID);
    return item != nullptr ? item->TextureActive : std::string();
}

std::string ProfileManager::GetUserFrame(int frameID) const {
    const UserProfileItem* item = UserProfileDatabase::Instance().GetFrame(frameID);
    return item != nullptr ? item->TextureActive : std::string();
}

std::string ProfileManager::GetUserFlag(std::string_view countryCode) const {
    return UserProfileDatabase::Instance().GetFlag(countryCode);
}

// First-week song-start counter.

void ProfileManager::TrackingLevelFirst7Day() {
    if (CountDayPlayGame() < 8) {
        m_levelCountTrack = CVGameConfig::Instance()->D7_LevelStartCheckPoint;
        CheckLevelStartCount();
    } else {
        m_levelNeedCheck = false;
    }
}

void ProfileManager::CheckLevelStartCount() {
    for (int checkpoint : m_levelCountTrack) {
        if (checkpoint > UserData.D7_LevelStartCount) {
            m_levelCurrentCheckpoint = checkpoint;
            m_levelNeedCheck = true;
            return;
        }
    }
    m_levelNeedCheck = false;
}

void ProfileManager::OnLevelStart() {
    if (!m_levelNeedCheck)
        return;
    ++UserData.D7_LevelStartCount;
    if (UserData.D7_LevelStartCount >= m_levelCurrentCheckpoint) {
        if (Hooks.LogEvent)
            Hooks.LogEvent("d7_level_count_" + std::to_string(m_levelCurrentCheckpoint));
        CheckLevelStartCount();
    }
}

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/SingletonMono.h"
#include "framework/records/LeaderboardData.h"
#include "framework/records/SongDataModel.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Task.h"
#include "profile/ProfileSaveFile.h"
#include "profile/ProfileStore.h"
#include "profile/UserDataModel.h"

/// Owns the player profile for the whole process: loads it from the save file "user_data"
/// once, creates a fresh one when there is none, and writes it back through one throttled
/// save request (the rules are ProfileStore's). The rules over stars, level, ownership, the
/// paid state and the counters live here too.
class ProfileManager : public SingletonMono<ProfileManager> {
public:
    /// Stars needed to leave level 1.
    static constexpr int StarFirstLevel = 4;
    /// Stars per later level.
    static constexpr int StarPerLevel = 8;
    /// Shortest game time between two accepted save requests, and the delay of each write.
    static constexpr float SAVE_INTERVAL = ProfileStore::SAVE_INTERVAL;
    /// Save-file name of the profile.
    static constexpr std::string_view USER_DATA_FILE = ProfileStore::FILE_NAME;

    ProfileManager() { m_saveHost.SetStore(&m_store); }

    /// The player's record; always present after LoadUserData.
    UserDataModel UserData;

    /// Once per process: loads the profile, sets the analytics user properties "retent_type",
    /// "days_played" and "level", posts AdsStatusChange and starts listening to the VIP
    /// update-status event.
    void Initialize();
    /// Loads "user_data". Missing file: a fresh profile. A file that fails authentication or
    /// holds no profile document: moved aside, then a fresh profile. A file that cannot be read
    /// (or opened, for want of the save secret): left as it is, a fresh profile, and saving
    /// disabled for the run.
    void LoadUserData();
    /// A record with initial values, default lists, avatar and frame, and the first-start
    /// moment; saved at once (forced).
    void CreateNewUserData();
    /// The one save request (see ProfileStore).
    void SaveLocalUserData(bool forceSave = false);
    /// Writes a pending or dropped change now, outside the throttle. Returns false when the
    /// write failed or saving is disabled (the previous file is kept and the change stays
    /// pending).
    bool FlushPendingSave() { return m_store.Flush(); }
    /// Replaces the record, requests an ordinary save and, when asked, reloads the game.
    void SyncData(UserDataModel userData, bool isReloadGame);
    /// Replaces the record with a record of initial values and reloads the game.
    void OnSignOutFirebase();
    /// The default avatars and frames on the current record.
    void CreateDefaultAvatarAndFrame();

    /// True while a change has not reached the save file (a write waiting, a request dropped,
    /// a failed write, or saving disabled).
    bool HasUnsavedChanges() const { return m_store.HasUnsavedChanges(); }

    bool IsTutorialSongPlaying() const { return UserData.IsTutorialSongPlaying; }
    /// Stores a different value and requests an ordinary save.
    void SetIsTutorialSongPlaying(bool value);
    bool IsTutorialSongCompleted() const { return UserData.IsTutorialSongCompleted; }
    void SetIsTutorialSongCompleted(bool value);
    const std::string& AchievementUserValue() const { return UserData.AchievementUserValue; }
    /// Stores a different text without saving (achievements save through their own step).
    void SetAchievementUserValue(std::string value);
    const std::string& AchievementPropertiesValue() const { return UserData.AchievementPropertiesValue; }
    void SetAchievementPropertiesValue(std::string value);

    /// Whole days since the first start. An empty or unreadable first-start moment becomes now
    /// (in memory) and gives 0.
    int CountDayPlayGame();
    /// Days on which the game was played: counts at most one more day per call, when 24 h have
    /// passed since the last counted moment. An unreadable last moment becomes now and gives 0.
    /// Saves nothing.
    int CountRealDayPlayedGame();

    // Stars, level and per-song bests.

    /// Best stars of the song, 0 when it has no entry.
    int Music_GetStarTaked(int songID) const;
    /// Best score of the song, 0 when it has no entry.
    int Music_GetHighscoreTaked(int songID) const;
    /// Records a new best star count: raises the total, saves, submits and logs the gain. A
    /// count not above the song's recorded best (or below 1) changes nothing, so a worse
    /// result never lowers the best or the total; a negative count is ignored for a new song.
    void Music_TakeStar(int songID, int star);
    /// Records a new best score; a score not above the best changes nothing.
    void Music_TakeHighscore(int songID, int score);
    /// Sum of the best stars over all songs.
    int Music_TotalStar() const;
    /// The star total.
    int User_StarCollected() const { return UserData.StarCollected; }
    /// Stores a different total, recomputes the level and posts "User_StarCollected"; no save.
    void SetUser_StarCollected(int value);
    /// The level; a stored value below 0 is first reset to 1 (not saved).
    int Level();
    /// Stores a different level, saves (forced) and sets the analytics property "level".
    void SetLevel(int value);
    /// Level from the star total: 1 below StarFirstLevel, then one more per StarPerLevel.
    /// Stores it in the record (no save) and returns it.
    int UserLevel_Calculate();
    /// Star total at which the next level begins.
    int UserLevel_GetStarThresholdForNextLevel() const;
    /// Fill of the level bar, from 0 up to but not including 1.
    float UserLevel_GetCurrentLevelStarPercentage() const;

    // Second per-song table (no caller in the game writes it).
    const SongScoreDataModel* GetSongHighScore(int id) const;
    int GetStarOfSong(int songID) const;
    int GetScoreOfSong(int songID) const;
    void SaveSongScore(const SongScoreDataModel& scoreData);
    int GetTotalStar() const { return UserData.GetTotalStar(); }

    // Paid state.

    bool IsSubscription() const { return UserData.IsSubscription; }
    /// Stores a different value, requests an ordinary save and queues on the main-thread queue:
    /// (when subscribed) banner hide and collapsible-banner destroy, then VIPStatusChanged and
    /// AdsStatusChange. Called off the main thread (the purchase facade's callback), the whole
    /// change is queued to the main thread instead.
    void SetIsSubscription(bool value);
    UserPremiumType PremiumType() const { return UserData.PremiumType; }
    /// Stores a different tier, sets the remove-ads flag for Silver and Gold (clears it for
    /// None), requests a forced save, hides the banner and posts VIPStatusChanged.
    void SetPremiumType(UserPremiumType value);
    bool IsUserPremium() const { return UserData.PremiumType != UserPremiumType::None; }
    bool IsUserPremiumGold() const { return UserData.PremiumType == UserPremiumType::Gold; }
    /// Subscribed or ads removed: the ads facade shows no banner and no interstitials.
    bool IsRemoveAds() const { return UserData.IsSubscription || UserData.IsRemoveAds; }

    /// Saving is off for this run (the saved profile, or the save secret that opens it, could
    /// not be read, and the file must not be replaced); the reason says why, in words for the
    /// player.
    bool IsSavingDisabled() const { return m_store.IsSavingDisabled(); }
    const std::string& SavingDisabledReason() const { return m_store.SavingDisabledReason(); }
    /// Listener of VIPUpdateStatus (11): copies the purchase facade's subscription flag.
    void UpdateSubscriptionStatus();
    /// Listener of VIPStatusChanged (12): sends the VIP flag (subscribed or a premium tier) to
    /// the game server unless the account's metadata "is_vip" already holds it.
    void Nakama_UpdateVIPStatus();
    /// The VIP flag the game server keeps: subscribed or any premium tier.
    bool IsVIP() const { return UserData.IsSubscription || UserData.PremiumType != UserPremiumType::None; }
    /// Sets the remove-ads flag, requests a save (forced as asked), posts AdsStatusChange and,
    /// when removing ads, hides the banner and destroys the collapsible banner.
    void ChangeRemoveAdsStatus(bool newStatus, bool forceSave);

    // Online battle counters and the game server's copy of the profile.

    /// Stars above which the online features open (GameManager::NakamaAvailable).
    static constexpr int ONLINE_STAR_THRESHOLD = 4;
    /// The all-time star leaderboard, and the prefix of the battle leaderboards (the battle
    /// mode's name follows).
    static constexpr std::string_view LEADERBOARD_ALL_TIME = "leaderboard_all_time";
    static constexpr std::string_view LEADERBOARD_BATTLE = "leaderboard_ranking_";
    /// Shortest time between two star submissions, in Unix seconds of the local clock.
    static constexpr int64_t SUBMIT_SCORE_INTERVAL = 300;
    /// Real-time limit of each wait for the game-server client (set-up, then the account).
    static constexpr double SERVER_WAIT_SECONDS = 5.0;

    bool IsOnlineUnlocked() const { return UserData.StarCollected > ONLINE_STAR_THRESHOLD; }
    /// "Amateur", "Professional" or "SuperStar".
    static std::string_view BattleModeName(::BattleMode mode);
    /// The mode's point total: Professional, Amateur, and SuperStar for any other mode.
    int GetBattlePoint(::BattleMode battleMode) const;
    int TotalMatch() const { return UserData.TotalMatch; }
    /// Each battle counter stores a different value and requests a save (forced where noted).
    void SetTotalMatch(int value);
    int TotalPoint() const { return UserData.TotalPoint; }
    void SetTotalPoint(int value);
    ::BattleMode BattleMode() const { return UserData.BattleMode; }
    /// Forced save.
    void SetBattleMode(::BattleMode value);
    int CountMatchingFailed() const { return UserData.CountMatchingFailed; }
    /// Forced save.
    void SetCountMatchingFailed(int value);
    int CountOnlineWin() const { return UserData.CountOnlineWin; }
    void SetCountOnlineWin(int value);
    int TotalBotMatch() const { return UserData.TotalBotMatch; }
    void SetTotalBotMatch(int value);
    int CountWinBot() const { return UserData.CountWinBot; }
    void SetCountWinBot(int value);

    /// One finished battle: stores the mode's new total `point`, counts the match (and the win,
    /// against a bot or a player), adds `pointTaked` to the total points, saves (forced) and,
    /// with the online features open, submits `point` to the mode's leaderboard.
    engine::Task<void> NakamaSubmitBattlePoint(::BattleMode battleMode, int point, int pointTaked,
                                               bool isLocalPlayerWon, bool isPlayWithBot);
    /// Each star gain: submits the star total to the all-time leaderboard, at most once per
    /// SUBMIT_SCORE_INTERVAL and only with the online features open. Only a submission the
    /// server accepted stores its time ("lasttimesubmittoalltimeleaderboard"), so a failed one
    /// is tried again at the next gain; while one is in flight a gain sends nothing more. A
    /// stored time in the future (the clock was set back) does not hold submissions back.
    engine::Task<void> Nakama_SubmitScore();
    /// True while a star submission waits for the server.
    bool IsSubmittingScore() const { return m_isSubmittingScore; }
    /// Once per manager (later calls do nothing): starts Nakama_AwaitFetchProfile.
    void Nakama_FetchProfile();
    bool WasFetchProfileNakama() const { return m_wasFetchProfileNakama; }
    /// Waits for the game-server client's set-up and then for its account (each at most
    /// SERVER_WAIT_SECONDS of real time, checked once per frame); with the account, sends the
    /// avatar and frame when the server's differ.
    engine::Task<void> Nakama_AwaitFetchProfile();
    /// Sends the profile's avatar and frame ids unless the account's metadata "avatar_id" and
    /// "frame_id" are both present and equal to them. Nothing is copied from the server.
    void Nakama_FetchProfileAvatarAndFrame();
    /// The two waits of Nakama_AwaitFetchProfile and nothing after them.
    engine::Task<void> Nakama_AwaitUpdateVIPStatus();
    /// The player's own leaderboard row from the profile: avatar, frame, name (as user name and
    /// display name), star total, country code and VIP flag; rank 0.
    UserLeaderboardData Nakama_GetCurrentData() const;
    /// A number of the account's metadata: nullopt when the key is absent, 0 for an empty text,
    /// and 0 with a warning for a text that is not a whole number.
    static std::optional<int> MetadataNumber(const std::map<std::string, std::string>& metadata,
                                             std::string_view key);

    // Seasonal gacha state.

    int CandyCollected() const { return UserData.CandyCollected; }
    /// Stores a different count, requests an ordinary save and posts "On_Changed_XMas_Candy"
    /// with the difference (new - old) as an int32_t.
    void SetCandyCollected(int value);
    const std::vector<Rarity>& XMasRarities() const { return UserData.XMasRarities; }
    /// Replaces the list and requests a forced save.
    void SetXMasRarities(std::vector<Rarity> value);
    /// The season's end; an empty or unreadable text gives DateTime::MinValue.
    engine::DateTime XMasEndTime() const;
    /// Stores the moment as storage text and requests a forced save.
    void SetXMasEndTime(engine::DateTime value);

    // Coins and purchases.

    static constexpr std::string_view CURRENCY_IAP = "iap";
    static constexpr std::string_view CURRENCY_ADS = "ads";
    static constexpr std::string_view CURRENCY_LEVEL = "level";
    static constexpr std::string_view CURRENCY_ACHIEVEMENT = "achievement";

    int Coin() const { return UserData.Coin; }
    /// Stores a different balance, posts CoinChanged and requests an ordinary save.
    void SetCoin(int value);
    /// Logs the earn (a level of 0 or less becomes the player's level), then adds `value` to
    /// the balance, posts CoinChanged and requests a forced save.
    void CurrencyCoinEarn(int value, std::string_view source, int level = 0);
    /// As CurrencyCoinEarn with a spend log; subtracts `value` without comparing it with the
    /// balance.
    void CurrencyCoinSpend(int value, std::string_view itemID, int level = 0);
    /// The coin operations' validation step: always accepts.
    bool ValidateCurrency(std::string_view currencyName, int previousValue, int value,
                          std::string_view source) const;
    /// Appends a product id (duplicates kept, nothing saved).
    void IAPSaveProduct(std::string productID);
    bool IAPIsPurchasedProduct(std::string_view productID) const;
    bool IAPIsFirstPurchase() const { return UserData.ListIAPPurchased.empty(); }

    // Rate prompt and display name.

    bool IsRated() const { return UserData.IsRated; }
    /// Stores a different value and requests an ordinary save.
    void SetIsRated(bool value);
    /// Whether the home scene may open the rate popup: not rated, shown fewer times than the
    /// remote maximum, not shown today, and at least the remote minimum of stars collected.
    bool PC_CanShowPopupRate();
    /// Whether the rate prompt was shown today, by day of the year only (years are not
    /// compared). Never shown: false; an unreadable stored moment counts as today.
    bool IsTodayShowRateBox() const;
    /// The same day test over the daily reward's moment.
    bool IsTodayShowDailyRewardAuto() const;
    /// Counts one more showing (saved with the next save) and stores now as the last prompt.
    void UpdateRateUsCheck();
    const std::string& Name() const { return UserData.Name; }
    /// Stores a different name and requests an ordinary save.
    void SetName(std::string value);
    const std::string& UserID() const { return UserData.ID; }
    const std::string& FacebookID() const { return UserData.FacebookID; }

    // Ownership.

    /// The test every screen uses: free, subscribed, Gold, or unlocked by the player.
    bool IsOwnedSongPremium(const SongDataModel& songData) const;
    /// As IsOwnedSongPremium without the tier: free, subscribed, or unlocked.
    bool IsOwnSong(const SongDataModel& songData) const;
    /// Subscribed, Gold, or unlocked (no theme of the game is free by price).
    bool IsThemeOwned(int themeID) const;
    /// Silver or Gold, a free avatar, or unlocked.
    bool IsAvatarUnlocked(int avatarID) const;
    /// Gold, a free frame, or unlocked.
    bool IsFrameUnlocked(int frameID) const;
    bool IsFavoritedSong(int songID) const;

    // Unlocks. Each id is stored at most once.

    /// Appends the song to the owned list unless IsOwnedSongPremium, requests an ordinary save
    /// and posts "user_unlock_song" with the song.
    void UnlockSongPremium(const SongDataModel& songData);
    /// The same with IsOwnSong as the test.
    void UnlockSong(const SongDataModel& songData);
    /// Posts "user_unlock_song" with the song.
    void UnlockSongOptional(const SongDataModel& songData);
    /// UnlockSong for each song in order, then one forced save; an empty list does nothing.
    void UnlockListSongs(const std::vector<SongDataModel>& listSongData);
    /// Appends a new theme id and requests a forced save.
    void UnlockTheme(int themeID);
    /// Appends a new id to the unlocked and the new-badge lists and requests an ordinary save.
    void UnlockAvatar(int avatarID);
    void UnlockFrame(int frameID);
    /// Empties a non-empty badge list, requests a forced save and posts
    /// "User_UnlockNewAvatarNFrame".
    void ClearNewAvatarUnlocked();
    void ClearNewFrameUnlocked();
    /// The player's ad count for the album, or null.
    const SongAlbumModel* FindSongAlbumModelWithID(int albumID) const;
    /// Counts one more rewarded ad for the album (creating its record) and requests a forced
    /// save. The caller unlocks the album's songs once the count reaches the album's price.
    void CountAdsWatchedOfSongAlbum(int albumID);

    const std::vector<int>& ListSongFavorite() const { return UserData.ListSongFavorited; }
    /// Removes the id when present, else appends it; then requests an ordinary save.
    void ChangeSongFavoriteStatus(int songID);

    int AvatarID() const { return UserData.AvatarID; }
    /// Stores a different id and requests an ordinary save.
    void SetAvatarID(int value);
    int FrameID() const { return UserData.FrameID; }
    void SetFrameID(int value);
    /// Active sprite of the chosen item, and of any item (unknown ids give the table's first).
    std::string AvatarSprite() const { return GetUserAvatar(UserData.AvatarID); }
    std::string FrameSprite() const { return GetUserFrame(UserData.FrameID); }
    std::string GetUserAvatar(int avatarID) const;
    std::string GetUserFrame(int frameID) const;
    std::string GetUserFlag(std::string_view countryCode) const;

    // First-week song-start counter. Unarmed until TrackingLevelFirst7Day runs; unarmed, it
    // counts nothing.

    /// During the first 8 days of play: arms the count towards the first level-start
    /// checkpoint of the scene configuration above the stored count; afterwards disarms it.
    void TrackingLevelFirst7Day();
    /// Arms the count towards the first checkpoint above the stored count, or disarms it.
    void CheckLevelStartCount();
    /// Each song start: when armed, counts it and, on reaching the checkpoint, logs
    /// "d7_level_count_" + the checkpoint and moves to the next one. Requests no save.
    void OnLevelStart();
    bool IsLevelStartCountArmed() const { return m_levelNeedCheck; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    void RegisterListeners();
    void RemoveListeners();

    bool m_isInit = false;
    ProfileSaveFile m_saveFile;
    ProfileSaveHost m_saveHost{*this};
    ProfileStore m_store{UserData, m_saveFile, m_saveHost};
    ListenerToken m_vipUpdateStatusListener;
    ListenerToken m_vipStatusChangedListener;
    std::vector<int> m_levelCountTrack;
    int m_levelCurrentCheckpoint = 0;
    bool m_levelNeedCheck = false;
    bool m_wasFetchProfileNakama = false;
    bool m_isSubmittingScore = false;

    /// The waits of Nakama_AwaitFetchProfile; true once the client holds an account.
    engine::Task<bool> WaitForServerAccount();
};

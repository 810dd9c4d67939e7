#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Record.h"
#include "profile/MuiscSongDataModel.h"
#include "profile/SongAlbumModel.h"
#include "profile/SongScoreDataModel.h"

/// Rarity of a seasonal gacha draw.
enum class Rarity : int32_t { Common = 0, Rare = 1, Epic = 2 };

/// Online battle modes (song difficulty Medium, Hard, Extreme).
enum class BattleMode : int32_t { Amateur = 0, Professional = 1, SuperStar = 2 };

/// The player's premium tier.
enum class UserPremiumType : int32_t { None = 0, Silver = 1, Gold = 2 };

/// The saved player profile: one JSON document whose keys are these field names, in this
/// order. Dates are stored as engine::DateTime storage text; an empty text means unset.
struct UserDataModel {
    std::string EventSeasonId;
    std::string EventSeasonEndTime;
    int EventSeasonAdsRewardCount = 0;
    std::vector<std::string> ListEventSeasonIdExpired;
    std::vector<std::string> ListEventSeasonIdTaked;
    bool IsTutorialSongPlaying = false;
    bool IsTutorialSongCompleted = false;
    int AvatarID = -1;
    int FrameID = -1;
    std::vector<int> AvatarUnlocked;
    std::vector<int> FrameUnlocked;
    std::vector<int> NewAvatarUnlocked;
    std::vector<int> NewFrameUnlocked;
    /// Total of the best stars of all songs.
    int StarCollected = 0;
    /// Best stars and best score per song, at most one entry per song id.
    std::vector<MuiscSongDataModel> ListMusicData;
    std::vector<int> ListThemeUnlocked;
    std::vector<SongAlbumModel> ListSongAlbumUnlocking;
    int IndexShowAlbumPoster = 0;
    int CandyCollected = 0;
    std::vector<Rarity> XMasRarities;
    std::string XMasEndTime;
    int BattleScoreAmateur = 0;
    int BattleScoreSuperStar = 0;
    int BattleScoreProfessional = 0;
    int TotalMatch = 0;
    int TotalPoint = 0;
    int CountOnlineWin = 0;
    ::BattleMode BattleMode = ::BattleMode::Amateur;
    int CountMatchingFailed = 0;
    int TotalBotMatch = 0;
    int CountWinBot = 0;
    UserPremiumType PremiumType = UserPremiumType::None;
    /// Moment of the first start; set when the profile is created.
    std::string FirstTimePlayGame;
    std::string LastTimePlay;
    int DaysPlayed = 0;
    double LTVCurrent = 0.0;
    int D0_AdsCount = 0;
    int D7_AdsCount = 0;
    int D7_LevelStartCount = 0;
    int Level = 1;
    std::string ID;
    std::string FacebookID;
    std::string Name;
    bool IsSubscription = false;
    int Coin = 0;
    std::vector<std::string> ListIAPPurchased;
    std::vector<int> ListSongOwned;
    std::vector<int> ListSongFavorited;
    bool IsRemoveAds = false;
    bool IsRated = false;
    int CountShowRate = 0;
    /// Second per-song best table; nothing in the game writes it today.
    std::vector<SongScoreDataModel> ListHighScore;
    /// Achievements' saved state (JSON text).
    std::string AchievementUserValue;
    std::string AchievementPropertiesValue;

    /// A new player's lists: empty song results and themes, then the default avatars and
    /// frames from the ids of the free items (see CreateDefaultAvatarAndFrameData).
    void CreateDefaultNewData(const std::vector<int>& freeAvatarIDs, const std::vector<int>& freeFrameIDs);
    /// Same as CreateDefaultNewData.
    void CreateNewData(const std::vector<int>& freeAvatarIDs, const std::vector<int>& freeFrameIDs);
    /// Fills an empty AvatarUnlocked / FrameUnlocked with the free ids (in database order) and,
    /// when AvatarID / FrameID is 0 or less, picks one of the unlocked ids at random. With no
    /// unlocked id the choice stays as it was.
    void CreateDefaultAvatarAndFrameData(const std::vector<int>& freeAvatarIDs,
                                         const std::vector<int>& freeFrameIDs);
    /// Sum of Star over ListHighScore.
    int GetTotalStar() const;

    bool operator==(const UserDataModel&) const = default;
};
ENGINE_RECORD(UserDataModel, EventSeasonId, EventSeasonEndTime, EventSeasonAdsRewardCount,
              ListEventSeasonIdExpired, ListEventSeasonIdTaked, IsTutorialSongPlaying,
              IsTutorialSongCompleted, AvatarID, FrameID, AvatarUnlocked, FrameUnlocked, NewAvatarUnlocked,
              NewFrameUnlocked, StarCollected, ListMusicData, ListThemeUnlocked, ListSongAlbumUnlocking,
              IndexShowAlbumPoster, CandyCollected, XMasRarities, XMasEndTime, BattleScoreAmateur,
              BattleScoreSuperStar, BattleScoreProfessional, TotalMatch, TotalPoint, CountOnlineWin,
              BattleMode, CountMatchingFailed, TotalBotMatch, CountWinBot, PremiumType, FirstTimePlayGame,
              LastTimePlay, DaysPlayed, LTVCurrent, D0_AdsCount, D7_AdsCount, D7_LevelStartCount, Level, ID,
              FacebookID, Name, IsSubscription, Coin, ListIAPPurchased, ListSongOwned, ListSongFavorited,
              IsRemoveAds, IsRated, CountShowRate, ListHighScore, AchievementUserValue,
              AchievementPropertiesValue)

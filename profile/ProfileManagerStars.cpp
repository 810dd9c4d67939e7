// ProfileManager: stars, level and per-song bests.
#include <string>
#include <vector>

#include "framework/VelourinEventID.h"
#include "framework/services/Services.h"
#include "profile/ProfileManager.h"

namespace {
// The pointer leads into the vector, so it must not be used after a push_back on the same list,
// which may move the entries. The first match wins.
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

// An unknown song gives 0, the same answer as a known song without stars.
int ProfileManager::Music_GetStarTaked(int songID) const {
    const MuiscSongDataModel* entry = FindMusicEntry(UserData.ListMusicData, songID);
    return entry != nullptr ? entry->HighStar : 0;
}

int ProfileManager::Music_GetHighscoreTaked(int songID) const {
    const MuiscSongDataModel* entry = FindMusicEntry(UserData.ListMusicData, songID);
    return entry != nullptr ? entry->HighScore : 0;
}

// Raises a song's best and adds just the improvement to the total. With a best of 2, a total of 10
// and 3 stars now, the gain is 1 and the total becomes 11; replaying for 3 stars again changes
// nothing.
void ProfileManager::Music_TakeStar(int songID, int star) {
    int gain = 0;
    if (MuiscSongDataModel* entry = FindMusicEntry(UserData.ListMusicData, songID)) {
        // A count at or below the best would lower the best and the total: not a new best.
        if (star < 1 || star <= entry->HighStar)
            return;
        gain = star - entry->HighStar;
        entry->HighStar = star;
    } else {
        // Zero stars is accepted for a new song: the entry is created with a gain of 0, so the
        // total and level stay put, while the save and the score submission still run.
        if (star < 0)
            return;
        UserData.ListMusicData.push_back(MuiscSongDataModel{songID, 0, star});
        gain = star;
    }
    // Also recalculates the level and posts the event, so it runs before the save and the
    // submission to let both follow the new total.
    SetUser_StarCollected(UserData.StarCollected + gain);
    SaveLocalUserData();
    Nakama_SubmitScore().Forget();
    // The total already includes the gain, so it is subtracted to log the total from before: 11 -
    // 1 = 10, with a gain of 1.
    services::Analytics().LogPassStar(UserData.StarCollected - gain, gain);
}

void ProfileManager::Music_TakeHighscore(int songID, int score) {
    if (MuiscSongDataModel* entry = FindMusicEntry(UserData.ListMusicData, songID)) {
        if (entry->HighScore >= score)
            return;
        entry->HighScore = score;
    } else {
        // The entry starts with 0 stars, so a later Music_TakeStar finds it and counts its full
        // star number as gain.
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

// The level is recalculated before the event, so listeners see a total and a level that match. No
// save is requested here; Music_TakeStar does that after the call.
void ProfileManager::SetUser_StarCollected(int value) {
    if (UserData.StarCollected == value)
        return;
    UserData.StarCollected = value;
    UserLevel_Calculate();
    EventDispatcherExtension::PostEvent(this, VelourinEventID::User_StarCollected);
}

// Not const because a negative stored level is replaced by 1 in the record on first reading.
int ProfileManager::Level() {
    if (UserData.Level < 0)
        UserData.Level = 1;
    return UserData.Level;
}

// A level set here lasts until the star total next changes, when UserLevel_Calculate derives it
// anew.
void ProfileManager::SetLevel(int value) {
    if (UserData.Level == value)
        return;
    UserData.Level = value;
    SaveLocalUserData(true);
    services::Analytics().SetUserProperty({"level", std::to_string(value)});
}

// Level 2 begins at StarFirstLevel stars, and each further StarPerLevel stars add one. With 4 and
// 8 for these, 3 stars give level 1, 4 give level 2, and 12 give 2 + 8 / 8 = 3.
int ProfileManager::UserLevel_Calculate() {
    const int stars = UserData.StarCollected;
    UserData.Level = stars < StarFirstLevel ? 1 : 2 + (stars - StarFirstLevel) / StarPerLevel;
    return UserData.Level;
}

// Agrees with UserLevel_Calculate as long as StarPerLevel is twice StarFirstLevel: with 4 and 8,
// level 2 ends at 2 * 8 - 4 = 12 stars.
int ProfileManager::UserLevel_GetStarThresholdForNextLevel() const {
    return UserData.Level == 1 ? StarFirstLevel : UserData.Level * StarPerLevel - StarFirstLevel;
}

// Fraction of the current level. The factors are 1/4 and 1/8, so they must change together with
// StarFirstLevel and StarPerLevel. With 4 and 8, 3 stars give 0.75, and 14 stars give (14 - 4) % 8
// = 2, hence 0.25.
float ProfileManager::UserLevel_GetCurrentLevelStarPercentage() const {
    const int stars = UserData.StarCollected;
    if (stars < StarFirstLevel)
        return static_cast<float>(stars) * 0.25f;
    return static_cast<float>((stars - StarFirstLevel) % StarPerLevel) * 0.125f;
}

// Second per-song table.

const SongScoreDataModel* ProfileManager::GetSongHighScore(int id) const {
    // This table is separate from ListMusicData, and neither set of methods updates the other. The
    // returned pointer may dangle once SaveSongScore adds an entry.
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

// Score and stars are raised independently, so the stored pair may come from two different runs:
// 500 points with 3 stars, followed by 700 with 2, becomes 700 with 3. When neither improves, no
// save is requested.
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

/*
 * Fills the lists a new player starts with and sums the stars of the second score table. Creating
 * a profile clears song results and themes first, then runs the avatar and frame step, which fills
 * in just what is missing and so keeps items and choices a profile already has.
 */
#include "profile/UserDataModel.h"

#include "platform/runtime/Random.h"

void UserDataModel::CreateDefaultNewData(const std::vector<int>& freeAvatarIDs,
                                         const std::vector<int>& freeFrameIDs) {
    ListMusicData.clear();
    ListThemeUnlocked.clear();
    CreateDefaultAvatarAndFrameData(freeAvatarIDs, freeFrameIDs);
}

void UserDataModel::CreateNewData(const std::vector<int>& freeAvatarIDs,
                                  const std::vector<int>& freeFrameIDs) {
    CreateDefaultNewData(freeAvatarIDs, freeFrameIDs);
}

void UserDataModel::CreateDefaultAvatarAndFrameData(const std::vector<int>& freeAvatarIDs,
                                                    const std::vector<int>& freeFrameIDs) {
    if (AvatarUnlocked.empty())
        AvatarUnlocked = freeAvatarIDs;
    if (FrameUnlocked.empty())
        FrameUnlocked = freeFrameIDs;
    // Runs after the lists are filled, so a new profile (id -1) draws from the free ids. A
    // positive id is kept even when the unlocked list lacks it.
    if (AvatarID <= 0 && !AvatarUnlocked.empty())
        AvatarID = AvatarUnlocked[engine::Random::Range(0, static_cast<int>(AvatarUnlocked.size()))];
    if (FrameID <= 0 && !FrameUnlocked.empty())
        FrameID = FrameUnlocked[engine::Random::Range(0, static_cast<int>(FrameUnlocked.size()))];
}

int UserDataModel::GetTotalStar() const {
    int total = 0;
    // Entries with 3 and 2 stars give 5; ListMusicData and StarCollected play no part.
    for (const SongScoreDataModel& entry : ListHighScore)
        total += entry.Star;
    return total;
}

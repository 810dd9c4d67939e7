/*
 * Makes up a bot opponent from the clock, random picks and the player's own points, with 0 points
 * as the base when no profile manager exists.
 */
#include "battle/BotModelData.h"

#include <algorithm>

#include "backend/Helpers.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Random.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

BotModelData BotModelData::Create() {
    BotModelData bot;
    bot.NickName = "Guest_" + NakamaClient::Helpers::Md5HashString(engine::DateTime::Now().ToStorageText());
    const ProfileManager* profile = ProfileManager::Instance();
    bot.TotalPoint = RandomScore(profile != nullptr ? profile->TotalPoint() : 0);
    bot.AvatarID = engine::Random::Range(0, 14);
    bot.FrameID = engine::Random::Range(0, 17);
    bot.IsWonBot = false;
    return bot;
}

int BotModelData::RandomScore(int profileTotalPoint) {
    // Summed in 64 bits so a huge total can't overflow before the clamp; 10 points with a draw of
    // -25 gives -15, stored as 0.
    const long long sum = static_cast<long long>(profileTotalPoint) + engine::Random::Range(-25, 25);
    return static_cast<int>(std::clamp<long long>(sum, 0, 2147483647LL));
}

}  // namespace PhotonPvP

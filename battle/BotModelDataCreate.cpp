#include "battle/BotModelData.h"

#include "platform/runtime/Random.h"

namespace PhotonPvP {

BotModelData BotModelData::Create() {
    BotModelData bot;
    bot.NickName = "Guest";
    bot.AvatarID = engine::Random::Range(0, 14);
    bot.FrameID = engine::Random::Range(0, 17);
    return bot;
}

}  // namespace PhotonPvP

#pragma once

#include <string>

#include "platform/runtime/Record.h"

namespace PhotonPvP {

/// The made-up opponent of a bot battle.
struct BotModelData {
    std::string NickName;
    int TotalPoint = 0;
    int AvatarID = 0;
    int FrameID = 0;
    /// True when the local player is to beat the bot in this battle.
    bool IsWonBot = false;

    /// A new bot profile close to the player's (name, points, avatar and frame).
    static BotModelData Create();
    /// Points close to `profileTotalPoint` (the player's all-mode points): it plus a random
    /// integer from -25 to 24, never below 0.
    static int RandomScore(int profileTotalPoint);
};
ENGINE_RECORD(BotModelData, NickName, TotalPoint, AvatarID, FrameID, IsWonBot)

}  // namespace PhotonPvP

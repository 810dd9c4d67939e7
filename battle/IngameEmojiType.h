#pragma once

#include <cstdint>

namespace PhotonPvP {

/// The in-battle reactions shown on a player's card.
enum class IngameEmojiType : std::int32_t {
    IncreaseRanking = 0,
    DecreaseRanking = 1,
    Die = 2,
    Win = 3,
    KeepWinner = 4,
    KeepLoser = 5
};

}  // namespace PhotonPvP

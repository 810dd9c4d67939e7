#pragma once

#include <optional>

#include "battle/BotModelData.h"
#include "framework/records/SongDataModel.h"
#include "platform/runtime/Component.h"

namespace PhotonPvP {

/// The battle screen's manager. Its static fields are the battle state that crosses scenes.
class BattleManager : public engine::Component {
public:
    /// A battle level is being loaded or played.
    inline static bool IsBattleOnline = false;
    /// The room's song.
    inline static std::optional<SongDataModel> CurrentSongData;
    /// The bot of a bot battle: set when the lobby countdown ends inside a room, cleared at
    /// every matchmaking start, still set in the result scene.
    inline static std::optional<BotModelData> Bot;
    /// The last whole seconds shown by a countdown.
    inline static int CooldownTime = 0;
    /// The live battle screen, or null.
    inline static BattleManager* Instance = nullptr;
};

}  // namespace PhotonPvP

#pragma once

#include <string_view>

namespace PhotonPvP {

/// Template path of one battle ranking row.
inline constexpr std::string_view BATTLE_RANKING_ROW_PATH = "Prefabs/Photon/UI_PopUp_BattleRanking_User";

/// Registers the battle ranking popup ("Prefabs/Photon/UI_PopUp_BattleRanking") and its row:
/// a panel with a title, the mode icon and close button, three mode tabs, the clipped
/// recycling list, a loading line and the player's own slot under the list.
void RegisterRankingTemplates();

}  // namespace PhotonPvP

#include "battle/BattleTemplates.h"

#include "battle/templates/LobbyTemplates.h"
#include "battle/templates/RankingPopup.h"
#include "battle/templates/ResultScene.h"

namespace PhotonPvP {

void RegisterBattleTemplates() {
    RegisterLobbyTemplates();
    RegisterRankingTemplates();
    RegisterResultTemplates();
}

}  // namespace PhotonPvP

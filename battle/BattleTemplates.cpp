#include "battle/BattleTemplates.h"

#include "battle/templates/LobbyTemplates.h"

namespace PhotonPvP {

void RegisterBattleTemplates() {
    RegisterLobbyTemplates();
}

}  // namespace PhotonPvP

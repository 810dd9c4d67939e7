/*
 * Gathers the registration of the online battle's templates into one call, which runs the lobby,
 * ranking, result, stage, chat and tab groups in that order.
 */
#include "battle/BattleTemplates.h"

#include "battle/templates/ChatTemplates.h"
#include "battle/templates/LobbyTemplates.h"
#include "battle/templates/RankingPopup.h"
#include "battle/templates/ResultScene.h"
#include "battle/templates/StageTemplates.h"
#include "battle/templates/TabTemplates.h"

namespace PhotonPvP {

void RegisterBattleTemplates() {
    RegisterLobbyTemplates();
    RegisterRankingTemplates();
    RegisterResultTemplates();
    RegisterStageTemplates();
    RegisterChatTemplates();
    RegisterTabTemplates();
}

}  // namespace PhotonPvP

/*
 * Shows the local player's card with the result of the battle and passes a rematch press on to the
 * result manager.
 */
#include "battle/UI_PopUp_FirstBattle.h"

#include "battle/BattleResultManager.h"
#include "battle/UIPlayerFinished.h"

namespace PhotonPvP {

void UI_PopUp_FinishFirstBattle::SetUp(BattleResultManager* manager, const PhotonPlayerModel& playerModel,
                                       int indexResult, int point) {
    resultManager = manager;
    if (uiLocalPlayer != nullptr) {
        uiLocalPlayer->SetUp(playerModel);
        uiLocalPlayer->SetWinner(indexResult, point);
    }
}

void UI_PopUp_FinishFirstBattle::OnButtonRematch() {
    ClosePopUp(true, false);
    // The manager is not owned here and may be gone by the time the button is pressed.
    if (resultManager != nullptr && !resultManager->IsDestroyed())
        resultManager->OnButtonRematch();
}

}  // namespace PhotonPvP

#pragma once

#include "battle/PhotonPlayerModel.h"
#include "framework/UIPopUp.h"

namespace engine {
class Button;
}

namespace PhotonPvP {

class BattleResultManager;
class UIPlayerFinished;

/// Shown once, after the player's first settled battle: the own result card and a rematch
/// button.
class UI_PopUp_FinishFirstBattle : public UIPopUp {
public:
    // Template-set.
    UIPlayerFinished* uiLocalPlayer = nullptr;
    engine::Button* btnRematch = nullptr;

    void SetUp(BattleResultManager* resultManager, const PhotonPlayerModel& playerModel, int indexResult, int point);
    /// Closes (with sound) and starts the result screen's rematch.
    void OnButtonRematch();

    BattleResultManager* ResultManager() const { return resultManager; }

private:
    BattleResultManager* resultManager = nullptr;
};

}  // namespace PhotonPvP

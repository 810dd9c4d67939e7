#pragma once

#include "platform/runtime/Component.h"
#include "profile/UserDataModel.h"

namespace engine {
class GameObject;
}

namespace PhotonPvP {

class UI_PopUp_SelectBattleMode;

/// One mode of the mode choice: the battle points it needs and its lock.
class UIBattleModeItem : public engine::Component {
public:
    /// Battle points (all modes) needed to pick the mode; set by the template.
    int requireValue = 0;
    engine::GameObject* objectLock = nullptr;
    ::BattleMode battleMode = ::BattleMode::Amateur;
    UI_PopUp_SelectBattleMode* selectBattleMode = nullptr;

    void SetUp(UI_PopUp_SelectBattleMode* select, int mode);
    /// Button sound, then the choice's OnSelectMode with this item's mode and requirement.
    void OnClickButton();
};

}  // namespace PhotonPvP

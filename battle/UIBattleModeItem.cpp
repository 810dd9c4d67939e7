/*
 * Ties a mode item to its popup and, on a click, plays the sound and passes on mode and
 * requirement; while selectBattleMode is null, only the sound is left.
 */
#include "battle/UIBattleModeItem.h"

#include "battle/UI_PopUp_SelectBattleMode.h"
#include "framework/SoundManager.h"

namespace PhotonPvP {

void UIBattleModeItem::SetUp(UI_PopUp_SelectBattleMode* select, int mode) {
    selectBattleMode = select;
    battleMode = static_cast<::BattleMode>(mode);
}

void UIBattleModeItem::OnClickButton() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    if (selectBattleMode != nullptr)
        selectBattleMode->OnSelectMode(battleMode, requireValue);
}

}  // namespace PhotonPvP

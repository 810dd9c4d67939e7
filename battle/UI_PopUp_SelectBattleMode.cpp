/*
 * Lets the player choose a battle mode if their points allow it. UpdateView refreshes the lock on
 * each item, and OnSelectMode checks the points again. Enough points close the choice and change
 * the mode on the panel kept by SetUp; too few show the requirement and start the routine that
 * hides it.
 */
#include "battle/UI_PopUp_SelectBattleMode.h"

#include <string>

#include "battle/PvPConstant.h"
#include "battle/UIBattleModeItem.h"
#include "battle/UI_PopUp_BattleOnline.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

namespace {

std::string RequireMessage(int require) {
    std::string message(PvPConstant::MSG_REQUIRE_VALUE);
    constexpr std::string_view KEY = "{RequireValue}";
    // Only the first placeholder is replaced, and a text without one comes back unchanged. A
    // requirement of 500 puts the digits 500 in its place.
    if (const size_t at = message.find(KEY); at != std::string::npos)
        message.replace(at, KEY.size(), std::to_string(require));
    return message;
}

}  // namespace

void UI_PopUp_SelectBattleMode::SetUp(UI_PopUp_BattleOnline* battleOnline) {
    popUp_BattleOnline = battleOnline;
}

void UI_PopUp_SelectBattleMode::UpdateView() {
    const ProfileManager* profile = ProfileManager::Instance();
    const int totalPoint = profile != nullptr ? profile->TotalPoint() : 0;
    for (size_t i = 0; i < modeItems.size(); ++i) {
        UIBattleModeItem* item = modeItems[i];
        if (item == nullptr)
            continue;
        item->SetUp(this, static_cast<int>(i));
        // Locks strictly below the requirement, to agree with the >= in OnSelectMode: with 300
        // needed, 299 is locked and 300 is open.
        if (item->objectLock != nullptr)
            item->objectLock->SetActive(totalPoint < item->requireValue);
    }
    HideRequire();
}

void UI_PopUp_SelectBattleMode::HideRequire() {
    if (m_hideRoutine) {
        StopRoutine(m_hideRoutine);
        m_hideRoutine = {};
    }
    if (boxRequire != nullptr)
        boxRequire->SetActive(false);
}

void UI_PopUp_SelectBattleMode::OnSelectMode(::BattleMode battleMode, int require) {
    // Stops the timer of an earlier message. Otherwise a second locked pick 1 s after the first
    // would lose its message after 0.5 s instead of 1.5 s.
    HideRequire();
    const ProfileManager* profile = ProfileManager::Instance();
    if (profile->TotalPoint() >= require) {
        ClosePopUp(true, false);
        if (popUp_BattleOnline != nullptr)
            popUp_BattleOnline->ChangeMode(battleMode);
        return;
    }
    if (txtRequire != nullptr)
        txtRequire->SetText(RequireMessage(require));
    if (boxRequire != nullptr)
        boxRequire->SetActive(true);
    m_hideRoutine = StartRoutine(HideRequireLater());
}

engine::Routine UI_PopUp_SelectBattleMode::HideRequireLater() {
    co_await engine::WaitForSeconds(REQUIRE_MESSAGE_SECONDS);
    // Cleared so that HideRequire does not stop a routine that has already finished its wait.
    m_hideRoutine = {};
    if (boxRequire != nullptr)
        boxRequire->SetActive(false);
}

void UI_PopUp_SelectBattleMode::OnButtonClose() {
    ClosePopUp(true, false);
}

}  // namespace PhotonPvP

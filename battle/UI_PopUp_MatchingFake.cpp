/*
 * Shows who has been matched for a short time, then hands over to the battle's count-in. SetUp
 * fills the cards and starts CloseLater, which waits, closes the splash and calls StartCooldown on
 * the battle manager. Start calls SetUp itself if that has not happened yet, and OnDisable clears
 * the flag that records it.
 */
#include "battle/UI_PopUp_MatchingFake.h"

#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/UIPlayerMatching.h"
#include "framework/services/Services.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/rooms/RoomsClient.h"
#include "platform/ui/Graphic.h"

namespace PhotonPvP {

namespace rooms = engine::sdk::rooms;

void UI_PopUp_MatchingFake::SetUp(BattleManager* battleManager) {
    m_setUp = true;
    rooms::RoomsClient& client = m_client != nullptr ? *m_client : services::Rooms();
    if (players[0] != nullptr)
        players[0]->SetUp(&client.LocalPlayer());
    if (players[1] != nullptr) {
        const std::vector<rooms::Player> others = client.PlayerListOthers();
        // A real opponent comes before the bot, so a bot that is still set does not hide a player
        // in the room. The pointer passed on refers to this local list and is valid only as long
        // as the list is.
        if (!others.empty()) {
            players[1]->SetUp(&others.front());
        } else if (BattleManager::Bot) {
            const BotModelData& bot = *BattleManager::Bot;
            players[1]->SetUp(bot.NickName, bot.TotalPoint, bot.AvatarID, bot.FrameID);
        } else {
            players[1]->SetUp(nullptr);
        }
    }
    if (txtCooldown != nullptr)
        txtCooldown->SetText(std::to_string(BattleManager::CooldownTime) + "s");
    m_matched = true;
    if (anim != nullptr)
        anim->SetActive(true);
    // A second SetUp restarts the wait, so the earlier routine does not start the count-in as
    // well.
    if (m_closeRoutine)
        StopRoutine(m_closeRoutine);
    m_closeRoutine = StartRoutine(CloseLater(battleManager));
}

void UI_PopUp_MatchingFake::Start() {
    UIPopUp::Start();
    if (!m_setUp)
        SetUp(BattleManager::Instance);
}

void UI_PopUp_MatchingFake::OnDisable() {
    // A reused splash sets itself up again when it next opens.
    m_setUp = false;
    m_matched = false;
    m_closeRoutine = {};
    if (anim != nullptr)
        anim->SetActive(false);
}

engine::Routine UI_PopUp_MatchingFake::CloseLater(BattleManager* battleManager) {
    // Taken before the wait: the battle screen may be destroyed during those 2.5 s, and the raw
    // pointer alone could not tell.
    const engine::LifetimeToken alive = battleManager != nullptr ? battleManager->Token() : engine::LifetimeToken{};
    co_await engine::WaitForSeconds(SHOW_SECONDS);
    // The wait is over, so a later SetUp must not try to stop this routine.
    m_closeRoutine = {};
    ClosePopUp(false, false);
    if (battleManager != nullptr && alive.IsAlive()) {
        battleManager->StartCooldown();
    } else {
        engine::Log::Warning("[MatchingFake]", "no battle screen to start the count-in on");
    }
}

}  // namespace PhotonPvP

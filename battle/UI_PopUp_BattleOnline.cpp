/*
 * Fills the battle tab from the profile and routes its buttons to popups or to matchmaking.
 * UpdateView copies mode, totals and lock state into the widgets, and Start runs it once after the
 * base class has started. The rule, ranking and mode buttons go through OpenBattlePopUp, while the
 * play button hands over to the LauncherManager. A mode picked elsewhere comes back through
 * ChangeMode.
 */
#include "battle/UI_PopUp_BattleOnline.h"

#include <string>

#include "battle/LauncherManager.h"
#include "battle/UI_PopUp_SelectBattleMode.h"
#include "framework/GameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringFormat.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

namespace {

constexpr const char* TAG = "[BattleTab]";

// Stays silent when there is no SoundManager instance.
void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
}

// Returns null, after logging a warning, both when there is no popup manager and when the manager
// creates nothing, so callers that use the popup must test the result.
engine::GameObject* OpenBattlePopUp(std::string_view path) {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    engine::GameObject* popup = popups != nullptr ? popups->CreatePopUp(path, PopUpAppearType::None, 0.4f,
                                                                        engine::Vector3::zero(), true, false, false)
                                                  : nullptr;
    if (popup == nullptr)
        engine::Log::Warning(TAG, engine::Concat("no popup \"", path, "\" to open"));
    return popup;
}

}  // namespace

void UI_PopUp_BattleOnline::Start() {
    UIPopUp::Start();
    const ProfileManager* profile = ProfileManager::Instance();
    services::Analytics().LogEvent("online_open_tab", "id", ProfileManager::BattleModeName(profile->BattleMode()));
    UpdateView();
}

void UI_PopUp_BattleOnline::UpdateView() {
    const ProfileManager* profile = ProfileManager::Instance();
    // With no profile the widgets keep the content they already have.
    if (profile == nullptr)
        return;
    if (txtBattleMode != nullptr)
        txtBattleMode->SetText(std::string(ProfileManager::BattleModeName(profile->BattleMode())));
    if (txtBattleRequired != nullptr)
        txtBattleRequired->SetText(engine::FormatIndexed("Collect {0}", GameConfig::BATTLE_ONLINE_REQUIRED));
    if (txtTotalMatch != nullptr)
        txtTotalMatch->SetText(std::to_string(profile->TotalMatch()));
    if (txtTotalPoint != nullptr)
        txtTotalPoint->SetText(std::to_string(profile->TotalPoint()));
    // Reaching the requirement exactly unlocks the panel, since the test is a strict "less than".
    // The flag is set in both directions, so a lock shown earlier disappears on the next update
    // once enough stars are collected.
    if (objLocked != nullptr)
        objLocked->SetActive(profile->User_StarCollected() < GameConfig::BATTLE_ONLINE_REQUIRED);
}

void UI_PopUp_BattleOnline::OnButtonBattleRule() {
    PlayButtonSound();
    OpenBattlePopUp(GameDataFilePath::UI_POPUP_BATTLE_RULE);
}

void UI_PopUp_BattleOnline::OnButtonRanking() {
    PlayButtonSound();
    OpenBattlePopUp(GameDataFilePath::UI_POPUP_BATTLE_RANKING);
}

void UI_PopUp_BattleOnline::OnButtonSelectMode() {
    if (engine::GameObject* popup = OpenBattlePopUp(GameDataFilePath::UI_POPUP_SELECT_BATTLE_MODE)) {
        // The selection popup receives this panel as its target. If the component is not on the
        // popup's root object, the popup still opens but gets no link to the panel.
        if (auto* select = popup->GetComponent<UI_PopUp_SelectBattleMode>())
            select->SetUp(this);
    }
}

void UI_PopUp_BattleOnline::OnButtonPlay() {
    if (launcherManager == nullptr) {
        engine::Log::Warning(TAG, "the battle panel has no launcher; matchmaking does not start");
        return;
    }
    launcherManager->Connect();
}

void UI_PopUp_BattleOnline::ChangeMode(::BattleMode newMode) {
    ProfileManager* profile = ProfileManager::Instance();
    if (profile->BattleMode() != newMode)
        profile->SetBattleMode(newMode);
    // The label takes newMode directly, so the name is right without a full UpdateView; totals and
    // lock are not read again here.
    if (txtBattleMode != nullptr)
        txtBattleMode->SetText(std::string(ProfileManager::BattleModeName(newMode)));
}

}  // namespace PhotonPvP

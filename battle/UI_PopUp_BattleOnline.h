#pragma once

#include "framework/UIPopUp.h"
#include "profile/UserDataModel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace PhotonPvP {

class LauncherManager;

/// The battle tab's panel: the player's battle mode, totals and the play entry. Its template
/// also carries the LauncherManager the play entry starts.
class UI_PopUp_BattleOnline : public UIPopUp {
public:
    engine::Text* txtBattleMode = nullptr;
    engine::Text* txtBattleRequired = nullptr;
    engine::Text* txtTotalMatch = nullptr;
    engine::Text* txtTotalPoint = nullptr;
    /// Shown while the player has collected fewer stars than the battle needs.
    engine::GameObject* objLocked = nullptr;
    LauncherManager* launcherManager = nullptr;

    void OnButtonBattleRule();
    void OnButtonRanking();
    void OnButtonSelectMode();
    /// The play entry: starts matchmaking.
    void OnButtonPlay();
    /// Stores the mode in the profile (saved at once when it changed) and shows its name.
    void ChangeMode(::BattleMode newMode);

    /// Mode name, requirement, totals and lock from the profile (every time the panel opens).
    void UpdateView() override;

protected:
    void Start() override;
};

}  // namespace PhotonPvP

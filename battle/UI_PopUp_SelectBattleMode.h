#pragma once

#include <array>

#include "framework/UIPopUp.h"
#include "platform/runtime/Routine.h"
#include "profile/UserDataModel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace PhotonPvP {

class UIBattleModeItem;
class UI_PopUp_BattleOnline;

/// The battle mode choice: one item per mode, locked while the player's battle points are
/// below the item's requirement; a locked pick shows the requirement for a moment.
class UI_PopUp_SelectBattleMode : public UIPopUp {
public:
    /// Seconds the requirement message stays.
    static constexpr float REQUIRE_MESSAGE_SECONDS = 1.5f;

    /// One per mode, in BattleMode order.
    std::array<UIBattleModeItem*, 3> modeItems{};
    engine::GameObject* boxRequire = nullptr;
    engine::Text* txtRequire = nullptr;
    UI_PopUp_BattleOnline* popUp_BattleOnline = nullptr;

    void SetUp(UI_PopUp_BattleOnline* battleOnline);
    /// Enough battle points: closes and changes the panel's mode; otherwise the requirement
    /// message for REQUIRE_MESSAGE_SECONDS.
    void OnSelectMode(::BattleMode battleMode, int require);
    void OnButtonClose();

    /// Sets the items up with their modes and locks (every time the choice opens).
    void UpdateView() override;

private:
    engine::Routine HideRequireLater();
    void HideRequire();
    engine::RoutineHandle m_hideRoutine;
};

}  // namespace PhotonPvP

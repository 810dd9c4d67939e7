#pragma once

#include "framework/UIPopUp.h"

namespace PhotonPvP {

/// The battle rules: a plain popup that only closes.
class UI_PopUp_BattleRule : public UIPopUp {};

}  // namespace PhotonPvP

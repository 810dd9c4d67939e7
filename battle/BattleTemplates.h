#pragma once

namespace PhotonPvP {

/// Registers every template of the online battle (popups opened by resource path).
void RegisterBattleTemplates();

}  // namespace PhotonPvP

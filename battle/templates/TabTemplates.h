#pragma once

namespace PhotonPvP {

/// Registers the battle tab's templates: the panel ("Prefabs/Photon/UI_PopUp_BattleOnline",
/// with its LauncherManager), the rules ("Prefabs/Photon/UI_PopUp_BattleRule"), the mode
/// choice ("Prefabs/Photon/UI_PopUp_SelectBattleMode") and the matched splash
/// ("Prefabs/Photon/UI_PopUp_MatchingFake").
void RegisterTabTemplates();

}  // namespace PhotonPvP

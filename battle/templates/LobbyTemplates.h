#pragma once

namespace PhotonPvP {

/// Registers the matchmaking templates: the lobby ("Prefabs/Photon/UI_PopUp_Lobby") and the
/// battle notice ("Prefabs/Photon/UI_PopUp_PvPNotification").
void RegisterLobbyTemplates();

}  // namespace PhotonPvP

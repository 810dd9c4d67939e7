#pragma once

#include "platform/runtime/Math.h"

namespace engine {
class Transform;
}

namespace PhotonPvP {

class UIPlayerMatching;

/// A slot card (avatar in its frame, name, points and the empty-slot placeholders) under
/// `parent`; the lobby and the matched splash use it.
UIPlayerMatching* BuildPlayerCard(engine::Transform* parent, const char* name, engine::Vector2 position);

/// Registers the matchmaking templates: the lobby ("Prefabs/Photon/UI_PopUp_Lobby") and the
/// battle notice ("Prefabs/Photon/UI_PopUp_PvPNotification").
void RegisterLobbyTemplates();

}  // namespace PhotonPvP

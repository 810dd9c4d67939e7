#pragma once

namespace engine {
class Transform;
}

namespace PhotonPvP {

class BattleResultManager;
class UIPlayerFinished;

/// Registers the first-battle popup ("Prefabs/Photon/UI_PopUp_FinishFirstBattle").
void RegisterResultTemplates();

/// A result card under `parent` at x: avatar in its frame, name, score, winner label, points
/// and a speech bubble.
UIPlayerFinished* BuildPlayerFinished(engine::Transform* parent, float x);

/// Builds the battle result scene: song line, title, both cards with the opponent's loader,
/// the "Updating Score" line, the bot reveal, and the Home, Rank, Chat, Re-Duel and Rematch
/// buttons, with the scene's popup layer.
BattleResultManager* BuildBattleResultScene();

}  // namespace PhotonPvP

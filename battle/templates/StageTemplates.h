#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace PhotonPvP {

class EmojiView;
class UIPlayerScore;

/// Registers the battle stage popup ("Prefabs/Photon/UI_PopUp_BattleStage": the two score
/// cards over the play field, the count-in) and the already-won popup
/// ("Prefabs/Photon/UI_PopUp_AlreadyWon").
void RegisterStageTemplates();

/// An emoji view (badge and face) of `size` under `parent`.
EmojiView* BuildEmojiView(engine::Transform* parent, const char* name, float size);

}  // namespace PhotonPvP

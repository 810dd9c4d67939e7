#pragma once

#include <optional>
#include <string>

#include "battle/PhotonPlayerModel.h"
#include "platform/runtime/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace PhotonPvP {

class UITextBox;

/// A player's card on the battle result screen: avatar in its frame, name, final score, the
/// winner label (or the draw sprite), the points taken and a speech bubble for chat.
class UIPlayerFinished : public engine::Component {
public:
    // Template-set.
    engine::Image* imgAvatar = nullptr;
    engine::Image* imgFrame = nullptr;
    engine::Text* txtName = nullptr;
    engine::Text* txtScore = nullptr;
    engine::Image* winnerLabel = nullptr;
    std::string winnerSprite;
    std::string drawSprite;
    engine::GameObject* resultPoint = nullptr;
    engine::Text* txtPoint = nullptr;
    UITextBox* textBox = nullptr;

    /// Binds a copy of the snapshot and shows its name (plain text, bounded), score, avatar
    /// and frame.
    void SetUp(const PhotonPlayerModel& playerModel);
    /// The winner label shown when `indexResult` >= 0 (the draw sprite at 0); "+point" shown.
    void SetWinner(int indexResult, int point);
    /// The snapshot's score becomes `endScore` (0 at least), finished, and it is shown again.
    void ForceFinshed(int endScore);

    /// 0 without a snapshot.
    int Score() const { return playerModel ? playerModel->Score : 0; }
    /// False without a snapshot.
    bool IsFinished() const { return playerModel && playerModel->IsFinished; }
    UITextBox* TextBox() const { return textBox; }
    const std::optional<PhotonPlayerModel>& Model() const { return playerModel; }

private:
    std::optional<PhotonPlayerModel> playerModel;
};

}  // namespace PhotonPvP

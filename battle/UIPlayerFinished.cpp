/*
 * Fills a result card from a copied player snapshot, which Score and IsFinished then answer from.
 * SetUp binds and draws it, ForceFinshed changes a copy and goes through SetUp again, and
 * SetWinner touches only the label and points.
 */
#include "battle/UIPlayerFinished.h"

#include <algorithm>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

void UIPlayerFinished::SetUp(const PhotonPlayerModel& model) {
    playerModel = model;
    playerModel->Score = std::max(0, playerModel->Score);
    if (txtName != nullptr)
        txtName->text = SanitizePeerName(playerModel->Name);
    if (txtScore != nullptr)
        txtScore->text = std::to_string(playerModel->Score);
    if (const ProfileManager* profile = ProfileManager::Instance()) {
        if (imgAvatar != nullptr)
            imgAvatar->sprite = profile->GetUserAvatar(playerModel->AvatarID);
        if (imgFrame != nullptr)
            imgFrame->sprite = profile->GetUserFrame(playerModel->FrameID);
    }
}

void UIPlayerFinished::SetWinner(int indexResult, int point) {
    if (winnerLabel != nullptr) {
        // Negative hides the label, 0 shows the draw sprite, and above 0 shows the winner sprite.
        winnerLabel->gameObject()->SetActive(indexResult >= 0);
        winnerLabel->sprite = indexResult == 0 ? drawSprite : winnerSprite;
    }
    if (txtPoint != nullptr)
        txtPoint->text = "+" + std::to_string(point);
    if (resultPoint != nullptr)
        resultPoint->SetActive(true);
}

void UIPlayerFinished::ForceFinshed(int endScore) {
    // Works without an earlier SetUp: a default snapshot with an empty name is used then. An
    // endScore of -4 is stored as 0.
    PhotonPlayerModel model = playerModel.value_or(PhotonPlayerModel{});
    model.Score = std::max(0, endScore);
    model.IsFinished = true;
    SetUp(model);
}

}  // namespace PhotonPvP

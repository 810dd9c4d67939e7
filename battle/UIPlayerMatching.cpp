/*
 * Shows one seat of the matching screen, either a player or the empty placeholder. The overload
 * taking a room player reads and bounds its data, then passes plain values to the other one. That
 * overload and ShowEmpty are opposites: each switches on what the other hides, so either can
 * follow the other.
 */
#include "battle/UIPlayerMatching.h"

#include "battle/PhotonPlayerModel.h"
#include "battle/PvPConstant.h"
#include "platform/runtime/GameObject.h"
#include "platform/sdk/rooms/RoomsClient.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

// A null player means an empty seat. The name comes from nickName, not from the property table,
// and a missing or mistyped number counts as 0.
void UIPlayerMatching::SetUp(const engine::sdk::rooms::Player* player) {
    if (player == nullptr) {
        ShowEmpty();
        return;
    }
    const auto& properties = player->customProperties;
    const int score = std::max(0, ReadInt(properties, PvPConstant::CustomPlayer_TotalPoint).value_or(0));
    const int avatar = ReadInt(properties, PvPConstant::CustomPlayer_AvatarID).value_or(0);
    const int frame = ReadInt(properties, PvPConstant::CustomPlayer_FrameID).value_or(0);
    SetUp(SanitizePeerName(player->nickName), score, avatar, frame);
}

// Shows the values as given; the overload above has already bounded name and score. Without a
// ProfileManager the sprites stay unchanged, but the texts are still set.
void UIPlayerMatching::SetUp(const std::string& nickName, int score, int avatarID, int frameID) {
    m_empty = false;
    m_name = nickName;
    m_score = score;
    ProfileManager* profile = ProfileManager::Instance();
    if (imgAvatar != nullptr && profile != nullptr) {
        imgAvatar->sprite = profile->GetUserAvatar(avatarID);
    }
    if (imgFrame != nullptr && profile != nullptr) {
        imgFrame->sprite = profile->GetUserFrame(frameID);
    }
    if (txtName != nullptr) {
        txtName->text = nickName;
        txtName->gameObject()->SetActive(true);
    }
    if (txtScore != nullptr) {
        txtScore->text = std::to_string(score);
        txtScore->gameObject()->SetActive(true);
    }
    if (infoDefault != nullptr) {
        infoDefault->SetActive(false);
    }
    if (frameDefault != nullptr) {
        frameDefault->SetActive(false);
    }
}

// The texts are hidden, not cleared; the next SetUp rewrites them before showing them.
void UIPlayerMatching::ShowEmpty() {
    m_empty = true;
    m_name.clear();
    m_score = 0;
    if (txtName != nullptr) {
        txtName->gameObject()->SetActive(false);
    }
    if (txtScore != nullptr) {
        txtScore->gameObject()->SetActive(false);
    }
    if (infoDefault != nullptr) {
        infoDefault->SetActive(true);
    }
    if (frameDefault != nullptr) {
        frameDefault->SetActive(true);
    }
}

}  // namespace PhotonPvP

#pragma once

#include <string>

#include "platform/runtime/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
namespace sdk::rooms {
struct Player;
}
}  // namespace engine

namespace PhotonPvP {

/// One slot card of the lobby and the matched splash.
class UIPlayerMatching : public engine::Component {
public:
    engine::Image* imgAvatar = nullptr;
    engine::Image* imgFrame = nullptr;
    engine::Text* txtName = nullptr;
    engine::Text* txtScore = nullptr;
    /// Placeholders of an empty slot.
    engine::GameObject* infoDefault = nullptr;
    engine::GameObject* frameDefault = nullptr;

    /// A rooms player (name: the client's player name; points, avatar and frame from its
    /// properties when present), or none for an empty slot.
    void SetUp(const engine::sdk::rooms::Player* player);
    void SetUp(const std::string& nickName, int score, int avatarID, int frameID);

    bool IsEmpty() const { return m_empty; }
    const std::string& ShownName() const { return m_name; }
    int ShownScore() const { return m_score; }

private:
    void ShowEmpty();
    bool m_empty = true;
    std::string m_name;
    int m_score = 0;
};

}  // namespace PhotonPvP

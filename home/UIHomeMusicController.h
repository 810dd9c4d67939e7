#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace engine {
class Image;
}  // namespace engine
class TQ_UISongList;

/// A header picture over the shared song list showing the whole catalogue.
class UIHomeMusicController : public engine::Component {
public:
    // Scene-set.
    TQ_UISongList* m_songList = nullptr;
    engine::Image* m_imgHeaderGame = nullptr;
    std::vector<std::string> m_sprHeaderGame;

    void SetupUI() { OnChangeGameID(0); }
    /// Shows the header picture of that index (an index without a picture keeps the current
    /// one, logged) and the whole catalogue in the list.
    void OnChangeGameID(int gameIndex);
    int GameID() const { return m_gameID; }

protected:
    void Start() override { OnChangeGameID(0); }

private:
    int m_gameID = 0;
};

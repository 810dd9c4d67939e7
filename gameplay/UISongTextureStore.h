#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "framework/records/SongDataModel.h"

/// The cover sprites of the song lists: normal covers picked by row, and custom covers picked
/// by a song's background id.
class UISongTextureStore : public engine::Component {
public:
    // Scene-set.
    std::vector<std::string> m_listSprite;
    std::vector<std::string> m_listSpriteCustom;

    /// The custom cover at the song's background id when it is above 0, custom covers are
    /// allowed and the id is in range; otherwise the normal cover at index mod the number of
    /// normal covers. Empty when there are no normal covers (logged once).
    const std::string& GetSprite(const SongDataModel& songData, int index, bool canCustom);

protected:
    void Awake() override;

private:
    int m_countListSprite = -1;
    bool m_isEmptyLogged = false;
};

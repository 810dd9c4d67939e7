#include "gameplay/UISongTextureStore.h"

#include "platform/runtime/Log.h"

void UISongTextureStore::Awake() {
    m_countListSprite = static_cast<int>(m_listSprite.size());
}

const std::string& UISongTextureStore::GetSprite(const SongDataModel& songData, int index, bool canCustom) {
    static const std::string none;
    const int background = songData.BackgroundID;
    if (background > 0 && canCustom && background < static_cast<int>(m_listSpriteCustom.size()))
        return m_listSpriteCustom[static_cast<size_t>(background)];
    // Templates made in code fill the lists after the store woke up with none: a count of
    // zero is taken again, as is one that no longer fits the list.
    if (m_countListSprite <= 0 || m_countListSprite > static_cast<int>(m_listSprite.size()))
        m_countListSprite = static_cast<int>(m_listSprite.size());
    if (m_countListSprite <= 0) {
        if (!m_isEmptyLogged) {
            m_isEmptyLogged = true;
            engine::Log::Warning("[SongList]", "the cover store holds no normal cover; cells keep no cover");
        }
        return none;
    }
    // A negative row would give a negative remainder; rows are never negative, but stay in range.
    const int count = m_countListSprite;
    int slot = index % count;
    if (slot < 0)
        slot += count;
    return m_listSprite[static_cast<size_t>(slot)];
}

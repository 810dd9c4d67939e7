/*
 * Switches the home screen to another game by storing its index, changing the header picture if
 * there is one, and setting the song list up again in either case.
 */
#include "home/UIHomeMusicController.h"

#include "gameplay/TQ_UISongList.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Graphic.h"

void UIHomeMusicController::OnChangeGameID(int gameIndex) {
    m_gameID = gameIndex;
    // With three pictures, indexes 0 to 2 pass. The sign is tested before the cast to size_t,
    // which would turn -1 into a huge index.
    if (gameIndex >= 0 && gameIndex < static_cast<int>(m_sprHeaderGame.size())) {
        if (m_imgHeaderGame != nullptr)
            m_imgHeaderGame->sprite = m_sprHeaderGame[static_cast<size_t>(gameIndex)];
    } else {
        engine::Log::Warning("[Home]", engine::Concat("no header picture for game ", gameIndex,
                                                      "; the header keeps its picture"));
    }
    if (m_songList != nullptr)
        m_songList->SetUp();
}

#include "gameplay/NoteStart.h"

#include "gameplay/GlimmersetGamePlay.h"

void NoteStart::SetupGameController(GlimmersetGamePlay* gameController) {
    m_gameController = gameController;
}

void NoteStart::OnPress(TouchCover* /*touch*/, std::optional<engine::Vector3> /*touchPos*/) {
    if (m_gameController == nullptr)
        return;
    if (m_isLocked) {
        if (m_gameController->Hooks.UnlockTheme)
            m_gameController->Hooks.UnlockTheme();
        return;
    }
    m_gameController->StartGame(-1.0f);
    isClickable = false;
    gameObject()->SetActive(false);
}

/*
 * Turns a press on the start tile into the start of the run, provided SetupGameController has
 * supplied a controller and the tile is not locked.
 */
#include "gameplay/NoteStart.h"

#include "gameplay/GlimmersetGamePlay.h"
#include "platform/runtime/Log.h"

namespace {
constexpr std::string_view TAG = "[NoteStart]";
}  // namespace

void NoteStart::SetupGameController(GlimmersetGamePlay* gameController) {
    m_gameController = gameController;
}

void NoteStart::OnPress(TouchCover* /*touch*/, std::optional<engine::Vector3> /*touchPos*/) {
    if (m_gameController == nullptr)
        return;
    // A locked press leaves the tile visible and active, so it can be pressed again after
    // SetLocked(false).
    if (m_isLocked) {
        engine::Log::Info(TAG, "the start tile's theme is locked; the run does not start");
        return;
    }
    m_gameController->StartGame(-1.0f);
    isClickable = false;
    gameObject()->SetActive(false);
}

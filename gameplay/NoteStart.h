#pragma once

#include "gameplay/NoteSimple.h"

/// The start tile of the play scene: pressed once to start the run, then hidden. While the
/// theme in use is not owned (locked) a press does not start the run.
class NoteStart : public NoteSimple {
public:
    void SetupGameController(GlimmersetGamePlay* gameController);
    void OnPress(TouchCover* touch, std::optional<engine::Vector3> touchPos) override;

    /// The theme in use is not owned.
    void SetLocked(bool locked) { m_isLocked = locked; }
    bool IsLocked() const { return m_isLocked; }

private:
    bool m_isLocked = false;
};

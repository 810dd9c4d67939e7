#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

/// Plays the part of the player in a headless demo run: taps the start tile once it is on
/// screen (the rest of the song plays itself on the auto-play switch), and ends the run a
/// little after the outcome of the song is shown.
class HeadlessDemo : public engine::Component {
protected:
    void Awake() override;
    void Update() override;

private:
    engine::Vector2 m_lastTap;
    int m_framesInPlay = 0;
    int m_framesOnResult = 0;
    bool m_tapped = false;
    int m_releaseFrame = -1;
};

#pragma once

/// The press effect style of an in-game theme.
enum class EffectHit : int {
    None = 0,
    Broken = 1,
    MusicNote = 2,
    CircleHit = 3,
};

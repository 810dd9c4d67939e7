#pragma once

#include <optional>

#include "platform/runtime/Math.h"

class TouchCover;

/// What the play loop does to a tile. `touchPos` is the finger's world point, absent for a
/// press made by the game itself.
class INoteTile {
public:
    virtual ~INoteTile() = default;
    virtual void OnPress(TouchCover* touch, std::optional<engine::Vector3> touchPos) = 0;
    virtual void OnKeepTouch() = 0;
    virtual void OnReleaseTouch() = 0;
    virtual void Reset() = 0;
};

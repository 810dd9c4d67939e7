#pragma once

#include "platform/runtime/Input.h"
#include "platform/runtime/Math.h"

/// The play loop's record of one finger: its phase and screen position this frame.
class TouchCover {
public:
    explicit TouchCover(int fingerId) : fingerId(fingerId) {}

    engine::TouchPhase phase = engine::TouchPhase::Canceled;
    /// Screen point in pixels, z = 0.
    engine::Vector3 position;
    int fingerId = 0;

    void Reset() {}
};

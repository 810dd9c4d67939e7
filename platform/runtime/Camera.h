#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

/// An orthographic camera looking down the z axis. `orthographicSize` is half the view's
/// height in world units; the width follows the screen's aspect (engine::Screen).
class Camera : public Component {
public:
    float orthographicSize = 5.0f;

    /// The first enabled camera whose object is tagged "MainCamera", else the first enabled
    /// camera; null when there is none.
    static Camera* main();

    /// Screen pixels (origin bottom-left) to world; the result's z is the camera's z plus the
    /// screen point's z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// World to screen pixels; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Half the view's width in world units.
    float HalfWidth() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

/*
 * Converts points between screen pixels and world units for an orthographic view, and picks the
 * main camera from a list of the enabled ones. Both conversions read the screen size on each call,
 * so a resize takes effect at the next call.
 */
#include "platform/runtime/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"

namespace engine {
namespace {

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

float Aspect() {
    int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

}  // namespace

// The list is in order of enabling, so disabling and re-enabling a camera puts it behind the
// others.
Camera* Camera::main() {
    for (Camera* c : Cameras()) {
        if (c->gameObject() != nullptr && c->gameObject()->tag == "MainCamera")
            return c;
    }
    return Cameras().empty() ? nullptr : Cameras().front();
}

float Camera::HalfWidth() const {
    return orthographicSize * Aspect();
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 pos = transform().position();
    // At least 1, so a screen without a size causes no division by zero.
    float w = static_cast<float>(std::max(1, Screen::width()));
    float h = static_cast<float>(std::max(1, Screen::height()));
    // On a screen 1000 wide with a half width of 2.5, pixel 750 becomes 0.5 and lands 1.25 units
    // right of the camera.
    float x = pos.x + (screen.x / w * 2.0f - 1.0f) * HalfWidth();
    float y = pos.y + (screen.y / h * 2.0f - 1.0f) * orthographicSize;
    return {x, y, pos.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 pos = transform().position();
    float w = static_cast<float>(std::max(1, Screen::width()));
    float h = static_cast<float>(std::max(1, Screen::height()));
    float halfW = HalfWidth();
    // Inverse of ScreenToWorldPoint: 1.25 units right gives 1.5 * 0.5 * 1000 = 750. A view without
    // extent maps to 0 instead of dividing by zero.
    float sx = halfW > 0.0f ? ((world.x - pos.x) / halfW + 1.0f) * 0.5f * w : 0.0f;
    float sy = orthographicSize > 0.0f ? ((world.y - pos.y) / orthographicSize + 1.0f) * 0.5f * h : 0.0f;
    return {sx, sy, world.z - pos.z};
}

void Camera::OnEnable() {
    Cameras().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

}  // namespace engine

#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

/// An axis-aligned box collider in the x/y plane. Its box is `size` around the object's world
/// position plus `offset`, both scaled by the object's world scale; rotation is not applied.
/// It takes part in casts while it is active and enabled, on its object's layer.
class BoxCollider2D : public Component {
public:
    Vector2 size{1.0f, 1.0f};
    Vector2 offset;

    /// The layer index of the owning object (the cast masks test bit 1 << layer).
    int layer() const;
    /// World-space corners of the box.
    Vector2 WorldMin() const;
    Vector2 WorldMax() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// What a cast found. `collider` is null when nothing was hit.
struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vector2 point;
    /// Distance from the start of the segment to the hit point.
    float distance = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

/// 2D queries against the enabled box colliders.
class Physics2D {
public:
    static constexpr int ALL_LAYERS = -1;

    /// The nearest collider along the segment from `from` to `to` whose layer bit is in
    /// `layerMask`. A segment that starts inside a box hits it at distance 0; among equal
    /// distances the collider enabled first wins. A zero-length segment tests the point.
    static RaycastHit2D Linecast(Vector2 from, Vector2 to, int layerMask = ALL_LAYERS);
    /// The colliders taking part in casts now (enable order).
    static const std::vector<BoxCollider2D*>& ActiveColliders();
};

}  // namespace engine

/*
 * Answers line queries against axis-aligned boxes in the x/y plane. A collider joins one shared
 * list when enabled and leaves it when disabled; a linecast walks that list, filters by layer and
 * keeps the smallest entry parameter. Boxes are computed from the transform during the cast, so a
 * moved object needs no new registration.
 */
#include "platform/runtime/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/GameObject.h"

namespace engine {
namespace {

std::vector<BoxCollider2D*>& Registry() {
    static std::vector<BoxCollider2D*> colliders;
    return colliders;
}

// Slab test of the segment p + t * d, t in [0, 1], against the box; returns the entry t.
bool SegmentBox(Vector2 p, Vector2 d, Vector2 lo, Vector2 hi, float& tHit) {
    float tMin = 0.0f;
    float tMax = 1.0f;
    const float origin[2] = {p.x, p.y};
    const float dir[2] = {d.x, d.y};
    const float mins[2] = {lo.x, lo.y};
    const float maxs[2] = {hi.x, hi.y};
    for (int axis = 0; axis < 2; ++axis) {
        // The segment runs parallel to this axis, so it can meet the box only if its start lies
        // within the slab, edges included. This also avoids dividing by zero.
        if (dir[axis] == 0.0f) {
            if (origin[axis] < mins[axis] || origin[axis] > maxs[axis])
                return false;
            continue;
        }
        float inv = 1.0f / dir[axis];
        float t1 = (mins[axis] - origin[axis]) * inv;
        float t2 = (maxs[axis] - origin[axis]) * inv;
        if (t1 > t2)
            std::swap(t1, t2);
        // Starting from 0 makes a segment that begins inside the box enter at 0. From (0,0) to
        // (10,0) against x 4 to 6, t1 is 0.4 and t2 is 0.6, so the entry is 0.4.
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax)
            return false;
    }
    tHit = tMin;
    return true;
}

}  // namespace

int BoxCollider2D::layer() const {
    return gameObject() != nullptr ? gameObject()->layer : 0;
}

Vector2 BoxCollider2D::WorldMin() const {
    Vector3 pos = transform().position();
    Vector3 scale = transform().lossyScale();
    float cx = pos.x + offset.x * scale.x;
    float cy = pos.y + offset.y * scale.y;
    // The absolute value keeps min below max under a mirroring scale: size 2 at scale -3 gives
    // half width 3.
    float hx = std::fabs(size.x * scale.x) * 0.5f;
    float hy = std::fabs(size.y * scale.y) * 0.5f;
    return {cx - hx, cy - hy};
}

Vector2 BoxCollider2D::WorldMax() const {
    Vector3 pos = transform().position();
    Vector3 scale = transform().lossyScale();
    float cx = pos.x + offset.x * scale.x;
    float cy = pos.y + offset.y * scale.y;
    float hx = std::fabs(size.x * scale.x) * 0.5f;
    float hy = std::fabs(size.y * scale.y) * 0.5f;
    return {cx + hx, cy + hy};
}

void BoxCollider2D::OnEnable() {
    Registry().push_back(this);
}

void BoxCollider2D::OnDisable() {
    std::erase(Registry(), this);
}

RaycastHit2D Physics2D::Linecast(Vector2 from, Vector2 to, int layerMask) {
    RaycastHit2D best;
    float bestT = std::numeric_limits<float>::infinity();
    Vector2 d = to - from;
    for (BoxCollider2D* c : Registry()) {
        if (c == nullptr || c->IsDestroyed())
            continue;
        int layer = c->layer();
        // Shifting by a negative count or by 32 and more is undefined, so such layers match no
        // mask.
        if (layer < 0 || layer > 31)
            continue;
        if ((static_cast<unsigned>(layerMask) & (1u << layer)) == 0)
            continue;
        float t = 0.0f;
        if (!SegmentBox(from, d, c->WorldMin(), c->WorldMax(), t))
            continue;
        // Strictly less keeps the earlier list entry on a tie.
        if (t < bestT) {
            bestT = t;
            best.collider = c;
        }
    }
    if (best.collider != nullptr) {
        best.point = from + d * bestT;
        best.distance = d.magnitude() * bestT;
    }
    return best;
}

const std::vector<BoxCollider2D*>& Physics2D::ActiveColliders() {
    return Registry();
}

}  // namespace engine

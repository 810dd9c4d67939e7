/*
 * Keeps a list of enabled sprite renderers and paints them as screen rectangles once a main camera
 * exists. OnEnable and OnDisable maintain the list, CollectDrawOrder filters and sorts a copy of
 * it, and DrawWorld projects two opposite corners of each sprite through the camera before handing
 * the rectangle to the SDL renderer.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SdlRenderer.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"

namespace engine {
namespace {

// Holds plain pointers and owns nothing, so a renderer has to leave through OnDisable before its
// memory is freed.
std::vector<SpriteRenderer*>& Registered() {
    static std::vector<SpriteRenderer*> renderers;
    return renderers;
}

}  // namespace

void SpriteRenderer::OnEnable() {
    Registered().push_back(this);
}

void SpriteRenderer::OnDisable() {
    std::erase(Registered(), this);
}

// With position (3, 4), size (2, 1), scale 1 and pivot (0.5, 0), the corner is (2, 4) and WorldMax
// gives (4, 5).
Vector2 SpriteRenderer::WorldMin() const {
    const Vector3 pos = transform().position();
    const Vector3 scale = transform().lossyScale();
    const float w = size.x * scale.x;
    const float h = size.y * scale.y;
    return {pos.x - pivot.x * w, pos.y - pivot.y * h};
}

Vector2 SpriteRenderer::WorldMax() const {
    const Vector3 scale = transform().lossyScale();
    const Vector2 min = WorldMin();
    return {min.x + size.x * scale.x, min.y + size.y * scale.y};
}

std::vector<SpriteRenderer*> SpriteRenderer::CollectDrawOrder() {
    std::vector<SpriteRenderer*> out;
    out.reserve(Registered().size());
    for (SpriteRenderer* r : Registered()) {
        if (!r->IsDestroyed() && r->isActiveAndEnabled())
            out.push_back(r);
    }
    std::sort(out.begin(), out.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        // std::sort is not stable, and re-enabling moves a renderer to the back of the list, so
        // this tie-break keeps equal orders from swapping.
        return a->creationIndex() < b->creationIndex();
    });
    return out;
}

void DrawWorld(SdlRenderer& renderer) {
    const Camera* camera = Camera::main();
    if (camera == nullptr)
        return;
    const float screenW = static_cast<float>(Screen::width());
    const float screenH = static_cast<float>(Screen::height());
    for (const SpriteRenderer* r : SpriteRenderer::CollectDrawOrder()) {
        if (r->color.a <= 0.0f)
            continue;
        Vector2 min = r->WorldMin();
        Vector2 max = r->WorldMax();
        if (r->verticalFill) {
            const float fill = std::clamp(r->fillAmount, 0.0f, 1.0f);
            if (fill <= 0.0f)
                continue;
            // Lowers the top edge only: from 2 to 6 with a fill of 0.25, the top becomes 3.
            max.y = min.y + (max.y - min.y) * fill;
        }
        const Vector3 a = camera->WorldToScreenPoint({min.x, min.y, 0.0f});
        const Vector3 b = camera->WorldToScreenPoint({max.x, max.y, 0.0f});
        // A negative scale swaps the corners, so min and abs rebuild a rectangle with positive
        // sides.
        Rect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        if (rect.width <= 0.0f || rect.height <= 0.0f)
            continue;
        // Off-screen sprites (tiles waiting above the top edge) cost nothing.
        if (rect.xMax() < 0.0f || rect.x > screenW || rect.yMax() < 0.0f || rect.y > screenH)
            continue;
        // The flat fill covers both an empty sprite path and a DrawSprite call that returns false.
        if (r->sprite.empty() || !renderer.DrawSprite(r->sprite, rect, r->color))
            renderer.FillRect(rect, r->color);
    }
}

}  // namespace engine

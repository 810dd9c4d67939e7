#include "platform/ui/RectTransform.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

const RectTransform* ParentRect(const Component* c) {
    for (Transform* p = c->transform().parent(); p != nullptr; p = p->parent()) {
        if (const auto* rt = p->gameObject()->GetComponent<RectTransform>())
            return rt;
    }
    return nullptr;
}

}  // namespace

Vector2 RectTransform::size() const {
    Rect parent = ParentCanvasRect();
    const RectTransform* p = ParentRect(this);
    Vector2 ps = p != nullptr ? p->size() : Vector2{parent.width, parent.height};
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void RectTransform::SetSize(Vector2 wanted) {
    Vector2 now = size();
    sizeDelta = sizeDelta + (wanted - now);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

Rect RectTransform::ParentCanvasRect() const {
    if (const RectTransform* p = ParentRect(this))
        return p->CanvasRect();
    Canvas* canvas = Canvas::Of(this);
    Vector2 s = canvas != nullptr ? canvas->size() : Vector2{1080.0f, 1920.0f};
    return {0, 0, s.x, s.y};
}

Rect RectTransform::CanvasRect() const {
    Rect parent = ParentCanvasRect();
    const RectTransform* p = ParentRect(this);
    // The parent's scale applies to everything inside it.
    Vector2 parentLocal = p != nullptr ? p->size() : Vector2{parent.width, parent.height};
    float kx = parentLocal.x != 0 ? parent.width / parentLocal.x : 1.0f;
    float ky = parentLocal.y != 0 ? parent.height / parentLocal.y : 1.0f;
    Vector2 local = size();
    Vector3 scale = transform().localScale;
    float w = local.x * scale.x * kx;
    float h = local.y * scale.y * ky;
    float refX = parent.x + parent.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
    float refY = parent.y + parent.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
    float px = refX + anchoredPosition.x * kx;
    float py = refY + anchoredPosition.y * ky;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect RectTransform::ScreenRect() const {
    Rect r = CanvasRect();
    Canvas* canvas = Canvas::Of(this);
    float k = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

}  // namespace engine

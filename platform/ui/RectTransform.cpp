/*
 * Computes where UI elements sit, from their anchors up through the chain of parents, and caches
 * the result per element. The rectangle queries go through Resolve, which first resolves the
 * parent, then compares the inputs with those of the cached layout and recomputes only on a
 * difference. A new result gets a new version number, which is how children notice a change above
 * them. The pass and version counters are plain globals without locking, so layout queries belong
 * on one thread.
 */
#include "platform/ui/RectTransform.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

constexpr Vector2 DEFAULT_CANVAS{1080.0f, 1920.0f};

uint64_t g_nextVersion = 0;
// The read-only pass open now (0: none), and how deeply its scopes nest.
uint64_t g_pass = 0;
uint64_t g_lastPass = 0;
int g_passDepth = 0;

}  // namespace

// Nested scopes share the pass opened by the outermost one. Pass numbers are not reused, so a mark
// left by an earlier pass cannot match the current one.
RectTransform::ReadOnlyLayout::ReadOnlyLayout() {
    if (g_passDepth++ == 0)
        g_pass = ++g_lastPass;
}

RectTransform::ReadOnlyLayout::~ReadOnlyLayout() {
    if (--g_passDepth == 0)
        g_pass = 0;
}

const RectTransform::Layout& RectTransform::Resolve() const {
    if (g_pass != 0 && m_checkedInPass == g_pass)
        return m_layout;
    m_checkedInPass = g_pass;
    // The nearest element above, and the nearest canvas (which may sit on this object or on an
    // object between this one and the parent element); past the parent element the parent's
    // own layout knows the canvas.
    const RectTransform* parent = nullptr;
    const Canvas* canvas = gameObject()->GetComponent<Canvas>();
    for (Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
        if (const auto* rt = p->gameObject()->GetComponent<RectTransform>()) {
            parent = rt;
            break;
        }
        if (canvas == nullptr)
            canvas = p->gameObject()->GetComponent<Canvas>();
    }
    // Resolved before the comparison below, so parentVersion reflects a change at any level above.
    const Layout* up = parent != nullptr ? &parent->Resolve() : nullptr;
    if (canvas == nullptr && up != nullptr)
        canvas = up->canvas;
    const Vector2 canvasSize = canvas != nullptr ? canvas->size() : DEFAULT_CANVAS;
    const float k = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    const Vector3& localScale = transform().localScale;
    const Vector2 scale{localScale.x, localScale.y};

    Layout& l = m_layout;
    const uint64_t parentVersion = up != nullptr ? up->version : 0;
    // An input used in the computation must appear both here and in the copies below, or a change
    // to it would leave a stale rectangle.
    if (l.version != 0 && l.anchorMin == anchorMin && l.anchorMax == anchorMax && l.pivot == pivot &&
        l.anchoredPosition == anchoredPosition && l.sizeDelta == sizeDelta && l.scale == scale &&
        l.parent == parent && l.parentVersion == parentVersion && l.canvas == canvas &&
        l.canvasSize == canvasSize && l.scaleFactor == k)
        return l;

    l.anchorMin = anchorMin;
    l.anchorMax = anchorMax;
    l.pivot = pivot;
    l.anchoredPosition = anchoredPosition;
    l.sizeDelta = sizeDelta;
    l.scale = scale;
    l.parent = parent;
    l.parentVersion = parentVersion;
    l.canvas = canvas;
    l.canvasSize = canvasSize;
    l.scaleFactor = k;

    const Rect parentRect = up != nullptr ? up->canvasRect : Rect{0, 0, canvasSize.x, canvasSize.y};
    const Vector2 parentLocal = up != nullptr ? up->size : canvasSize;
    // With a parent 1080 wide, anchors 0 and 1 and a size delta of -40, the width is 1040.
    l.size = {parentLocal.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
              parentLocal.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    // The parent's scale applies to everything inside it.
    const float kx = parentLocal.x != 0 ? parentRect.width / parentLocal.x : 1.0f;
    const float ky = parentLocal.y != 0 ? parentRect.height / parentLocal.y : 1.0f;
    const float w = l.size.x * scale.x * kx;
    const float h = l.size.y * scale.y * ky;
    // The reference point lies between the anchors at the pivot's fraction: anchors 0.2 and 0.6
    // with pivot 0.5 give 0.4 of the parent's width.
    const float refX = parentRect.x + parentRect.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
    const float refY = parentRect.y + parentRect.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
    const float px = refX + anchoredPosition.x * kx;
    const float py = refY + anchoredPosition.y * ky;
    l.canvasRect = {px - pivot.x * w, py - pivot.y * h, w, h};
    const Rect& r = l.canvasRect;
    l.screenRect = {r.x * k, r.y * k, r.width * k, r.height * k};
    l.version = ++g_nextVersion;
    return l;
}

Vector2 RectTransform::size() const {
    return Resolve().size;
}

void RectTransform::SetSize(Vector2 wanted) {
    Vector2 now = size();
    sizeDelta = sizeDelta + (wanted - now);
}

// Insets left 10 and right 30 with pivot 0.5 give a size delta of -40 and an anchored x of -10: in
// a parent 100 wide the unscaled element spans 10 to 70.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

Rect RectTransform::ParentCanvasRect() const {
    const Layout& l = Resolve();
    // Resolve has just brought the parent's cached layout up to date, so it is read directly.
    if (l.parent != nullptr)
        return l.parent->m_layout.canvasRect;
    return {0, 0, l.canvasSize.x, l.canvasSize.y};
}

Rect RectTransform::CanvasRect() const {
    return Resolve().canvasRect;
}

Rect RectTransform::ScreenRect() const {
    return Resolve().screenRect;
}

}  // namespace engine

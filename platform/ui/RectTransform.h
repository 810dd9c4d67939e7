#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

/// A rectangle in canvas units (origin bottom-left).
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool operator==(const Rect&) const = default;
};

/// Layout of a UI element inside its parent's rectangle: anchors (fractions of the parent),
/// pivot (fraction of itself), anchored position of the pivot from the anchor reference
/// point, and size delta (size beyond the anchored span). The root is the canvas.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    /// Size in local units (before scale).
    Vector2 size() const;
    /// Sets the size keeping the anchors.
    void SetSize(Vector2 size);
    /// Stretches to fill the parent with the given insets.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    /// The element's rectangle in canvas units, through the parents' layout and scales.
    Rect CanvasRect() const;
    /// The parent's rectangle in canvas units (the canvas when there is no UI parent).
    Rect ParentCanvasRect() const;
    /// The element's rectangle on screen in pixels (origin bottom-left).
    Rect ScreenRect() const;
};

}  // namespace engine

#pragma once

#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

class Canvas;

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
///
/// The computed rectangles are kept and reused while nothing they depend on changed: the
/// element's own layout values and scale, its parent element (and so, in turn, the whole
/// chain above it), its canvas and the screen size. Asking for a rectangle checks that chain
/// once per level and recomputes only the levels that changed, so the cost grows with the
/// depth rather than multiplying at each level. While a ReadOnlyLayout scope is open (a
/// frame's drawing, a ray-cast), an element checked once is not checked again, so asking for
/// every element of a tree costs in proportion to the number of elements.
class RectTransform : public Component {
public:
    /// Promises that no layout value, scale, parent or screen size changes while it lives.
    class ReadOnlyLayout {
    public:
        ReadOnlyLayout();
        ~ReadOnlyLayout();
        ReadOnlyLayout(const ReadOnlyLayout&) = delete;
        ReadOnlyLayout& operator=(const ReadOnlyLayout&) = delete;
    };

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

private:
    /// What the rectangles were computed from, and the results.
    struct Layout {
        // Inputs.
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, scale;
        const RectTransform* parent = nullptr;
        uint64_t parentVersion = 0;
        const Canvas* canvas = nullptr;
        Vector2 canvasSize;
        float scaleFactor = 1.0f;
        // Results.
        Vector2 size;
        Rect canvasRect;
        Rect screenRect;
        /// Changes whenever the results are recomputed; 0 before the first time.
        uint64_t version = 0;
    };
    const Layout& Resolve() const;
    mutable Layout m_layout;
    mutable uint64_t m_checkedInPass = 0;
};

}  // namespace engine

#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

/// Root of a UI tree. Scales against a reference resolution (1080 × 1920 by default):
/// canvas units = screen pixels / scaleFactor, matching width, height or a mix (0 = width).
/// Canvases draw in ascending sortingOrder, above the world.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    float scaleFactor() const;
    /// The canvas size in canvas units.
    Vector2 size() const;

private:
    // The scale for the screen size and settings it was last worked out for.
    mutable unsigned m_screenGeneration = 0;
    mutable Vector2 m_forReference;
    mutable float m_forMatch = -1.0f;
    mutable float m_scale = 1.0f;
    mutable Vector2 m_size;

public:

    /// The canvas an element belongs to (the nearest one up the hierarchy), or null.
    static Canvas* Of(const Component* element);
};

/// Clips everything below it to its own rectangle, for drawing and for pointer hits.
class RectMask2D : public Component {};

/// Fades and gates a subtree: alpha multiplies the graphics below; with interactable or
/// blocksRaycasts off, nothing below takes pointer events.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine

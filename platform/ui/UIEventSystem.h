#pragma once

#include <vector>

#include "platform/runtime/Math.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class GameObject;
class Graphic;
class IPointerHandler;

/// Routes the frame's touches to the UI: a touch that begins is ray-cast against the hit
/// targets in reverse draw order (the topmost first) — graphics with raycastTarget set, and the
/// viewports of scroll views, which lie just below their own contents; the first handler from
/// what was hit up its parents gets down, up and — when released over the same handler —
/// click, and the first drag handler the drag. The mouse wheel goes to the first scroll handler
/// up from what lies under the mouse.
class UIEventSystem {
public:
    /// Every drawable graphic in draw order: canvases by sortingOrder (then creation order),
    /// each canvas depth-first in sibling order.
    static std::vector<Graphic*> CollectDrawOrder();
    /// The topmost graphic at a screen point that takes pointer events, or null.
    static Graphic* Raycast(Vector2 screenPosition);
    /// The topmost hit target at a screen point: a graphic's object, or a scroll view's
    /// object where its viewport has nothing hit above it; null when nothing is there.
    static GameObject* HitObject(Vector2 screenPosition);
    /// The screen area the graphic's RectMask2D ancestors leave it (their intersection);
    /// `clipped` tells whether any applies. False when nothing of the graphic can show.
    static bool MaskedArea(const Graphic& graphic, Rect& area, bool& clipped);
    /// One frame of routing (a frame pump).
    static void Process();

    /// Registers the UI's frame pumps (routing, tweens) once; Uninstall removes them.
    static void Install();
    static void Uninstall();
};

}  // namespace engine

#pragma once

#include "platform/runtime/Component.h"
#include "platform/ui/Button.h"

namespace engine {

class RectTransform;

/// A scroll view: dragging moves `content` inside `viewport` (give the viewport a RectMask2D
/// to clip), with inertia after release and clamping to the content's bounds; the mouse wheel
/// moves it by `scrollSensitivity` per notch. The whole viewport takes drags and the wheel,
/// whether or not anything drawn lies under the pointer. Vertical content is anchored at the
/// viewport's top; horizontal at its left.
class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    /// Fraction of the velocity kept after one second.
    float decelerationRate = 0.135f;
    /// Canvas units moved per wheel notch.
    float scrollSensitivity = 120.0f;
    UIValueEvent<float> onValueChanged;

    /// 1 at the top (start), 0 at the bottom (end), as the engine the game was made for.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    /// How far the content is scrolled from its start, in canvas units.
    float scrollOffset() const;
    void SetScrollOffset(float offset);
    float maxScrollOffset() const;
    void StopMovement() { m_velocity = 0.0f; }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

protected:
    void LateUpdate() override;

private:
    float Scale() const;
    bool m_dragging = false;
    float m_velocity = 0.0f;  // canvas units per second along the scroll axis
};

}  // namespace engine

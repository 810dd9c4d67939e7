/*
 * Moves the content inside the viewport along one axis, by drag, wheel or inertia. The position is
 * not stored separately: it is read from and written to the content's anchored position, and the
 * input handlers, like LateUpdate, change it through SetScrollOffset, which clamps and notifies.
 * OnDrag also builds up the velocity that LateUpdate spends once the drag has ended.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

float ScrollRect::Scale() const {
    Canvas* canvas = Canvas::Of(this);
    return canvas != nullptr ? canvas->scaleFactor() : 1.0f;
}

float ScrollRect::maxScrollOffset() const {
    if (content == nullptr || viewport == nullptr)
        return 0.0f;
    Vector2 c = content->size(), v = viewport->size();
    return std::max(0.0f, vertical ? c.y - v.y : c.x - v.x);
}

float ScrollRect::scrollOffset() const {
    if (content == nullptr)
        return 0.0f;
    // Content moves up or left as the list advances, hence the opposite signs.
    return vertical ? content->anchoredPosition.y : -content->anchoredPosition.x;
}

void ScrollRect::SetScrollOffset(float offset) {
    if (content == nullptr)
        return;
    offset = std::clamp(offset, 0.0f, maxScrollOffset());
    if (offset == scrollOffset())
        return;
    if (vertical) {
        content->anchoredPosition.y = offset;
    } else {
        content->anchoredPosition.x = -offset;
    }
    onValueChanged.Invoke(offset);
}

float ScrollRect::verticalNormalizedPosition() const {
    float max = maxScrollOffset();
    // With a maximum of 400, offset 100 gives 0.75; content that fits counts as being at the top.
    return max > 0 ? 1.0f - scrollOffset() / max : 1.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetScrollOffset((1.0f - value) * maxScrollOffset());
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    m_dragging = true;
    m_velocity = 0.0f;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    // Screen pixels to canvas units; dragging up scrolls down the list.
    float delta = (vertical ? data.delta.y : -data.delta.x) / Scale();
    SetScrollOffset(scrollOffset() + delta);
    float dt = Time::unscaledDeltaTime();
    // Averaging with the previous value smooths uneven frames: 20 units in 0.02 s is 1000 units
    // per second, which from rest gives 500.
    if (dt > 0)
        m_velocity = m_velocity * 0.5f + (delta / dt) * 0.5f;
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    m_dragging = false;
    if (!inertia)
        m_velocity = 0.0f;
}

void ScrollRect::OnScroll(const PointerEventData& data) {
    // Away from the user goes back towards the start; a horizontal list takes either axis.
    const Vector2 d = data.scrollDelta;
    const float notches = vertical ? -d.y : (d.x != 0.0f ? d.x : -d.y);
    if (notches == 0.0f)
        return;
    m_velocity = 0.0f;
    SetScrollOffset(scrollOffset() + notches * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    if (m_dragging || m_velocity == 0.0f)
        return;
    float dt = Time::unscaledDeltaTime();
    float before = scrollOffset();
    SetScrollOffset(before + m_velocity * dt);
    // Raising the rate to the power dt makes the decay independent of the frame rate.
    m_velocity *= std::pow(decelerationRate, dt);
    // An unchanged offset, as at either end of the content, also ends the glide.
    if (std::abs(m_velocity) < 1.0f || scrollOffset() == before)
        m_velocity = 0.0f;
}

}  // namespace engine

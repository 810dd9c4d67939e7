/*
 * Holds a value and mirrors it in the anchors of the fill and handle. Pointer input and direct
 * calls both end in SetValue, which clamps, rounds, moves the rectangles and then notifies, in
 * that order, so listeners see the updated layout.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

float Slider::normalizedValue() const {
    return maxValue > minValue ? (m_value - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetValue(float v, bool notify) {
    // std::clamp needs its bounds in order, so a reversed range is sorted first.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers)
        v = std::round(v);
    if (v == m_value)
        return;
    m_value = v;
    Refresh();
    if (notify)
        onValueChanged.Invoke(v);
}

void Slider::Refresh() {
    float k = normalizedValue();
    if (fillRect != nullptr) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {k, 1};
        fillRect->sizeDelta = {0, 0};
        fillRect->anchoredPosition = {0, 0};
    }
    if (handleRect != nullptr) {
        handleRect->anchorMin = handleRect->anchorMax = {k, 0.5f};
        handleRect->anchoredPosition = {0, 0};
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!interactable || !InteractableInGroups(*this))
        return;
    const auto* rt = GetComponent<RectTransform>();
    if (rt == nullptr)
        return;
    Rect r = rt->ScreenRect();
    if (r.width <= 0)
        return;
    // A rectangle starting at 100 px and 200 px wide, with the pointer at 150, gives 0.25; beyond
    // its edges the end values apply.
    float k = std::clamp((data.position.x - r.x) / r.width, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * k);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    SetFromPointer(data);
}
void Slider::OnDrag(const PointerEventData& data) {
    SetFromPointer(data);
}

}  // namespace engine

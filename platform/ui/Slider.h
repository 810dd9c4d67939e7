#pragma once

#include "platform/runtime/Component.h"
#include "platform/ui/Button.h"

namespace engine {

class RectTransform;

/// A horizontal value between minValue and maxValue: the fill rectangle's right anchor
/// follows it; pressing or dragging sets it from the pointer's place when interactable.
class Slider : public Component, public IPointerHandler, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UIValueEvent<float> onValueChanged;

    float value() const { return m_value; }
    float normalizedValue() const;
    /// Clamps (and rounds with wholeNumbers); listeners hear changes when `notify`.
    void SetValue(float value, bool notify = true);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

protected:
    void Awake() override { Refresh(); }

private:
    void SetFromPointer(const PointerEventData& data);
    void Refresh();
    float m_value = 0.0f;
};

}  // namespace engine

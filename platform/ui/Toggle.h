#pragma once

#include "platform/runtime/Component.h"
#include "platform/ui/Button.h"

namespace engine {

class Graphic;

/// An on/off switch: a click flips it; `graphic` (the check mark) shows while it is on.
class Toggle : public Component, public IPointerHandler {
public:
    bool interactable = true;
    Graphic* graphic = nullptr;
    UIValueEvent<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    /// Sets the state; listeners hear it only when it changes and `notify` is set.
    void SetIsOn(bool on, bool notify = true);
    void OnPointerClick(const PointerEventData& data) override;

protected:
    void Awake() override;

private:
    void Refresh();
    bool m_isOn = false;
};

}  // namespace engine

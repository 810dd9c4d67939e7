/*
 * Flips a stored state on a click and shows or hides the graphic to match, before listeners are
 * told.
 */
#include "platform/ui/Toggle.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"

namespace engine {

void Toggle::Awake() {
    Refresh();
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Stopping here lets a listener set the same state again without starting a loop.
    if (m_isOn == on)
        return;
    m_isOn = on;
    Refresh();
    if (notify)
        onValueChanged.Invoke(on);
}

void Toggle::Refresh() {
    if (graphic != nullptr)
        graphic->gameObject()->SetActive(m_isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (interactable && isActiveAndEnabled() && InteractableInGroups(*this))
        SetIsOn(!m_isOn);
}

}  // namespace engine

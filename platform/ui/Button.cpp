/*
 * Runs click callbacks and decides whether an element may react, walking up the transform parents
 * to look for a CanvasGroup that blocks it.
 */
#include "platform/ui/Button.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

uint64_t UIEvent::AddListener(std::function<void()> callback) {
    // Ids start at 1 and keep counting after RemoveAllListeners, so an old id does not match a
    // newer listener.
    m_callbacks.emplace_back(++m_nextId, std::move(callback));
    return m_nextId;
}

void UIEvent::RemoveListener(uint64_t id) {
    std::erase_if(m_callbacks, [id](const auto& entry) { return entry.first == id; });
}

void UIEvent::RemoveAllListeners() {
    m_callbacks.clear();
}

void UIEvent::Invoke() {
    auto callbacks = m_callbacks;  // a callback may change the list
    // A listener removed by an earlier callback still runs in this pass; one added now waits for
    // the next Invoke.
    for (auto& [id, callback] : callbacks) {
        if (callback)
            callback();
    }
}

bool InteractableInGroups(const Component& component) {
    for (const Transform* t = &component.transform(); t != nullptr; t = t->parent()) {
        if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>()) {
            if (!group->interactable)
                return false;
        }
    }
    return true;
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && InteractableInGroups(*this);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable())
        onClick.Invoke();
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

/// One pointer (finger or mouse) as the UI sees it; position in screen pixels.
struct PointerEventData {
    int fingerId = 0;
    Vector2 position;
};

/// Implemented by components that take pointer events. Events go to the first handler found
/// from the hit graphic's object up through its parents.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    /// Down and up on the same handler.
    virtual void OnPointerClick(const PointerEventData&) {}
};

/// A list of parameterless callbacks, like a button's click event.
class UIEvent {
public:
    uint64_t AddListener(std::function<void()> callback);
    void RemoveListener(uint64_t id);
    void RemoveAllListeners();
    void Invoke();
    size_t Count() const { return m_callbacks.size(); }

private:
    std::vector<std::pair<uint64_t, std::function<void()>>> m_callbacks;
    uint64_t m_nextId = 0;
};

/// A clickable element: runs onClick when clicked while interactable (and not inside a
/// CanvasGroup that is not interactable).
class Button : public Component, public IPointerHandler {
public:
    bool interactable = true;
    UIEvent onClick;
    void OnPointerClick(const PointerEventData& data) override;
    /// Interactable here and in every CanvasGroup above.
    bool IsInteractable() const;
};

}  // namespace engine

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
    /// Movement since the previous event of this pointer (drags).
    Vector2 delta;
    /// Where the pointer went down.
    Vector2 pressPosition;
    /// Wheel notches (scroll events): y > 0 away from the user, x > 0 to the right.
    Vector2 scrollDelta;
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

/// Implemented by components that can be dragged (scroll views, sliders). A press that moves
/// further than the drag threshold becomes a drag of the first such handler up the parents,
/// and no click follows it.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

/// Implemented by components that take the mouse wheel (scroll views). A wheel turn goes to
/// the first such handler from what lies under the mouse up through its parents.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData&) {}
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

/// A list of callbacks taking one value, like a toggle's or slider's change event.
template <class T>
class UIValueEvent {
public:
    uint64_t AddListener(std::function<void(T)> callback) {
        m_callbacks.emplace_back(++m_nextId, std::move(callback));
        return m_nextId;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(m_callbacks, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { m_callbacks.clear(); }
    void Invoke(T value) {
        auto callbacks = m_callbacks;
        for (auto& [id, callback] : callbacks) {
            if (callback)
                callback(value);
        }
    }

private:
    std::vector<std::pair<uint64_t, std::function<void(T)>>> m_callbacks;
    uint64_t m_nextId = 0;
};

/// True when nothing above `component` (a CanvasGroup) blocks interaction.
bool InteractableInGroups(const Component& component);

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

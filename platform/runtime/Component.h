#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/Lifetime.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
class World;

/// Identifies a started routine so it can be stopped.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// Base of every scene component. The engine calls the hooks in this order: Awake when the
/// component first becomes active in the hierarchy (at once when added to an active
/// object), OnEnable whenever it becomes active and enabled, Start before its first Update,
/// Update and LateUpdate once per frame, OnDisable when it stops being active and enabled,
/// OnDestroy when it is destroyed (only if Awake ran).
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject* gameObject() const { return m_gameObject; }
    Transform& transform() const;

    /// The component's own switch; it runs only when enabled and its object is active.
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// True from destruction on (the memory is freed at the end of the frame).
    bool IsDestroyed() const { return m_destroyed; }

    /// Token that expires when the component is destroyed.
    LifetimeToken Token() const { return LifetimeToken(m_alive); }

    /// Starts a routine owned by this component: it runs at once until its first wait, and
    /// stops when the component is destroyed or its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    /// Creation order across all components; FindObjectsOfType sorts by it.
    uint64_t creationIndex() const { return m_creationIndex; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* m_gameObject = nullptr;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    uint64_t m_creationIndex = 0;
    bool m_enabled = true;
    bool m_awakened = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool m_destroyed = false;
};

}  // namespace engine

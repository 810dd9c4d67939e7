#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Transform.h"

namespace engine {

/// Scene handle of objects kept across scene loads.
inline constexpr int DONT_DESTROY_ON_LOAD_SCENE = -1;

/// An object of a scene: a name, an active flag, a transform and the components it owns.
/// Objects are owned by the world; game code holds plain pointers and tokens.
class GameObject {
public:
    /// Makes an object in the active scene, under `parent` when given (then in the parent's scene).
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    /// Activates or deactivates the object; components of the subtree get Awake/OnEnable
    /// or OnDisable as their state changes.
    void SetActive(bool active);

    /// Scene handle: the build index of the scene it belongs to, or DONT_DESTROY_ON_LOAD_SCENE.
    int scene() const { return m_scene; }
    bool IsDestroyed() const { return m_destroyed; }
    LifetimeToken Token() const { return LifetimeToken(m_alive); }

    int layer = 0;
    std::string tag;

    /// Adds a component; Awake (and OnEnable) run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // Layout and drawing ask every object for the same few types each frame, mostly
        // without a match; a dynamic_cast miss compares type names. Answers (misses too)
        // are remembered until the object's components change.
        const std::type_info* key = &typeid(T);
        for (const auto& [type, found] : m_lookups) {
            if (type == key)
                return static_cast<T*>(found);
        }
        T* answer = nullptr;
        for (const auto& c : m_components) {
            if (c->m_destroyed)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                answer = t;
                break;
            }
        }
        m_lookups.emplace_back(key, static_cast<void*>(answer));
        return answer;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (c->m_destroyed)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }

    /// Depth-first search of this object and its children.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : m_transform.children()) {
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> component);
    /// Forgets remembered GetComponent answers; called whenever a component is added or
    /// marked destroyed.
    void ForgetLookups() { m_lookups.clear(); }

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : m_transform.children()) {
            child->gameObject()->CollectInChildren(out, includeInactive);
        }
    }

    std::string m_name;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    mutable std::vector<std::pair<const std::type_info*, void*>> m_lookups;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    int m_scene = 0;
    bool m_activeSelf = true;
    bool m_destroyed = false;
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject != nullptr ? m_gameObject->GetComponent<T>() : nullptr;
}

/// Destroys an object (with its children) or a component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Destroys at once: hooks run now; the memory is still freed at the end of the frame.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
/// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* object);

/// Every live component of type T in creation order; only active and enabled ones unless
/// includeInactive.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

/// All live components in creation order (used by FindObjectsOfType).
const std::vector<Component*>& AllComponentsForSearch();

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : AllComponentsForSearch()) {
        if (c == nullptr || c->IsDestroyed())
            continue;
        if (c->gameObject()->IsDestroyed())
            continue;
        if (!includeInactive && !c->isActiveAndEnabled())
            continue;
        if (auto* t = dynamic_cast<T*>(c))
            out.push_back(t);
    }
    return out;
}

}  // namespace engine

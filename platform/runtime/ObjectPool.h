#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Math.h"

namespace engine {

class GameObject;
class Transform;

/// Re-usable objects keyed by template name. Spawn hands out an inactive object of that
/// template (or builds a new one) and activates it at the given place; Despawn deactivates it
/// and keeps it for the next Spawn of the same name. A second Despawn of the same object, or
/// a Despawn of an object the pool never gave out, is refused with a log line.
class ObjectPool {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;

    /// Uses `builder` for `name`; names without one are built from the template registry.
    void RegisterTemplate(std::string name, Builder builder);
    bool HasTemplate(std::string_view name) const;

    /// An active object of template `name`, under `parent` at local `position` and scale 1;
    /// null (and a log line) when the template is unknown.
    GameObject* Spawn(std::string_view name, Vector3 position = {}, Transform* parent = nullptr);
    /// Returns an object to the pool; false when refused.
    bool Despawn(GameObject* object);
    /// Whether `object` is out of the pool now.
    bool IsSpawned(const GameObject* object) const;

    int SpawnedCount() const { return static_cast<int>(m_spawned.size()); }
    /// Inactive objects kept for `name`.
    int AvailableCount(std::string_view name) const;

private:
    struct Entry {
        GameObject* object = nullptr;
        LifetimeToken token;
        std::string name;
    };

    std::map<std::string, Builder, std::less<>> m_builders;
    std::map<std::string, std::vector<Entry>, std::less<>> m_free;
    std::vector<Entry> m_spawned;
};

}  // namespace engine

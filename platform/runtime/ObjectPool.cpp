/*
 * Hands out objects by template name and takes them back for later use. An entry moves between
 * m_spawned and the free list of its name, and its token tells whether the object still lives,
 * since the pool holds plain pointers and does not own them. Spawn tries the free list first, then
 * a registered builder, then the template registry.
 */
#include "platform/runtime/ObjectPool.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Templates.h"

namespace engine {
namespace {
constexpr std::string_view LOG_TAG = "[ObjectPool]";
}

void ObjectPool::RegisterTemplate(std::string name, Builder builder) {
    m_builders[std::move(name)] = std::move(builder);
}

bool ObjectPool::HasTemplate(std::string_view name) const {
    return m_builders.find(name) != m_builders.end() || Templates::Has(name);
}

GameObject* ObjectPool::Spawn(std::string_view name, Vector3 position, Transform* parent) {
    GameObject* object = nullptr;
    auto freeIt = m_free.find(name);
    if (freeIt != m_free.end()) {
        auto& list = freeIt->second;
        while (!list.empty() && object == nullptr) {
            // The object returned last is reused first; entries whose object has died are dropped
            // on the way.
            Entry e = list.back();
            list.pop_back();
            // The token is tested first, so the pointer is followed only while the object exists.
            // IsDestroyed catches an object already marked but not yet freed.
            if (e.token.IsAlive() && !e.object->IsDestroyed())
                object = e.object;
        }
    }
    if (object == nullptr) {
        auto it = m_builders.find(name);
        if (it != m_builders.end() && it->second) {
            object = it->second(parent);
        } else if (Templates::Has(name)) {
            object = Templates::Instantiate(name, parent);
        } else {
            Log::Warning(LOG_TAG, Concat("no template named \"", name, "\""));
            return nullptr;
        }
        if (object == nullptr)
            return nullptr;
    }
    if (object->transform().parent() != parent)
        object->transform().SetParent(parent, false);
    // A reused object still has the values of its last use, so place, scale and rotation are set
    // each time.
    object->transform().localPosition = position;
    object->transform().localScale = Vector3::one();
    object->transform().localRotationZ = 0.0f;
    // Recorded before SetActive, so hooks that run on activation already find the object spawned.
    m_spawned.push_back({object, object->Token(), std::string(name)});
    object->SetActive(true);
    return object;
}

bool ObjectPool::Despawn(GameObject* object) {
    if (object == nullptr)
        return false;
    // A second Despawn finds no entry here, which keeps an object from landing in the free list
    // twice.
    auto it = std::find_if(m_spawned.begin(), m_spawned.end(),
                           [object](const Entry& e) { return e.object == object && e.token.IsAlive(); });
    if (it == m_spawned.end()) {
        Log::Warning(LOG_TAG,
                     Concat("refused to despawn \"", object->name(), "\": not spawned by this pool"));
        return false;
    }
    // Copied because erase invalidates the iterator, and the name is still needed to pick the free
    // list.
    Entry entry = *it;
    m_spawned.erase(it);
    object->SetActive(false);
    m_free[entry.name].push_back(entry);
    return true;
}

bool ObjectPool::IsSpawned(const GameObject* object) const {
    return std::any_of(m_spawned.begin(), m_spawned.end(),
                       [object](const Entry& e) { return e.object == object && e.token.IsAlive(); });
}

int ObjectPool::AvailableCount(std::string_view name) const {
    auto it = m_free.find(name);
    if (it == m_free.end())
        return 0;
    // Dead entries stay listed until Spawn pops them, so they are left out of the count.
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const Entry& e) { return e.token.IsAlive(); }));
}

}  // namespace engine

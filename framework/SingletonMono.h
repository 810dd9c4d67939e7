#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"

namespace detail {
/// The unqualified name of a type ("GameManager" for ::GameManager).
inline std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto template_start = name.find('<');
    auto scope = name.rfind("::", template_start);
    return scope == std::string::npos ? name : name.substr(scope + 2);
}
}  // namespace detail

/// Base of the long-lived manager components: one live instance per type, reached through
/// Instance(), created on first use when no scene holds one, and kept across scene loads.
/// A duplicate destroys its own object when created. Once the application quits, Instance()
/// returns null instead of creating a new manager.
template <class T>
class SingletonMono : public engine::Component {
public:
    /// The registered instance; else the first live one found (the others' objects are
    /// destroyed); else a new object named after the type. Null while quitting.
    static T* Instance() {
        if (s_instance != nullptr && s_token.IsAlive() && !s_instance->IsDestroyed())
            return s_instance;
        s_instance = nullptr;
        if (engine::Application::isQuitting())
            return nullptr;
        auto found = engine::FindObjectsOfType<T>();
        if (!found.empty()) {
            Register(found.front());
            for (size_t i = 1; i < found.size(); ++i)
                engine::Destroy(found[i]->gameObject());
            return s_instance;
        }
        engine::GameObject* object = engine::GameObject::Create(detail::ShortTypeName(typeid(T)));
        object->AddComponent<T>();  // its creation hook registers it
        return s_instance;
    }

    /// True when an instance is registered and alive (never creates one).
    static bool HasInstance() {
        return s_instance != nullptr && s_token.IsAlive() && !s_instance->IsDestroyed();
    }

protected:
    /// The creation hook: a duplicate destroys its object; the first registers itself, is
    /// kept across scene loads and runs InitSingleton. Overrides call this first.
    void Awake() override {
        if (HasInstance() && s_instance != this) {
            engine::Destroy(gameObject());
            return;
        }
        Register(static_cast<T*>(this));
        engine::DontDestroyOnLoad(gameObject());
        InitSingleton();
    }

    /// Overrides call this last.
    void OnDestroy() override {
        if (s_instance == this)
            s_instance = nullptr;
    }

    /// Called once, by the creation hook of the registered instance.
    virtual void InitSingleton() {}

private:
    static void Register(T* instance) {
        s_instance = instance;
        s_token = instance->Token();
    }

    static inline T* s_instance = nullptr;
    static inline engine::LifetimeToken s_token;
};

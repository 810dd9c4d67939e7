#pragma once

#include <memory>

namespace engine {

/// A weak view of an object's life: callbacks that may outlive a component (HTTP, tasks,
/// tweens, ads) hold one and check IsAlive() before touching the component.
class LifetimeToken {
public:
    LifetimeToken() = default;
    explicit LifetimeToken(std::weak_ptr<void> alive) : m_alive(std::move(alive)) {}
    bool IsAlive() const { return !m_alive.expired(); }
    explicit operator bool() const { return IsAlive(); }

private:
    std::weak_ptr<void> m_alive;
};

}  // namespace engine

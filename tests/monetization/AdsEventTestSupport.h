#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace adstest {

/// Removes the hub listeners it added when the test ends (the hub's lists are process-wide).
class Subscriptions {
public:
    template <class List, class F>
    void Add(List& list, F&& f) {
        auto id = list.Add(std::forward<F>(f));
        m_removers.push_back([&list, id] { list.Remove(id); });
    }
    ~Subscriptions() {
        for (auto& remove : m_removers)
            remove();
    }

private:
    std::vector<std::function<void()>> m_removers;
};

}  // namespace adstest

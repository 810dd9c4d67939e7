#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

/// Templates (popups, cells, screens) are builder functions registered under a resource
/// path. Instantiating a path that has none gives null and a log line.
class Templates {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;

    static void Register(std::string path, Builder builder);
    static bool Has(std::string_view path);
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    static void ClearForTesting();
};

}  // namespace engine

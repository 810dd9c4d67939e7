/*
 * Keeps one process-wide map from path to builder function and runs the matching builder on
 * request.
 */
#include "platform/runtime/Templates.h"

#include <map>

#include "platform/runtime/Log.h"

namespace engine {
namespace {

// The local static is built on first use, so registering during static initialisation works.
// std::less<> lets find take a string_view without allocating a string.
std::map<std::string, Templates::Builder, std::less<>>& Registry() {
    static std::map<std::string, Templates::Builder, std::less<>> registry;
    return registry;
}

}  // namespace

void Templates::Register(std::string path, Builder builder) {
    Registry()[std::move(path)] = std::move(builder);
}

bool Templates::Has(std::string_view path) {
    return Registry().find(path) != Registry().end();
}

GameObject* Templates::Instantiate(std::string_view path, Transform* parent) {
    auto it = Registry().find(path);
    if (it == Registry().end() || !it->second) {
        Log::Warning("[Resources]", Concat("no template at '", path, "'"));
        return nullptr;
    }
    return it->second(parent);
}

void Templates::ClearForTesting() {
    Registry().clear();
}

}  // namespace engine

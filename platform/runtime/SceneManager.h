#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/AsyncOperation.h"

namespace engine {

/// A loaded scene: its build index and name.
struct Scene {
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return buildIndex >= 0; }
    bool operator==(const Scene& o) const { return buildIndex == o.buildIndex; }
};

enum class LoadSceneMode { Single };

/// Scenes are made by builder functions registered in a build list; loading one replaces
/// every object that is not kept across loads. Swaps happen at the end of the frame.
class SceneManager {
public:
    using Builder = std::function<void()>;
    using SceneLoadedCallback = std::function<void(const Scene&, LoadSceneMode)>;
    using ActiveSceneChangedCallback = std::function<void(const Scene& previous, const Scene& next)>;

    /// Adds a scene to the build list.
    static void Register(int buildIndex, std::string name, Builder builder);
    static void ClearBuildList();
    static int sceneCountInBuildSettings();
    static bool HasScene(int buildIndex);
    static int BuildIndexOf(const std::string& name);  // -1 when unknown

    static Scene GetActiveScene();

    /// Loads at the end of this frame. An unknown scene is logged and ignored.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    /// Loads in the background; progress reaches 0.9, then the scene activates at the end
    /// of a frame once allowSceneActivation is set. Null for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    /// Notices, called after the new scene's objects were built (before their Start).
    static uint64_t AddSceneLoaded(SceneLoadedCallback callback);
    static void RemoveSceneLoaded(uint64_t id);
    static uint64_t AddActiveSceneChanged(ActiveSceneChangedCallback callback);
    static void RemoveActiveSceneChanged(uint64_t id);
};

}  // namespace engine

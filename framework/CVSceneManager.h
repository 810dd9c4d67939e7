#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/SingletonMono.h"
#include "platform/runtime/Routine.h"

/// Changes scenes, directly or through the loading scene (build index 1), which first runs a
/// pending loading action (usually the song load) and then brings in the target scene.
/// Follows every change of the active scene.
class CVSceneManager : public SingletonMono<CVSceneManager> {
public:
    /// With `loadAsync` the loading scene loads `sceneIndex` after running `loadingAction`;
    /// without, `sceneIndex` loads at once. The action stays stored until the next call.
    void LoadScene(int sceneIndex, std::function<void()> loadingAction = {}, bool loadAsync = true);
    /// Build index of the active scene.
    int CurrentScene() const;
    /// Build index of the scene that became active last.
    int CurrentSceneSave() const { return m_currentSceneSave; }
    const std::function<void()>& LoadingAction() const { return m_loadingAction; }
    /// Loads a scene by name with activation held until it reached 0.9 and the time passed.
    void LoadSceneAsync(const std::string& targetScene, float minTimeLoading);
    static std::optional<std::string> GetSceneName(int buildIndex);

    int NewTargetScene = 0;
    std::string CurrentSceneName;
    /// Tells analytics the current screen (wired by the analytics facade).
    static inline std::function<void(const std::string&)> OnScreenChanged;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine IELoadSceneAsync(std::string targetScene, float minTimeLoading);
    void OnSceneChanged(int buildIndex, const std::string& name);

    int m_lastScene = 0;
    int m_currentSceneSave = 0;
    std::function<void()> m_loadingAction;
    uint64_t m_sceneChangedHook = 0;
};

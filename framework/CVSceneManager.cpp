/*
 * Starts scene changes and follows their completion. LoadScene either loads the target at once or
 * stores it with an action and enters the loading scene, which takes both from this object.
 * Separately, a hook added in Start reports each new active scene to OnScreenChanged and records
 * its build index, until OnDestroy removes the hook.
 */
#include "framework/CVSceneManager.h"

#include "framework/SceneID.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

void CVSceneManager::LoadScene(int sceneIndex, std::function<void()> loadingAction, bool loadAsync) {
    m_lastScene = CurrentScene();
    // An empty action overwrites the stored one, so an old action cannot run with a new target.
    m_loadingAction = std::move(loadingAction);
    if (loadAsync) {
        NewTargetScene = sceneIndex;
        engine::SceneManager::LoadScene(SceneID::LoadingScene);
    } else {
        engine::SceneManager::LoadScene(sceneIndex);
    }
}

int CVSceneManager::CurrentScene() const {
    return engine::SceneManager::GetActiveScene().buildIndex;
}

std::optional<std::string> CVSceneManager::GetSceneName(int buildIndex) {
    const auto* entry = engine::World::Get().FindScene(buildIndex);
    if (entry == nullptr)
        return std::nullopt;
    return entry->name;
}

void CVSceneManager::LoadSceneAsync(const std::string& targetScene, float minTimeLoading) {
    StartRoutine(IELoadSceneAsync(targetScene, minTimeLoading));
}

engine::Routine CVSceneManager::IELoadSceneAsync(std::string targetScene, float minTimeLoading) {
    auto op = engine::SceneManager::LoadSceneAsync(targetScene);
    if (op == nullptr)
        co_return;
    op->allowSceneActivation = false;
    float timer = 0.0f;
    while (!op->isDone()) {
        timer += engine::Time::deltaTime();
        // Both conditions must hold: with a minimum of 2 seconds, a scene at 0.9 after half a
        // second still waits.
        if (op->progress() >= 0.9f && timer >= minTimeLoading) {
            op->allowSceneActivation = true;
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void CVSceneManager::Start() {
    // The hook holds a raw this pointer, so the token stops a call after the component is gone.
    engine::LifetimeToken token = Token();
    m_sceneChangedHook = engine::SceneManager::AddActiveSceneChanged(
        [this, token](const engine::Scene&, const engine::Scene& next) {
            if (token.IsAlive())
                OnSceneChanged(next.buildIndex, next.name);
        });
}

void CVSceneManager::OnSceneChanged(int buildIndex, const std::string& name) {
    if (OnScreenChanged)
        OnScreenChanged(name);
    // Stored after the callback, which therefore still reads the previous index from
    // CurrentSceneSave.
    m_currentSceneSave = buildIndex;
}

void CVSceneManager::OnDestroy() {
    if (m_sceneChangedHook != 0)
        engine::SceneManager::RemoveActiveSceneChanged(m_sceneChangedHook);
    SingletonMono<CVSceneManager>::OnDestroy();
}

#include "profile/GameManager.h"

#include <optional>

#include "framework/ListExtension.h"
#include "platform/runtime/Input.h"

GameManager::BackActionId GameManager::AddButtonBackAction(BackAction action) {
    BackActionId id = ++m_nextActionId;
    ListExtension::Push(m_executionQueue, Entry{id, std::move(action)});
    return id;
}

void GameManager::ExecuteButtonBackAction() {
    if (m_executionQueue.empty()) return;
    std::optional<Entry> top = ListExtension::Pop(m_executionQueue);
    if (top && top->action) top->action();
}

void GameManager::RemoveButtonBackAction(BackActionId id) {
    for (auto it = m_executionQueue.begin(); it != m_executionQueue.end(); ++it) {
        if (it->id == id) {
            m_executionQueue.erase(it);
            return;
        }
    }
}

void GameManager::RemoveButtonBackAction() {
    if (!m_executionQueue.empty()) m_executionQueue.erase(m_executionQueue.begin());
}

void GameManager::ClearButtonBackAction() { m_executionQueue.clear(); }

void GameManager::ButtonBackControl() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) ExecuteButtonBackAction();
}

void GameManager::ResetActionChangeScene(const engine::Scene&, engine::LoadSceneMode) { ClearButtonBackAction(); }

void GameManager::InitializeBasic() {
    engine::LifetimeToken token = Token();
    m_sceneLoadedHooks.push_back(
        engine::SceneManager::AddSceneLoaded([this, token](const engine::Scene& scene, engine::LoadSceneMode mode) {
            if (token.IsAlive()) ResetActionChangeScene(scene, mode);
        }));
}

void GameManager::Update() { ButtonBackControl(); }

void GameManager::OnDestroy() {
    for (uint64_t id : m_sceneLoadedHooks) engine::SceneManager::RemoveSceneLoaded(id);
    m_sceneLoadedHooks.clear();
    SingletonMono<GameManager>::OnDestroy();
}

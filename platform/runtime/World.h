#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneManager.h"

namespace engine {

/// Which part of the frame is running; routine waits use it to pick their resume frame.
enum class FramePhase { Idle, Update, Routines, LateUpdate, Pending, Render, EndOfFrame };

/// Owner of every object, component and routine, and of the scene state. The frame loop
/// (Engine) drives its phases; game code reaches it through GameObject, Component,
/// SceneManager and the free functions.
class World {
public:
    static World& Get();

    GameObject* CreateObject(std::string name, Transform* parent);
    void Attach(GameObject* object, std::unique_ptr<Component> component);
    void SetActive(GameObject* object, bool active);
    void SetEnabled(Component* component, bool enabled);
    void Destroy(GameObject* object, bool immediate);
    void Destroy(Component* component, bool immediate);
    void KeepAcrossLoads(GameObject* object);

    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(const Component* owner);
    size_t RunningRoutineCount() const;

    // Frame phases, in the order the loop calls them.
    void RunStarts();
    void RunUpdates();
    void RunRoutines(bool endOfFrame);
    void RunLateUpdates();
    void ApplyPending();
    void SetPhase(FramePhase phase) { m_phase = phase; }
    FramePhase phase() const { return m_phase; }

    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();
    /// Destroys everything at once (quit, or a fresh runtime).
    void DestroyAll();

    // Scenes.
    struct SceneEntry {
        int buildIndex;
        std::string name;
        SceneManager::Builder builder;
    };
    std::vector<SceneEntry>& buildList() { return m_buildList; }
    const SceneEntry* FindScene(int buildIndex) const;
    Scene activeScene() const { return m_activeScene; }
    void RequestLoad(int buildIndex);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
    /// Swaps to the scene now (boot, and the end-of-frame point).
    void SwapScene(int buildIndex);
    uint64_t AddSceneLoaded(SceneManager::SceneLoadedCallback cb);
    void RemoveSceneLoaded(uint64_t id);
    uint64_t AddActiveSceneChanged(SceneManager::ActiveSceneChangedCallback cb);
    void RemoveActiveSceneChanged(uint64_t id);

    const std::vector<Component*>& components() const { return m_components; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

private:
    void Activate(GameObject* object);
    void Deactivate(GameObject* object);
    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void Advance(RoutineState* state);
    void Finish(RoutineState* state);
    bool Ready(const RoutineState& state, bool endOfFrame) const;
    void FreeDead();
    void CompactRoutines();

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_components;
    std::vector<std::unique_ptr<RoutineState>> m_routines;
    struct PendingDestroy {
        GameObject* object = nullptr;
        Component* component = nullptr;
        LifetimeToken token;
    };
    std::vector<PendingDestroy> m_pendingDestroy;
    bool m_needsFree = false;
    uint64_t m_nextCreationIndex = 0;
    uint64_t m_nextRoutineId = 0;
    FramePhase m_phase = FramePhase::Idle;

    std::vector<SceneEntry> m_buildList;
    Scene m_activeScene{0, "Untitled"};
    int m_pendingLoad = -1;
    struct PendingAsync {
        int buildIndex;
        std::shared_ptr<AsyncOperation> operation;
    };
    std::vector<PendingAsync> m_pendingAsync;
    uint64_t m_nextCallbackId = 0;
    std::vector<std::pair<uint64_t, SceneManager::SceneLoadedCallback>> m_sceneLoaded;
    std::vector<std::pair<uint64_t, SceneManager::ActiveSceneChangedCallback>> m_activeSceneChanged;
};

}  // namespace engine

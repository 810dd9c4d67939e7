#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/SingletonMono.h"
#include "gameplay/SongMusicDataModel.h"
#include "platform/runtime/SceneManager.h"
#include "profile/SongDataModel.h"

/// The game manager: the state of the song being played, handed from scene to scene, and the
/// back-button stack that the Escape key runs one action at a time.
class GameManager : public SingletonMono<GameManager> {
public:
    using BackAction = std::function<void()>;
    /// Identifies one pushed back action (actions themselves cannot be compared).
    using BackActionId = uint64_t;

    // Running-song state; never saved.
    std::shared_ptr<SongDataModel> CurrentSong;
    std::shared_ptr<SongMusicDataModel> CurrentSongMusicData;
    int Song_CurrentScore = 0;
    int Song_CurrentStar = 0;
    bool IsFirstUserStart = false;
    bool IsFirstTime = false;
    bool UI_EnableSongDaily = true;
    static inline bool IsPlayingTutorialSong = false;

    /// Pushes an action on top of the stack; the same action may be pushed more than once.
    BackActionId AddButtonBackAction(BackAction action);
    /// Removes the top action and then runs it; an empty stack does nothing, an empty action
    /// is dropped without running.
    void ExecuteButtonBackAction();
    /// Removes the first occurrence of the given push, if still on the stack.
    void RemoveButtonBackAction(BackActionId id);
    /// Removes the top action, if any.
    void RemoveButtonBackAction();
    void ClearButtonBackAction();
    /// Runs the top action when Escape went down this frame.
    void ButtonBackControl();
    /// The scene-loaded hook: every scene load empties the stack.
    void ResetActionChangeScene(const engine::Scene& scene, engine::LoadSceneMode mode);
    size_t ButtonBackActionCount() const { return m_executionQueue.size(); }

    /// Start-up basics: registers the scene-loaded hook (each call adds one more).
    void InitializeBasic();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Entry {
        BackActionId id;
        BackAction action;
    };
    std::vector<Entry> m_executionQueue;  // index 0 is the top
    BackActionId m_nextActionId = 0;
    std::vector<uint64_t> m_sceneLoadedHooks;
};

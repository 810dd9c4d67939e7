#pragma once

#include <array>
#include <functional>
#include <string>

#include "framework/UIPopUp.h"
#include "platform/sdk/rooms/RoomRules.h"

namespace engine {
class GameObject;
}

namespace PhotonPvP {

class LauncherManager;
class UILoaderAnimeTime;
class UIPlayerMatching;

/// The matchmaking lobby (and the re-duel lobby): both slots and a countdown whose length
/// shrinks with past matchmaking failures.
class UI_PopUp_Lobby : public UIPopUp {
public:
    UILoaderAnimeTime* lobbyLoader = nullptr;
    std::array<UIPlayerMatching*, 2> players{};
    /// Hidden at start and never shown.
    engine::GameObject* btnStart = nullptr;
    LauncherManager* launcherManager = nullptr;
    std::function<void()> onExit;

    /// Matchmaking lobby: own card in slot 0, empty slot 1, the countdown, "online_open_scene".
    void SetUp(LauncherManager* launcher, const std::string& nickName, int totalPoint, std::function<void()> exit,
               float timeout);
    /// Re-duel lobby: the countdown runs the exit action.
    void SetUp(std::function<void()> exit, float timeout);
    /// The countdown's target wait: 0.9^n of `timeOut` for n past failures, at least 20 s.
    static float CalculateTargetTimeOut(float timeOut);
    /// The same for a given number of past failures.
    static float TargetTimeOutFor(float timeOut, int countMatchingFailed);
    void MatchingTimeOut();
    /// Unless the disconnect was asked for, runs the countdown's action now; then closes.
    void Hide(engine::sdk::rooms::DisconnectCause cause);
    void OnButtonExit();
    void OnButtonStart();

private:
    bool m_isReduel = false;
};

}  // namespace PhotonPvP

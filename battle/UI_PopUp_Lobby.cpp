/*
 * Runs the waiting screen before a battle, in two forms chosen by the SetUp overload. The
 * matchmaking form keeps a launcher, and its countdown ends in the launcher's MatchingTimeOut; the
 * re-duel form clears the launcher, and its countdown ends in the exit action. Both forms share
 * one countdown, which Hide and OnButtonExit stop.
 */
#include "battle/UI_PopUp_Lobby.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/LauncherManager.h"
#include "battle/PhotonPlayerModel.h"
#include "battle/PvPConstant.h"
#include "battle/UILoaderAnime.h"
#include "battle/UIPlayerMatching.h"
#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/services/Services.h"
#include "platform/runtime/GameObject.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

float UI_PopUp_Lobby::TargetTimeOutFor(float timeOut, int countMatchingFailed) {
    if (countMatchingFailed <= 0) {
        return timeOut;
    }
    // Each failure multiplies the wait by the ratio, and the lower limit is applied afterwards.
    // With 0.9 and 20 s, a timeout of 30 s gives 27 after one failure; five failures would give
    // about 17.7, so 20 is returned.
    const float a = std::pow(PvPConstant::RATIO_DECREASE_TIME_OUT, static_cast<float>(countMatchingFailed)) * timeOut;
    if (a < PvPConstant::MIN_AVERAGETIME_TO_MATCH) {
        return PvPConstant::MIN_AVERAGETIME_TO_MATCH;
    }
    return std::min(timeOut, a);
}

float UI_PopUp_Lobby::CalculateTargetTimeOut(float timeOut) {
    ProfileManager* profile = ProfileManager::Instance();
    return TargetTimeOutFor(timeOut, profile != nullptr ? profile->CountMatchingFailed() : 0);
}

void UI_PopUp_Lobby::SetUp(LauncherManager* launcher, const std::string& nickName, int totalPoint,
                           std::function<void()> exit, float timeout) {
    m_isReduel = false;
    launcherManager = launcher;
    onExit = std::move(exit);
    if (btnStart != nullptr) {
        btnStart->SetActive(false);
    }
    ProfileManager* profile = ProfileManager::Instance();
    if (players[0] != nullptr) {
        players[0]->SetUp(nickName, totalPoint, profile->AvatarID(), profile->FrameID());
    }
    if (players[1] != nullptr) {
        players[1]->SetUp(nullptr);
    }
    const float target = CalculateTargetTimeOut(timeout);
    // The gap between the full timeout and the target: 30 s with a target of 27 gives 3. With no
    // failures the gap is 0 and the limit of 1 applies, as it also does when the target is longer
    // than the timeout.
    const float minTime = std::max(1.0f, timeout - target);
    if (lobbyLoader != nullptr) {
        lobbyLoader->SetUp(timeout, [this] { MatchingTimeOut(); }, minTime);
    }
    services::Analytics().LogEvent("online_open_scene", "id",
                                   ProfileManager::BattleModeName(profile->BattleMode()));
}

void UI_PopUp_Lobby::SetUp(std::function<void()> exit, float timeout) {
    m_isReduel = true;
    // Without a launcher, MatchingTimeOut and OnButtonStart have nothing to call in this form.
    launcherManager = nullptr;
    onExit = std::move(exit);
    if (btnStart != nullptr) {
        btnStart->SetActive(false);
    }
    // Both players of the last battle, as its cards last showed them. A list of fewer than two
    // leaves the slots as they are; the countdown runs whatever the list holds, so the lobby
    // always ends.
    const std::vector<PhotonPlayerModel> stats = BattleStats::Load();
    if (stats.size() >= 2) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (players[i] != nullptr) {
                const PhotonPlayerModel& model = stats[i];
                players[i]->SetUp(model.Name, model.TotalPoint, model.AvatarID, model.FrameID);
            }
        }
    }
    if (lobbyLoader != nullptr) {
        lobbyLoader->SetUp(
            timeout,
            [this] {
                if (onExit) {
                    onExit();
                }
            },
            1.0f);
    }
}

void UI_PopUp_Lobby::MatchingTimeOut() {
    if (launcherManager != nullptr) {
        launcherManager->MatchingTimeOut();
    }
}

void UI_PopUp_Lobby::Hide(engine::sdk::rooms::DisconnectCause cause) {
    // The forced finish has to come before Stop, while the countdown is still animating. A
    // disconnect the client asked for skips it, so leaving on purpose does not run the timeout
    // action.
    if (cause != engine::sdk::rooms::DisconnectCause::ClientRequested && lobbyLoader != nullptr &&
        lobbyLoader->isAnimating) {
        lobbyLoader->ForceFinishCooldown();
    }
    if (lobbyLoader != nullptr) {
        lobbyLoader->Stop();
    }
    // Tested after the countdown step, because the action run there may already have switched the
    // popup off.
    if (gameObject()->activeSelf()) {
        ClosePopUp(false, false);
        gameObject()->SetActive(false);  // also when it was opened outside the popup manager
    }
}

void UI_PopUp_Lobby::OnButtonExit() {
    // Stopped first, so the countdown cannot run out later and fire its own action after the
    // player has left.
    if (lobbyLoader != nullptr) {
        lobbyLoader->Stop();
    }
    if (onExit) {
        onExit();
    }
    // The scene is read after the exit action, which may have changed it.
    if (CVSceneManager::Instance()->CurrentScene() == SceneID::MenuHome) {
        SoundManager::Instance()->ListenLastSong(true);
    }
}

void UI_PopUp_Lobby::OnButtonStart() {
    SoundManager::Instance()->PlayButtonSound();
    if (launcherManager != nullptr) {
        launcherManager->StartBattle();
    }
}

}  // namespace PhotonPvP

#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "battle/LauncherManager.h"
#include "battle/PhotonPlayerModel.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class UIPopUp;
class UISongTextureStore;

namespace PhotonPvP {

class BotResultController;
class UIPlayerFinished;
class UI_PopUp_Lobby;

/// A line of text followed by one, two and three dots in turn, 0.3 s each (game time).
class UITextLoading : public engine::Component {
public:
    static constexpr float STEP_SECONDS = 0.3f;

    engine::Text* txtMsg = nullptr;

    void SetAnimateText(const std::string& format);
    /// Plain text; the dots stop.
    void SetText(const std::string& msg);

protected:
    void Update() override;

private:
    float nextTimeToChangeTxtLoading = 0.0f;
    int indexTxtLoadingValue = 0;
    std::array<std::string, 3> txtLoadingValues{};
    bool m_animating = false;
};

/// The battle result scene ("BattleResult"): waits for the opponent's final score, settles
/// the match exactly once (10 points to the winner, 3 to the loser and to each side of a
/// draw; none when there was no opponent), stores the points and counters and submits the
/// mode's total, and offers home, the ranking, chat, a re-duel in the same room and a
/// rematch. It keeps the battle's room: every departure is "leave first, act after the
/// disconnect", with one stored follow-up (onLocalPlayerLeft) that the disconnect runs once.
///
/// The opponent's result comes from the room while they are in it (polled every 1.5 s, and
/// settled when they publish their finish); when they left, went silent for 30 s, or this
/// client lost the room, it comes from the latest snapshot seen: the opponent card's, else
/// the one saved in "BattleStats". A bot's result is revealed by the BotResultController.
class BattleResultManager : public LauncherManager {
public:
    static constexpr float POLL_SECONDS = 1.5f;
    static constexpr float WAIT_SECONDS = 30.0f;
    static constexpr float REDUEL_LOBBY_SECONDS = 30.0f;
    static constexpr float AD_BREAK_SECONDS = 0.68f;
    /// Real-time limit of the wait for the interstitial's show event.
    static constexpr float AD_SHOW_WAIT_SECONDS = 5.0f;
    static constexpr std::string_view FIRST_BATTLE_PREF = "is_finish_first_battle";

    // Template-set.
    UITextLoading* textLoading = nullptr;
    engine::Image* titleResult = nullptr;
    std::string titleLose;
    engine::GameObject* m_otherPlayerLoaderAnime = nullptr;
    UIPlayerFinished* uiLocalPlayer = nullptr;
    UIPlayerFinished* uiOtherPlayer = nullptr;
    BotResultController* botResultController = nullptr;
    engine::Text* txtSongName = nullptr;
    engine::Text* txtSongAuthor = nullptr;
    engine::Image* imgSongCover = nullptr;
    UISongTextureStore* m_textureSong = nullptr;

    // Buttons.
    void OnButtonHome();
    void OnButtonRank();
    /// The button asks as inviter; accepting the prompt calls it as non-inviter.
    void OnButtonReduel(bool isInviter);
    void OnButtonRematch();
    void OnButtonChat();
    /// From the chat popup: the local bubble shows it and the opponent gets event 2.
    void SendMessage(int msgType, int msgIndex);
    void DeclineDuel();

    /// The master's choice of the re-duel song: a new random song of the mode as the room's
    /// song property; the song loads when the property comes back from the room.
    void ChangeBattleSong();
    /// Loads the room's song (re-duel) and marks the player ready once it has loaded.
    void LoadNewBattleSong();
    void ShowOtherResult();
    void ShowFinalResult();
    void SaveBattleResult(int pointTaked, bool isLocalPlayerWon);
    void CheckShowFinishFirstBattle(int indexResult, int pointTaked);
    /// The opponent saved in "BattleStats" (the second entry), or none.
    std::optional<PhotonPlayerModel> FindOtherPlayerModel() const;
    using LauncherManager::LeaveRoom;
    /// Stores the follow-up and leaves; with no connection at all it runs the follow-up now.
    void LeaveRoom(std::function<void()> onLocalPlayerLeft);

    UIPlayerFinished* UILocalPlayer() const { return uiLocalPlayer; }
    bool IsWaitingToShowResult() const { return isWaitingToShowResult; }
    bool IsInvitingReduel() const { return isInvitingReduel; }
    bool IsPolling() const { return m_polling; }
    bool HasPendingDeparture() const { return static_cast<bool>(onLocalPlayerLeft); }
    /// How many times the match was settled (0 or 1).
    int Settlements() const { return m_settlements; }

    // Room callbacks.
    void OnDisconnected(engine::sdk::rooms::DisconnectCause cause) override;
    void OnPlayerLeftRoom(const engine::sdk::rooms::Player& player) override;
    void OnPlayerPropertiesUpdate(const engine::sdk::rooms::Player& target,
                                  const engine::sdk::rooms::Table& changed) override;
    void OnRoomPropertiesUpdate(const engine::sdk::rooms::Table& changed) override;
    void OnEvent(int code, const engine::sdk::rooms::Value& content, int senderActor) override;
    void OnApplicationPause(bool paused) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine IEShowInterstitial();
    engine::Routine IEUpdateOtherPlayerScore();
    void StopPoll();
    /// The first other player in the room, or null.
    const engine::sdk::rooms::Player* OtherPlayer() const;
    bool IsOpponent(int actorNumber) const;
    /// The result with nobody to play against: no points, no win.
    void SettleWithoutOpponent();
    void CloseLobby();
    void OpenNotice(std::string_view title, std::string_view msg, std::string_view button, bool purple,
                    bool reduel, std::function<void()> refuse, std::function<void()> confirm);
    void LoadHome();

    engine::RoutineHandle ieUpdateOtherPlayerScore;
    engine::RoutineHandle m_adRoutine;
    float updatingTimeOut = 0.0f;
    bool isWaitingToShowResult = false;
    bool isInvitingReduel = false;
    bool m_wasShowAds = false;
    bool m_isWaitInterstitialAds = false;
    int m_settlements = 0;
    bool m_polling = false;
    /// This player asked for or accepted a re-duel that has not failed or been declined.
    bool m_inReduel = false;
    std::function<void()> onLocalPlayerLeft;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

}  // namespace PhotonPvP

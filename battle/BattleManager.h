#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "battle/BotModelData.h"
#include "battle/PhotonPlayerModel.h"
#include "battle/PvPConstant.h"
#include "framework/UIPopUp.h"
#include "framework/records/SongDataModel.h"
#include "framework/services/IBattle.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Lifetime.h"
#include "platform/sdk/rooms/RoomsClient.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GlimmersetGamePlay;

namespace PhotonPvP {

class UIPlayerScore;

/// The battle screen's manager, on the battle stage popup over the play scene: the two
/// cards, the matched splash and the count-in, the running score published to the room at
/// most every 1.5 s, the opponent's score mirrored (or the bot's driven), the already-won
/// rule, the end of the run and the way to the battle result scene, and the long pause. Its
/// static fields are the battle state that crosses scenes.
class BattleManager : public engine::Component, public engine::sdk::rooms::IRoomsCallbacks {
public:
    /// A battle level is being loaded or played.
    inline static bool IsBattleOnline = false;
    /// The room's song.
    inline static std::optional<SongDataModel> CurrentSongData;
    /// The bot of a bot battle: set when the lobby countdown ends inside a room, cleared at
    /// every matchmaking start, still set in the result scene.
    inline static std::optional<BotModelData> Bot;
    /// The last whole seconds shown by a countdown.
    inline static int CooldownTime = 0;
    /// The live battle screen, or null.
    inline static BattleManager* Instance = nullptr;

    /// Seconds after the local finish without the room's report before the result scene
    /// opens anyway (the connection may be gone).
    static constexpr float FINISH_ECHO_TIMEOUT = PvPConstant::FINISH_ECHO_TIMEOUT;
    /// Seconds of the count-in.
    static constexpr float COUNT_IN_SECONDS = 4.0f;

    // Set by the template.
    UIPlayerScore* localPlayerScore = nullptr;
    UIPlayerScore* otherPlayerScore = nullptr;
    engine::GameObject* cooldownAnim = nullptr;
    engine::Text* cooldownText = nullptr;

    void DisplayScore(int newScore);
    void FinshBattleOnline();
    void StartCooldown();
    void SetGamePlayController(GlimmersetGamePlay* controller);
    void SaveBattleStats();
    /// Loads the home scene; the battle is over (IsBattleOnline cleared).
    void GotoMenuHome();
    /// Leaves the room, asking to stay listed as inactive.
    void OnButtonQuit();
    void InitBot();
    void IncreaseBotScore();
    void CheckLocalPlayerAlreadyWon();

    bool IsWaitingShowResult() const { return isWaitingShowResult; }
    bool IsPlayingWithBot() const { return isPlayingWithBot; }
    bool HasOpponent() const { return m_hasOpponent; }
    /// The local snapshot first, then the opponent's when there is one.
    std::vector<PhotonPlayerModel> AllPlayerModels() const;

    // Rooms callbacks.
    void OnPlayerPropertiesUpdate(const engine::sdk::rooms::Player& target,
                                  const engine::sdk::rooms::Table& changed) override;
    void OnDisconnected(engine::sdk::rooms::DisconnectCause cause) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static void LeaveBattleForHome();
    engine::Routine CountIn();
    engine::Routine SplashFallback();
    engine::Routine FinishEchoTimeout();
    void GotoBattleResult();
    void OnLongPause();
    int LocalScore() const;

    GlimmersetGamePlay* gamePlay = nullptr;
    engine::LifetimeToken m_gamePlayAlive;
    bool isWaitingShowResult = false;
    float nextTimeToUpdateScore = 0.0f;
    bool isPlayingWithBot = false;
    bool m_hasOpponent = false;
    int m_opponentActor = 0;
    bool m_registered = false;
    bool m_countInStarted = false;
    bool m_finishPublished = false;
    bool m_leaving = false;
    bool m_lostConnection = false;
};

/// The popup over a run the local player has already won: 1.5 s after it opens the run
/// pauses and its button starts to work; the button closes it and confirms.
class UI_PopUp_AlreadyWon : public UIPopUp {
public:
    static constexpr float WAIT_SECONDS = 1.5f;

    bool canClick = false;
    std::function<void()> pauseGame;
    std::function<void()> actionConfirm;

    void SetUp(std::function<void()> pauseGame, std::function<void()> actionConfirm);
    void OnButtonClose();

private:
    engine::Routine WaitThenPause();
};

/// The battle service the app installs: the play scene's battle hooks reach the live
/// battle screen.
class BattleService : public services::IBattle {
public:
    bool IsBattleOnline() const override;
    void SetupBattleStage(engine::GameObject* stage, GlimmersetGamePlay* gamePlay) override;
    void DisplayScore(int score) override;
    void FinshBattleOnline() override;
};

}  // namespace PhotonPvP

/*
 * Runs the online battle screen from the opponent's card and the count-in to the result or home
 * scene. Start sets up the cards and starts the count-in, which hands over to the play controller;
 * the controller's side reports back through BattleService, which forwards to the current
 * Instance. DisplayScore then publishes the running score, and room callbacks bring in the
 * opponent's. FinshBattleOnline publishes the end once, and the result screen opens when the room
 * echoes it or a timeout passes. Flags for waiting, finished and leaving keep these paths from
 * running over each other.
 */
#include "battle/BattleManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>

#include "battle/AdaptiveBot.h"
#include "battle/PvPConstant.h"
#include "battle/UIPlayerScore.h"
#include "framework/GameDataFilePath.h"
#include "framework/SceneID.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

namespace rooms = engine::sdk::rooms;

namespace {

constexpr const char* TAG = "[Battle]";

std::string ModeName() {
    const ProfileManager* profile = ProfileManager::Instance();
    // Without a profile the mode falls back to Amateur, so the analytics event still gets a name.
    return std::string(ProfileManager::BattleModeName(profile != nullptr ? profile->BattleMode() : ::BattleMode::Amateur));
}

/// The room's other player of actor `actor`, or null.
const rooms::Player* FindOther(int actor) {
    const rooms::Room* room = services::Rooms().CurrentRoom();
    if (room == nullptr)
        return nullptr;
    const rooms::Player* player = room->Find(actor);
    // The local player is filtered out, so an actor number that matches it cannot make the player
    // their own opponent.
    return player != nullptr && !player->isLocal ? player : nullptr;
}

bool Has(const rooms::Table& table, std::string_view key) {
    return table.Contains(rooms::Key(std::string(key)));
}

std::int64_t UtcUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(engine::Time::UtcNow().time_since_epoch()).count();
}

}  // namespace

// ---- the already-won popup ----

void UI_PopUp_AlreadyWon::SetUp(std::function<void()> pause, std::function<void()> confirm) {
    canClick = false;
    pauseGame = std::move(pause);
    actionConfirm = std::move(confirm);
    // A popup set up again must drop the earlier wait, which would otherwise enable the button too
    // soon and call the new pause action early.
    StopAllRoutines();
    StartRoutine(WaitThenPause());
}

engine::Routine UI_PopUp_AlreadyWon::WaitThenPause() {
    co_await engine::WaitForSeconds(WAIT_SECONDS);
    // The button comes alive only as the game is being paused; clicks during the wait are ignored
    // by OnButtonClose.
    canClick = true;
    if (pauseGame)
        pauseGame();
}

void UI_PopUp_AlreadyWon::OnButtonClose() {
    if (!canClick)
        return;
    // Cleared first, so a second click on the closing popup does nothing.
    canClick = false;
    ClosePopUp(false, false);
    if (actionConfirm) {
        // The action is moved to a local and the member cleared before the call. It therefore runs
        // once, and a SetUp made from inside it cannot destroy the function that is running.
        auto confirm = std::move(actionConfirm);
        actionConfirm = nullptr;
        confirm();
    }
}

// ---- the battle service ----

bool BattleService::IsBattleOnline() const {
    return BattleManager::IsBattleOnline;
}

void BattleService::SetupBattleStage(engine::GameObject* stage, GlimmersetGamePlay* controller) {
    BattleManager* manager = stage != nullptr ? stage->GetComponent<BattleManager>() : nullptr;
    if (manager == nullptr) {
        engine::Log::Warning(TAG, "the battle stage has no battle manager");
        return;
    }
    manager->SetGamePlayController(controller);
}

void BattleService::DisplayScore(int score) {
    // Scores reported while no battle screen exists are dropped.
    if (BattleManager::Instance != nullptr)
        BattleManager::Instance->DisplayScore(score);
}

void BattleService::FinshBattleOnline() {
    if (BattleManager::Instance != nullptr)
        BattleManager::Instance->FinshBattleOnline();
}

// ---- the battle screen ----

void BattleManager::Awake() {
    Instance = this;
}

void BattleManager::OnDestroy() {
    // A newer screen may have taken over Instance in its Awake before this one is destroyed, so
    // only the own pointer is cleared.
    if (Instance == this)
        Instance = nullptr;
}

void BattleManager::OnEnable() {
    // The flag pairs each registration with one removal, however often the enable and disable
    // calls come.
    if (!m_registered) {
        services::Rooms().AddCallbackTarget(this);
        m_registered = true;
    }
}

void BattleManager::OnDisable() {
    if (m_registered) {
        services::Rooms().RemoveCallbackTarget(this);
        m_registered = false;
    }
}

void BattleManager::SetGamePlayController(GlimmersetGamePlay* controller) {
    gamePlay = controller;
    // The token is kept beside the raw pointer because the controller can be destroyed first; both
    // are checked before the pointer is used.
    m_gamePlayAlive = controller != nullptr ? controller->Token() : engine::LifetimeToken{};
}

void BattleManager::Start() {
    rooms::RoomsClient& client = services::Rooms();
    // Checked before anything else, as the setup below reads the local player and the others from
    // the connection.
    if (!client.IsConnected()) {
        engine::Log::Warning(TAG, "not connected to the rooms server: back to the home scene");
        GotoMenuHome();
        return;
    }
    services::Analytics().LogEvent("online_open_game", ModeName());

    if (localPlayerScore != nullptr) {
        localPlayerScore->SetUp(PhotonPlayerModel(client.LocalPlayer().customProperties));
        localPlayerScore->gameObject()->SetActive(true);
    }
    const std::vector<rooms::Player> others = client.PlayerListOthers();
    if (!others.empty()) {
        // A person: this is no bot battle, whatever the lobby decided before.
        Bot.reset();
        m_opponentActor = others.front().actorNumber;
        // True only when the opponent's card exists. InitBot keeps the same rule, which lets the
        // other methods use otherPlayerScore after testing this flag alone.
        m_hasOpponent = otherPlayerScore != nullptr;
        if (otherPlayerScore != nullptr) {
            otherPlayerScore->SetUp(PhotonPlayerModel(others.front().customProperties));
            otherPlayerScore->gameObject()->SetActive(true);
        }
    } else if (Bot) {
        InitBot();
    }
    // Saved after both cards are set up, so the stats hold the opponent from the start of the
    // battle.
    SaveBattleStats();

    isWaitingShowResult = false;
    if (cooldownAnim != nullptr)
        cooldownAnim->SetActive(false);
    if (UIPopUpManager* popups = UIPopUpManager::Instance()) {
        if (engine::Templates::Has(GameDataFilePath::UI_POPUP_MATCHING_FAKE))
            popups->CreatePopUp(GameDataFilePath::UI_POPUP_MATCHING_FAKE, PopUpAppearType::None, 0.4f,
                                engine::Vector3::zero(), true, false, false);
    }
    // The count-in starts once the splash's time is over (a splash that calls StartCooldown
    // itself starts it no sooner, and only once).
    StartRoutine(SplashFallback());
}

engine::Routine BattleManager::SplashFallback() {
    co_await engine::WaitForSeconds(static_cast<float>(PvPConstant::SLIDE_DURATION));
    StartCooldown();
}

void BattleManager::StartCooldown() {
    // The splash and the fallback routine may both get here; the first one wins, and a second
    // count-in would start the game twice.
    if (m_countInStarted)
        return;
    m_countInStarted = true;
    if (cooldownAnim != nullptr)
        cooldownAnim->SetActive(true);
    StartRoutine(CountIn());
}

engine::Routine BattleManager::CountIn() {
    for (int left = static_cast<int>(COUNT_IN_SECONDS); left > 0; --left) {
        // A count of 4 would show 3, 2, 1 and GO!, one second each.
        if (cooldownText != nullptr)
            cooldownText->SetText(left > 1 ? std::to_string(left - 1) : "GO!");
        co_await engine::WaitForSeconds(1.0f);
    }
    if (cooldownAnim != nullptr)
        cooldownAnim->SetActive(false);
    // The controller may have gone during the count, so its token is asked again here.
    if (gamePlay != nullptr && m_gamePlayAlive.IsAlive())
        gamePlay->StartGame(-1.0f);
    else
        engine::Log::Warning(TAG, "the count-in ended without a play controller");
}

int BattleManager::LocalScore() const {
    return localPlayerScore != nullptr ? localPlayerScore->Player().Score : 0;
}

void BattleManager::DisplayScore(int newScore) {
    newScore = std::max(0, newScore);
    // A missing opponent counts as 0. Leading needs a strictly higher score, so neither side of a
    // tie is shown as leading.
    const int opponent = m_hasOpponent ? otherPlayerScore->Player().Score : 0;
    if (localPlayerScore != nullptr)
        localPlayerScore->DisplayScore(newScore, opponent < newScore);
    const float now = engine::Time::time();
    // The player's own card is updated on every call, but the rest runs at most once per update
    // interval and stops after the finish. A score that falls inside the interval is not queued: a
    // later call sends a newer one, or the finish sends what the card holds.
    if (now <= nextTimeToUpdateScore || m_finishPublished)
        return;
    nextTimeToUpdateScore = now + static_cast<float>(PvPConstant::UPDATE_BATTLE_SCORE_RATE);
    // The bot moves only on these timed updates, after the local card has been given the new score
    // that the bot follows.
    if (isPlayingWithBot)
        IncreaseBotScore();
    services::Rooms().SetLocalPlayerProperties(PlayerPropertyWrites::RunningScore(newScore));
    CheckLocalPlayerAlreadyWon();
}

void BattleManager::InitBot() {
    if (!Bot || otherPlayerScore == nullptr)
        return;
    isPlayingWithBot = true;
    // Decided once and kept for the whole battle: each bot step passes it to NextScore as
    // playerIsToWin.
    Bot->IsWonBot = AdaptiveBot::SimulateGame();
    PhotonPlayerModel model;
    model.Name = Bot->NickName;
    model.AvatarID = Bot->AvatarID;
    model.FrameID = Bot->FrameID;
    model.TotalPoint = Bot->TotalPoint;
    model.Score = 0;
    model.IsFinished = false;
    otherPlayerScore->SetUp(model);
    otherPlayerScore->gameObject()->SetActive(true);
    m_hasOpponent = true;
}

void BattleManager::IncreaseBotScore() {
    if (!isPlayingWithBot || !Bot || !m_hasOpponent)
        return;
    const BotScoreStep step = AdaptiveBot::NextScore(Bot->IsWonBot, LocalScore(), otherPlayerScore->Player().Score);
    otherPlayerScore->DisplayScore(step.score, step.leading);
}

std::vector<PhotonPlayerModel> BattleManager::AllPlayerModels() const {
    std::vector<PhotonPlayerModel> models;
    // The local player comes first, with a default model if the card is missing, so the opponent,
    // if any, is the second entry.
    models.push_back(localPlayerScore != nullptr ? localPlayerScore->Player() : PhotonPlayerModel{});
    if (m_hasOpponent)
        models.push_back(otherPlayerScore->Player());
    return models;
}

void BattleManager::SaveBattleStats() {
    BattleStats::Save(AllPlayerModels());
}

void BattleManager::CheckLocalPlayerAlreadyWon() {
    if (!m_hasOpponent)
        return;
    PhotonPlayerModel& opponent = otherPlayerScore->Player();
    // The finish is taken from the room once. After that the card's flag answers, and later calls
    // only compare scores.
    if (!opponent.IsFinished) {
        if (const rooms::Player* other = FindOther(m_opponentActor)) {
            if (ReadBool(other->customProperties, PvPConstant::CustomPlayer_IsFinished).value_or(false)) {
                // A missing or unreadable final score counts as 0, and a negative one is raised to
                // 0.
                const int final =
                    std::max(0, ReadInt(other->customProperties, PvPConstant::CustomPlayer_Score).value_or(0));
                opponent.IsFinished = true;
                otherPlayerScore->DisplayScore(final, LocalScore() < final);
                otherPlayerScore->ShowEndResult(IngameEmojiType::Die);
            }
        }
        if (!opponent.IsFinished)
            return;
    }
    // The player must be strictly ahead of a finished opponent: against 120, a score of 120 plays
    // on and 121 opens the popup. The two flags keep it from opening again or after the finish.
    if (opponent.Score >= LocalScore() || isWaitingShowResult || m_finishPublished)
        return;
    // Set before the popup opens, so that FinshBattleOnline returns early until the player
    // confirms.
    isWaitingShowResult = true;
    if (localPlayerScore != nullptr)
        localPlayerScore->ShowEmoji(IngameEmojiType::Win, true);
    UIPopUpManager* popups = UIPopUpManager::Instance();
    auto* popup = popups != nullptr
                      ? popups->CreatePopUp<UI_PopUp_AlreadyWon>(GameDataFilePath::UI_POPUP_ALREADY_WON,
                                                                 PopUpAppearType::None, 0.4f,
                                                                 engine::Vector3::zero(), true, false, false)
                      : nullptr;
    // The popup can outlive this screen, so the callback asks the token before it touches any
    // member.
    engine::LifetimeToken self = Token();
    auto confirm = [this, self] {
        if (!self.IsAlive())
            return;
        // Must be cleared before the call below, which would otherwise return at its first check
        // and leave the battle unfinished.
        isWaitingShowResult = false;
        FinshBattleOnline();
    };
    // With no popup to confirm, the run is paused and finished at once; otherwise the waiting flag
    // would block the end for good.
    if (popup == nullptr) {
        engine::Log::Warning(TAG, "the already-won popup could not be opened: the run ends now");
        if (gamePlay != nullptr && m_gamePlayAlive.IsAlive())
            gamePlay->PauseGame();
        confirm();
        return;
    }
    // The pause callback captures the controller and its token by value and not this screen, so it
    // works whether or not the screen still exists.
    GlimmersetGamePlay* controller = gamePlay;
    engine::LifetimeToken controllerAlive = m_gamePlayAlive;
    popup->SetUp(
        [controller, controllerAlive] {
            if (controller != nullptr && controllerAlive.IsAlive())
                controller->PauseGame();
        },
        confirm);
}

void BattleManager::FinshBattleOnline() {
    if (isWaitingShowResult || m_finishPublished)
        return;
    // Blocks a second finish and also stops DisplayScore from publishing a running score after the
    // final one.
    m_finishPublished = true;
    int score = 0;
    if (localPlayerScore != nullptr) {
        PhotonPlayerModel& local = localPlayerScore->Player();
        // Set before the stats are saved, so the saved entry shows the local player as finished.
        local.IsFinished = true;
        score = local.Score;
        if (m_hasOpponent) {
            const PhotonPlayerModel& opponent = otherPlayerScore->Player();
            // An opponent still playing gives Die. A finished one gives Win if strictly behind,
            // and KeepLoser if level or ahead.
            const IngameEmojiType end = !opponent.IsFinished ? IngameEmojiType::Die
                                        : opponent.Score < local.Score ? IngameEmojiType::Win
                                                                       : IngameEmojiType::KeepLoser;
            localPlayerScore->ShowEndResult(end);
        } else {
            localPlayerScore->ShowEmoji(IngameEmojiType::Win, true);
        }
    }
    SaveBattleStats();
    // The result screen is not opened here: the room's echo of this write reaches
    // OnPlayerPropertiesUpdate, which opens it.
    services::Rooms().SetLocalPlayerProperties(PlayerPropertyWrites::RunEnd(score));
    // Covers an echo that does not come. If both happen, m_leaving turns the second call into a
    // no-op.
    StartRoutine(FinishEchoTimeout());
}

engine::Routine BattleManager::FinishEchoTimeout() {
    co_await engine::WaitForSeconds(FINISH_ECHO_TIMEOUT);
    engine::Log::Warning(TAG, "the room did not report the finish: opening the result screen");
    GotoBattleResult();
}

void BattleManager::OnPlayerPropertiesUpdate(const rooms::Player& target, const rooms::Table& changed) {
    // The finished flag is handled before the score. For the opponent's finish, the final score is
    // read from the room's player in CheckLocalPlayerAlreadyWon, not from this update.
    if (Has(changed, PvPConstant::CustomPlayer_IsFinished)) {
        const std::optional<bool> finished = ReadBool(changed, PvPConstant::CustomPlayer_IsFinished);
        if (!finished) {
            engine::Log::Warning(TAG, "ignored a player update whose finished flag is not a bool");
            return;
        }
        if (!*finished)
            return;
        if (target.isLocal)
            GotoBattleResult();
        else if (target.actorNumber == m_opponentActor)
            CheckLocalPlayerAlreadyWon();
        return;
    }
    // Only the tracked opponent's score goes on; the local player's own score comes back here as
    // an echo and is already on the card.
    if (target.isLocal || target.actorNumber != m_opponentActor || !m_hasOpponent ||
        !Has(changed, PvPConstant::CustomPlayer_Score))
        return;
    const std::optional<int> score = ReadInt(changed, PvPConstant::CustomPlayer_Score);
    if (!score) {
        engine::Log::Warning(TAG, "ignored an opponent score that is not a 32-bit integer");
        return;
    }
    const int shown = std::max(0, *score);
    otherPlayerScore->DisplayScore(shown, LocalScore() < shown);
}

void BattleManager::OnDisconnected(rooms::DisconnectCause cause) {
    // A disconnect this client asked for must not lead to the result screen, as OnLongPause goes
    // home instead.
    if (m_lostConnection || cause == rooms::DisconnectCause::ClientRequested)
        return;
    // The run's scores are known here: the result screen settles from "BattleStats".
    engine::Log::Warning(TAG, "lost the rooms connection during the battle: opening the result screen");
    GotoBattleResult();
}

void BattleManager::GotoBattleResult() {
    if (m_leaving)
        return;
    // Set before loading, because the echo, the timeout and a disconnect can each call this.
    m_leaving = true;
    SaveBattleStats();
    engine::SceneManager::LoadScene(std::string(PvPConstant::BattleResultScene));
}

void BattleManager::GotoMenuHome() {
    // Marks the screen as leaving, so a late echo or disconnect cannot open the result scene over
    // the home scene.
    m_leaving = true;
    LeaveBattleForHome();
}

void BattleManager::LeaveBattleForHome() {
    // The battle ends here, not at a result screen: the next song played is a normal run.
    IsBattleOnline = false;
    engine::SceneManager::LoadScene(SceneID::MenuHome);
}

void BattleManager::OnButtonQuit() {
    services::Rooms().LeaveRoom(true);
}

void BattleManager::OnApplicationPause(bool paused) {
    rooms::RoomsClient& client = services::Rooms();
    const std::string key(PvPConstant::LostConnectionTime);
    if (paused) {
        // The stamp goes to the stored preferences as wall-clock time, and only from within a
        // room; without one, the return below finds nothing to check.
        if (client.InRoom())
            engine::PlayerPrefs::SetString(key, std::to_string(UtcUnixSeconds()));
        return;
    }
    const std::string stored = engine::PlayerPrefs::GetString(key, "");
    if (stored.empty())
        return;
    // Deleted before it is parsed, so each stamp is used once and an unreadable one does not come
    // back at the next resume.
    engine::PlayerPrefs::DeleteKey(key);
    std::int64_t since = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), since);
    // The whole string must be a number: "12x" parses as 12 but stops before the end, and is
    // rejected.
    if (error != std::errc{} || end != stored.data() + stored.size()) {
        engine::Log::Warning(TAG, "an unreadable pause time stamp was cleared");
        return;
    }
    // Strictly longer than the limit: if that were 60 seconds, 60 would keep the battle and 61
    // would give it up.
    if (UtcUnixSeconds() - since > static_cast<std::int64_t>(PvPConstant::TIME_OUT_DURATION))
        OnLongPause();
}

void BattleManager::OnLongPause() {
    engine::Log::Warning(TAG, "the battle was paused too long: the connection is given up");
    // Must be set before Disconnect, so that OnDisconnected ignores the loss whatever cause it
    // reports.
    m_lostConnection = true;
    services::Rooms().Disconnect();
    engine::LifetimeToken self = Token();
    // If the screen has gone while the notification was open, only the shared part of leaving
    // runs, without touching this object.
    auto home = [this, self] {
        if (self.IsAlive())
            GotoMenuHome();
        else
            LeaveBattleForHome();
    };
    // Both of the notification's callbacks lead home, and without a popup manager the player is
    // sent there at once.
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUpPvPNotification(std::string(PvPConstant::LOST_CONNECTION_TITLE),
                                           std::string(PvPConstant::LOST_CONNECTION_MSG),
                                           std::string(PvPConstant::LOST_CONNECTION_BUTTON), true, false, home, home);
    else
        home();
}

}  // namespace PhotonPvP

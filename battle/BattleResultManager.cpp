/*
 * Runs the result screen from its first frame until the player leaves. Start fills the local card
 * and calls ShowOtherResult, which picks the source of the opponent's score and leads to
 * ShowFinalResult or SettleWithoutOpponent; a poll time-out, an app pause, a disconnect and room
 * callbacks come back through the same method. They share isWaitingToShowResult, which is true
 * from Start until a settlement or a forfeit and turns later calls into no-ops. After that the
 * same callbacks serve the re-duel, steered by isInvitingReduel and m_inReduel. Departures that
 * need a next step store it through LeaveRoom, and OnDisconnected runs it.
 */
#include "battle/BattleResultManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "battle/BattleManager.h"
#include "battle/BotResultController.h"
#include "battle/PvPConstant.h"
#include "battle/UIPlayerFinished.h"
#include "battle/UITextBox.h"
#include "battle/UI_PopUp_Chat.h"
#include "battle/UI_PopUp_FirstBattle.h"
#include "battle/UI_PopUp_Lobby.h"
#include "framework/CVSceneManager.h"
#include "framework/GameDataFilePath.h"
#include "framework/LoadingScreenManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "gameplay/UISongTextureStore.h"
#include "monetization/CVAdsEvent.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

namespace rooms = engine::sdk::rooms;

namespace {

constexpr std::string_view LOG_TAG = "[BattleResult]";

// Without a profile the mode counts as Amateur, so the analytics events still carry an id.
std::string ModeName() {
    const ProfileManager* profile = ProfileManager::Instance();
    return std::string(ProfileManager::BattleModeName(profile != nullptr ? profile->BattleMode() : BattleMode::Amateur));
}

// Each return path of the ad routine calls this, so the preview song comes back whether an ad was
// shown, refused or not yet due.
void ResumePreviewSong() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->ListenLastSong(true);
}

// Returns null when there is no popup manager, so callers that set the popup up must check the
// result first.
template <class T = UIPopUp>
T* OpenBattlePopup(std::string_view path) {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr)
        return nullptr;
    return popups->CreatePopUp<T>(path, PopUpAppearType::None, 0.4f, {0, 0, 0}, true, false, false);
}

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
}

}  // namespace

// The loading line.

void UITextLoading::SetAnimateText(const std::string& format) {
    // The three texts are built once and Update only swaps them: "Wait" gives "Wait.", "Wait..",
    // "Wait...".
    txtLoadingValues = {format + ".", format + "..", format + "..."};
    indexTxtLoadingValue = 0;
    // Zero is already due, so the next Update shows the first text without waiting a step.
    nextTimeToChangeTxtLoading = 0.0f;
    m_animating = true;
    SetEnabled(true);
}

void UITextLoading::SetText(const std::string& msg) {
    // Without this, the next due Update would write a dotted text over msg.
    m_animating = false;
    if (txtMsg != nullptr)
        txtMsg->text = msg;
}

void UITextLoading::Update() {
    if (!m_animating || engine::Time::time() < nextTimeToChangeTxtLoading)
        return;
    // Counted from now and not from the missed deadline, so a slow frame gives one step and no
    // burst: due at 10.0 but reached at 10.5, the next step is at 10.8.
    nextTimeToChangeTxtLoading = engine::Time::time() + STEP_SECONDS;
    if (txtMsg != nullptr)
        txtMsg->text = txtLoadingValues[static_cast<size_t>(indexTxtLoadingValue)];
    indexTxtLoadingValue = (indexTxtLoadingValue + 1) % static_cast<int>(txtLoadingValues.size());
}

// Start.

void BattleResultManager::Start() {
    services::Ads().ShowBanner();
    // The ad routine runs beside the result; nothing in the settlement waits for it.
    m_adRoutine = StartRoutine(IEShowInterstitial());
    services::Analytics().LogEvent("online_open_result", "id", ModeName());
    // Must be set before ShowOtherResult at the end of Start, which returns at once while this is
    // false.
    isWaitingToShowResult = true;
    if (BattleManager::CurrentSongData) {
        const SongDataModel& song = *BattleManager::CurrentSongData;
        if (txtSongName != nullptr)
            txtSongName->text = song.Name;
        if (txtSongAuthor != nullptr)
            txtSongAuthor->text = song.Author;
        if (imgSongCover != nullptr && m_textureSong != nullptr)
            imgSongCover->sprite = m_textureSong->GetSprite(song, 0, true);
    }
    BattleManager::IsBattleOnline = false;
    if (m_otherPlayerLoaderAnime != nullptr)
        m_otherPlayerLoaderAnime->SetActive(true);
    if (titleResult != nullptr)
        titleResult->gameObject()->SetActive(false);
    if (textLoading != nullptr) {
        textLoading->gameObject()->SetActive(true);
        textLoading->SetAnimateText(std::string(PvPConstant::RESULT_WAITING));
    }
    // First deadline for a silent opponent; the poll moves it on whenever their score changes.
    updatingTimeOut = engine::Time::time() + WAIT_SECONDS;

    // The local run is over. Its published snapshot says so once the room took it; a client
    // that lost the room before that takes its last shown snapshot from "BattleStats".
    PhotonPlayerModel local(Client().LocalPlayer().customProperties);
    if (!local.IsFinished) {
        const std::vector<PhotonPlayerModel> stats = BattleStats::Load();
        // The first stored entry is the local player. It is taken only when it is not behind the
        // room's copy: room 120 and stored 150 gives 150, while stored 90 keeps the room's 120.
        if (!stats.empty() && stats.front().Score >= local.Score)
            local = stats.front();
        // ShowFinalResult needs both cards finished, so without this the match would stay
        // unsettled.
        local.IsFinished = true;
    }
    if (uiLocalPlayer != nullptr)
        uiLocalPlayer->SetUp(local);
    // Comes last because it reads the local card: its score for a bot's target and its finished
    // flag for the settlement.
    ShowOtherResult();
}

void BattleResultManager::OnDestroy() {
    // Expires the weak pointer held by the ad listener, so a call still in the main-thread queue
    // does not touch this object after its destruction.
    m_life.reset();
    LauncherManager::OnDestroy();
}

// The interstitial.

engine::Routine BattleResultManager::IEShowInterstitial() {
    services::IAds& ads = services::Ads();
    // Counted before the time check, so a battle that ends without an ad is counted too.
    ads.AddCountGamePlayAds();
    if (!ads.IsEnoughTimeShowInterstitial()) {
        ResumePreviewSong();
        co_return;
    }
    // Read once and captured below, so closeBreak closes the ad-break screen only if this routine
    // asked for it, even if the loaded state changes meanwhile.
    const bool adBreak = ads.IsInterstitialAdsLoaded();
    if (adBreak) {
        if (LoadingScreenManager* screens = LoadingScreenManager::Instance())
            screens->Show(LoadingScreenType::BreakAds);
        co_await engine::WaitForSeconds(AD_BREAK_SECONDS);
    }
    const auto closeBreak = [adBreak] {
        if (!adBreak)
            return;
        if (LoadingScreenManager* screens = LoadingScreenManager::Instance())
            screens->CloseLoadingScreen(LoadingScreenType::BreakAds);
    };
    // Tried even when no ad was reported as loaded; the returned value decides whether there is a
    // show event to wait for.
    m_wasShowAds = services::Ads().ShowInterstitialAds(false, "online");
    if (!m_wasShowAds) {
        // A refused show never leaves the ad-break screen over the result.
        closeBreak();
        ResumePreviewSong();
        co_return;
    }
    m_isWaitInterstitialAds = true;
    const std::weak_ptr<int> alive = m_life;
    // The flag is changed through the main-thread queue, whichever thread raises the event. The
    // life check sits inside the queued call because the screen can be destroyed between the event
    // and that call.
    const CVAdsListenerId listener = CVAdsEvent::Interstitial::OnAdShowEvent.Add([this, alive](const CVAdInfo&) {
        engine::MainThreadQueue::Enqueue([this, alive] {
            if (!alive.expired())
                m_isWaitInterstitialAds = false;
        });
    });
    // Real time, so a stopped or slowed game clock cannot stretch the wait: begun at 100.0, it
    // ends by 105.0 even if no event comes.
    const double giveUpAt = engine::Time::realtimeSinceStartup() + AD_SHOW_WAIT_SECONDS;
    co_await engine::WaitWhile(
        [this, giveUpAt] { return m_isWaitInterstitialAds && engine::Time::realtimeSinceStartup() < giveUpAt; });
    // Removed after the event and after the time-out alike, or later ads would still reach this
    // listener.
    CVAdsEvent::Interstitial::OnAdShowEvent.Remove(listener);
    m_isWaitInterstitialAds = false;
    closeBreak();
    ResumePreviewSong();
}

// The opponent's result.

const rooms::Player* BattleResultManager::OtherPlayer() const {
    // The returned pointer leads into the room's own player list, so fetch it again after a wait,
    // as the poll does, and do not keep it.
    const rooms::Room* room = Client().CurrentRoom();
    if (room == nullptr)
        return nullptr;
    const int local = Client().LocalPlayer().actorNumber;
    for (const rooms::Player& player : room->players) {
        if (player.actorNumber != local)
            return &player;
    }
    return nullptr;
}

// False when nobody else is in the room, and false for the local actor, so a player's own updates
// never pass as the opponent's.
bool BattleResultManager::IsOpponent(int actorNumber) const {
    const rooms::Player* other = OtherPlayer();
    return other != nullptr && other->actorNumber == actorNumber;
}

std::optional<PhotonPlayerModel> BattleResultManager::FindOtherPlayerModel() const {
    return BattleStats::StoredOpponent();
}

// Can be called repeatedly until the match is settled. The order of sources matters: a person in
// the room comes first, then a bot with a stored snapshot, then the last snapshot seen, and only
// then the case with no opponent.
void BattleResultManager::ShowOtherResult() {
    if (!isWaitingToShowResult)
        return;
    if (const rooms::Player* other = OtherPlayer()) {
        // A person is in the room: whatever the lobby decided, this is not a bot battle.
        if (BattleManager::Bot) {
            engine::Log::Info(LOG_TAG, "a player is in the room; the battle is not counted as a bot battle");
            BattleManager::Bot.reset();
        }
        if (uiOtherPlayer != nullptr)
            uiOtherPlayer->SetUp(PhotonPlayerModel(other->customProperties));
        ShowFinalResult();
        // ShowFinalResult has returned without settling if the opponent is still playing; only
        // then is a poll needed. IsPolling keeps repeated calls from starting a second one.
        if (isWaitingToShowResult && !IsPolling() && uiOtherPlayer != nullptr && !uiOtherPlayer->IsFinished())
            ieUpdateOtherPlayerScore = StartRoutine(IEUpdateOtherPlayerScore());
        return;
    }
    const std::optional<PhotonPlayerModel> stored = FindOtherPlayerModel();
    if (BattleManager::Bot && stored) {
        // The target given to the controller lies above the local score: 200 with a draw of 12
        // gives 212. Without a controller it is not used.
        const int endScore = (uiLocalPlayer != nullptr ? uiLocalPlayer->Score() : 0) + engine::Random::Range(10, 30);
        const auto show = [this](const PhotonPlayerModel& bot) {
            if (uiOtherPlayer != nullptr)
                uiOtherPlayer->SetUp(bot);
        };
        if (botResultController != nullptr) {
            botResultController->WaitShowResult(show, [this] { ShowFinalResult(); }, *stored, endScore);
        } else {
            // With no controller to reveal the score, the stored snapshot is final as it stands
            // and the match settles at once.
            PhotonPlayerModel bot = *stored;
            bot.IsFinished = true;
            show(bot);
            ShowFinalResult();
        }
        return;
    }
    // The latest snapshot seen of the opponent: this screen's card, else the battle's.
    std::optional<PhotonPlayerModel> latest;
    // The card is preferred because the poll may have refreshed it after the battle saved its
    // snapshot.
    if (uiOtherPlayer != nullptr && uiOtherPlayer->Model())
        latest = uiOtherPlayer->Model();
    else
        latest = stored;
    if (!latest) {
        SettleWithoutOpponent();
        return;
    }
    // The opponent is no longer in the room, so their last snapshot is closed as final; otherwise
    // ShowFinalResult would refuse it.
    latest->IsFinished = true;
    if (uiOtherPlayer != nullptr)
        uiOtherPlayer->SetUp(*latest);
    ShowFinalResult();
}

// Neither SaveBattleResult nor CheckShowFinishFirstBattle runs here, so nothing is submitted and
// the first-battle popup is kept for a later match.
void BattleResultManager::SettleWithoutOpponent() {
    isWaitingToShowResult = false;
    StopPoll();
    ++m_settlements;
    engine::Log::Info(LOG_TAG, "no opponent was seen in this battle: no points and no win");
    if (titleResult != nullptr)
        titleResult->gameObject()->SetActive(true);
    if (textLoading != nullptr)
        textLoading->gameObject()->SetActive(false);
    if (m_otherPlayerLoaderAnime != nullptr)
        m_otherPlayerLoaderAnime->SetActive(false);
    if (uiLocalPlayer != nullptr)
        uiLocalPlayer->SetWinner(-1, 0);
    // Cleared by hand because LeaveRoom returns without touching the slot when there is no
    // connection, and an older follow-up would stay behind.
    onLocalPlayerLeft = nullptr;
    LeaveRoom(std::function<void()>{});
}

engine::Routine BattleResultManager::IEUpdateOtherPlayerScore() {
    m_polling = true;
    while (true) {
        co_await engine::WaitForSeconds(POLL_SECONDS);
        const rooms::Player* other = OtherPlayer();
        // Ends without settling: when the opponent leaves, OnPlayerLeftRoom does that.
        if (other == nullptr || !isWaitingToShowResult)
            break;
        const PhotonPlayerModel snapshot(other->customProperties);
        // Only a changed score extends the wait. A move from 120 to 135 at time 50 sets the
        // deadline to 80; a repeated 135 leaves it there.
        if (uiOtherPlayer != nullptr && snapshot.Score != uiOtherPlayer->Score()) {
            updatingTimeOut = engine::Time::time() + WAIT_SECONDS;
            uiOtherPlayer->SetUp(snapshot);
        }
        // The poll only refreshes the card; a published finish is settled through
        // OnPlayerPropertiesUpdate.
        if (snapshot.IsFinished)
            break;
        if (engine::Time::time() > updatingTimeOut) {
            engine::Log::Info(LOG_TAG, "the opponent's score stayed the same for 30 s; settling from the last seen");
            m_polling = false;
            // Leaving comes first: once OtherPlayer finds nobody, ShowOtherResult settles from the
            // last snapshot instead of starting another poll.
            LeaveRoom([this] { ShowOtherResult(); });
            co_return;
        }
    }
    m_polling = false;
}

void BattleResultManager::StopPoll() {
    StopRoutine(ieUpdateOtherPlayerScore);
    ieUpdateOtherPlayerScore = {};
    // A stopped routine does not reach its own reset of this flag, and while it stays true
    // ShowOtherResult starts no new poll.
    m_polling = false;
}

// Settlement.

void BattleResultManager::ShowFinalResult() {
    // Callers may come too early or too often; nothing happens until both cards are finished and
    // the match is still open.
    if (!isWaitingToShowResult || uiLocalPlayer == nullptr || uiOtherPlayer == nullptr ||
        !uiLocalPlayer->IsFinished() || !uiOtherPlayer->IsFinished())
        return;
    // Scores are 0 or more (the cards clamp them); the difference is taken in 64 bits.
    const int64_t d = static_cast<int64_t>(uiLocalPlayer->Score()) - static_cast<int64_t>(uiOtherPlayer->Score());
    // Scores 150 and 120 give d = 30, so result 1 with 10 points here and -1 with 3 there. 100
    // against 100 gives 0 and 3 points each.
    const int result = d > 0 ? 1 : (d < 0 ? -1 : 0);
    const int localPoints = d > 0 ? PvPConstant::WINNER_POINTS : PvPConstant::LOSER_POINTS;
    const int otherPoints = d < 0 ? PvPConstant::WINNER_POINTS : PvPConstant::LOSER_POINTS;
    uiLocalPlayer->SetWinner(result, localPoints);
    uiOtherPlayer->SetWinner(-result, otherPoints);
    // Only a loss swaps the title; a win and a draw both keep the sprite set by the template.
    if (d < 0 && titleResult != nullptr)
        titleResult->sprite = titleLose;
    // Closed before the popup and the submission below, so a call that comes back here cannot
    // settle or submit twice.
    isWaitingToShowResult = false;
    StopPoll();
    ++m_settlements;
    if (textLoading != nullptr)
        textLoading->gameObject()->SetActive(false);
    if (titleResult != nullptr)
        titleResult->gameObject()->SetActive(true);
    if (m_otherPlayerLoaderAnime != nullptr)
        m_otherPlayerLoaderAnime->SetActive(false);
    CheckShowFinishFirstBattle(result, localPoints);
    SaveBattleResult(localPoints, d > 0);
}

void BattleResultManager::SaveBattleResult(int pointTaked, bool isLocalPlayerWon) {
    ProfileManager* profile = ProfileManager::Instance();
    if (profile == nullptr)
        return;
    const BattleMode mode = profile->BattleMode();
    // Sends both the new total and the gain: 40 stored and 10 taken submits 50 and 10. The bot
    // flag is reliable here because ShowOtherResult clears Bot when a person is in the room.
    // Forget means this screen does not wait for the outcome.
    profile
        ->NakamaSubmitBattlePoint(mode, profile->GetBattlePoint(mode) + pointTaked, pointTaked, isLocalPlayerWon,
                                  BattleManager::Bot.has_value())
        .Forget();
}

void BattleResultManager::CheckShowFinishFirstBattle(int indexResult, int pointTaked) {
    if (engine::PlayerPrefs::GetInt(FIRST_BATTLE_PREF, 0) != 0)
        return;
    // Set before the popup is created, so a popup that fails to open is not tried again after the
    // next battle.
    engine::PlayerPrefs::SetInt(FIRST_BATTLE_PREF, 1);
    auto* popup = OpenBattlePopup<UI_PopUp_FinishFirstBattle>(GameDataFilePath::UI_POPUP_FINISHFIRSTBATTLE);
    if (popup != nullptr && uiLocalPlayer != nullptr)
        popup->SetUp(this, uiLocalPlayer->Model().value_or(PhotonPlayerModel{}), indexResult, pointTaked);
}

// Departures.

void BattleResultManager::LeaveRoom(std::function<void()> onLeft) {
    if (!Client().InRoom() && !Client().IsConnected()) {
        // Nothing to leave, so no disconnect will come to run the follow-up.
        if (onLeft)
            onLeft();
        return;
    }
    // Stored before leaving, so it is in place however soon the disconnect comes. There is one
    // slot: a second departure replaces the follow-up of the first.
    onLocalPlayerLeft = std::move(onLeft);
    LauncherManager::LeaveRoom();
}

void BattleResultManager::OnDisconnected(rooms::DisconnectCause cause) {
    LauncherManager::OnDisconnected(cause);
    // The slot is emptied before the action runs, so a follow-up that leaves again can store its
    // own. After a poll time-out the action is ShowOtherResult itself; once it has settled, the
    // check below is skipped.
    if (auto action = std::exchange(onLocalPlayerLeft, nullptr))
        action();
    // A lost room ends the wait: the result comes from the latest snapshot seen.
    if (isWaitingToShowResult) {
        engine::Log::Info(LOG_TAG, "the room is gone while waiting; settling from the last seen snapshot");
        StopPoll();
        ShowOtherResult();
    }
}

void BattleResultManager::OnPlayerLeftRoom(const rooms::Player&) {
    // This player leaves too in each case; the branches only choose the follow-up. While waiting,
    // the match settles from the last snapshot and any pending follow-up is dropped.
    if (isWaitingToShowResult) {
        ShowOtherResult();
        onLocalPlayerLeft = nullptr;
    } else if (isInvitingReduel) {
        // The failure notice waits for the disconnect, since its button starts a rematch that
        // needs a fresh connection.
        onLocalPlayerLeft = [this] {
            isInvitingReduel = false;
            m_inReduel = false;
            CloseLobby();
            OpenNotice(PvPConstant::REDUEL_FAIL_TITLE, PvPConstant::REDUEL_FAIL_MSG, PvPConstant::REDUEL_FAIL_BUTTON,
                       true, false, nullptr, [this] { OnButtonRematch(); });
        };
    } else {
        onLocalPlayerLeft = nullptr;
    }
    // Stays true only in the invitation case, where the follow-up above clears it.
    m_inReduel = m_inReduel && isInvitingReduel;
    // The base version is called on purpose: the overload with a follow-up would overwrite the one
    // just chosen.
    LauncherManager::LeaveRoom();
}

void BattleResultManager::OnPlayerPropertiesUpdate(const rooms::Player& target, const rooms::Table& changed) {
    const bool fromOpponent = IsOpponent(target.actorNumber);
    if (isWaitingToShowResult) {
        // While waiting, only the opponent's finish counts here; plain score changes are left to
        // the poll.
        if (fromOpponent && ReadBool(changed, PvPConstant::CustomPlayer_IsFinished).value_or(false))
            ShowOtherResult();
        return;
    }
    if (fromOpponent && ReadBool(changed, PvPConstant::CustomPlayer_IsReduel).value_or(false)) {
        // The same flag is a question or an answer: if this player has already asked, it means
        // yes; otherwise it opens the prompt.
        if (isInvitingReduel) {
            isInvitingReduel = false;  // the opponent accepted what this player asked
            return;
        }
        OpenNotice(PvPConstant::REDUEL_CONFIRM_TITLE, PvPConstant::REDUEL_CONFIRM_MSG,
                   PvPConstant::REDUEL_CONFIRM_BUTTON, false, true, [this] { DeclineDuel(); },
                   [this] { OnButtonReduel(false); });
        return;
    }
    // The sender is not checked: readiness from either player, this one included, can complete the
    // pair.
    if (ReadBool(changed, PvPConstant::CustomPlayer_IsReady).value_or(false))
        CheckStartBattle();
}

void BattleResultManager::OnRoomPropertiesUpdate(const rooms::Table& changed) {
    // The master's song for the re-duel: both players load it when it comes from the room.
    if (m_inReduel && !isStartingBattle && changed.Contains(std::string(PvPConstant::CustomRoom_BattleSongID)))
        LoadNewBattleSong();
}

void BattleResultManager::OnEvent(int code, const rooms::Value& content, int senderActor) {
    LauncherManager::OnEvent(code, content, senderActor);
    if (code != PvPConstant::EventCode_SendMessage)
        return;
    if (!IsOpponent(senderActor)) {
        engine::Log::Warning(LOG_TAG, engine::Concat("a chat message from actor ", senderActor,
                                                     ", who is not the opponent, is ignored"));
        return;
    }
    // Content that cannot be read as a chat message gives no value, and no bubble is shown.
    const std::optional<ChatMessage> message = ReadChatMessage(content);
    if (message && uiOtherPlayer != nullptr && uiOtherPlayer->TextBox() != nullptr)
        uiOtherPlayer->TextBox()->ShowMessage(message->type, message->index);
}

void BattleResultManager::OnApplicationPause(bool paused) {
    LauncherManager::OnApplicationPause(paused);
    // Runs on both pause and resume. The poll is stopped first so that ShowOtherResult can start a
    // new one if the opponent is still playing.
    StopPoll();
    ShowOtherResult();
    if (botResultController != nullptr)
        botResultController->ForceFinishShowResult();
}

// Buttons.

void BattleResultManager::LoadHome() {
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MenuHome, {}, false);
}

void BattleResultManager::OnButtonHome() {
    // Ignored until the match is settled, so this button cannot abandon an open result.
    if (isWaitingToShowResult)
        return;
    if (Client().InRoom())
        LeaveRoom([this] { LoadHome(); });
    else
        LoadHome();
}

void BattleResultManager::OnButtonRank() {
    PlayButtonSound();
    OpenBattlePopup(GameDataFilePath::UI_POPUP_BATTLE_RANKING);
}

void BattleResultManager::OnButtonChat() {
    PlayButtonSound();
    auto* chat = OpenBattlePopup<UI_PopUp_Chat>(GameDataFilePath::UI_POPUP_CHAT);
    if (chat == nullptr)
        return;
    std::vector<std::string> sentences;
    if (uiLocalPlayer != nullptr && uiLocalPlayer->TextBox() != nullptr)
        sentences = uiLocalPlayer->TextBox()->Sentences();
    chat->SetUp(sentences, [this](int msgType, int msgIndex) { SendMessage(msgType, msgIndex); });
}

void BattleResultManager::SendMessage(int msgType, int msgIndex) {
    // Shown directly because the event goes to the others only and does not come back to this
    // client.
    if (uiLocalPlayer != nullptr && uiLocalPlayer->TextBox() != nullptr)
        uiLocalPlayer->TextBox()->ShowMessage(msgType, msgIndex);
    if (Client().InRoom() && OtherPlayer() != nullptr)
        Client().RaiseEvent(PvPConstant::EventCode_SendMessage, MakeChatMessage(msgType, msgIndex),
                            rooms::ReceiverGroup::Others);
}

void BattleResultManager::OnButtonReduel(bool isInviter) {
    if (isWaitingToShowResult)
        return;
    // The opponent may have left since the prompt or button appeared; both flags are cleared and
    // the notice offers a rematch instead.
    if (!Client().InRoom() || OtherPlayer() == nullptr) {
        isInvitingReduel = false;
        m_inReduel = false;
        OpenNotice(PvPConstant::REDUEL_FAIL_TITLE, PvPConstant::REDUEL_FAIL_MSG, PvPConstant::REDUEL_FAIL_BUTTON, true,
                   false, nullptr, [this] { OnButtonRematch(); });
        return;
    }
    // Both flags are set before the property goes out, because the callbacks read the opponent's
    // answer and the room's song against them.
    isInvitingReduel = true;
    m_inReduel = true;
    UI_PopUp_Lobby* opened =
        hooks.openLobby ? hooks.openLobby() : OpenBattlePopup<UI_PopUp_Lobby>(GameDataFilePath::UI_POPUP_LOBBY);
    if (opened != nullptr) {
        lobby = opened;
        opened->SetUp([this] { DeclineDuel(); }, REDUEL_LOBBY_SECONDS);
    }
    Client().SetLocalPlayerProperties(PlayerPropertyWrites::Reduel());
    // The master picks the song whether asking or accepting. A guest who asked waits for
    // OnRoomPropertiesUpdate. A guest who accepts loads now, because the song property arrived
    // while m_inReduel was still false and was ignored.
    if (Client().IsMasterClient())
        ChangeBattleSong();
    else if (!isInviter)
        LoadNewBattleSong();  // the master asked first: its song is the room's already
}

void BattleResultManager::ChangeBattleSong() {
    if (!Client().IsMasterClient())
        return;
    const ProfileManager* profile = ProfileManager::Instance();
    GameManager* game = GameManager::Instance();
    if (profile == nullptr || game == nullptr)
        return;
    const int songID = game->GetBattleOnlineSongID(profile->BattleMode());
    Client().SetRoomProperties({{std::string(PvPConstant::CustomRoom_BattleSongID), songID}});
}

void BattleResultManager::LoadNewBattleSong() {
    // The loading check comes first, so another song property during a load does not reach
    // TakeRoomSong. A true result must mean that CurrentSongData is filled, as it is dereferenced
    // below.
    if (isLoadingBattleSong || !TakeRoomSong())
        return;
    isLoadingBattleSong = true;
    if (hooks.loadSong)
        hooks.loadSong(*BattleManager::CurrentSongData);
    else if (SoundManager* sound = SoundManager::Instance())
        sound->LoadSong(*BattleManager::CurrentSongData);
}

void BattleResultManager::DeclineDuel() {
    isInvitingReduel = false;
    m_inReduel = false;
    // Leaving is how the refusal reaches the opponent, through their OnPlayerLeftRoom; the lobby
    // closes once this client is disconnected.
    LeaveRoom([this] { CloseLobby(); });
}

void BattleResultManager::CloseLobby() {
    // The pointer is cleared before closing, so a repeated call finds nothing to close.
    if (UI_PopUp_Lobby* open = std::exchange(lobby, nullptr))
        open->ClosePopUp(false, false);
}

void BattleResultManager::OnButtonRematch() {
    if (isWaitingToShowResult) {
        // An early rematch forfeits this match, as the notice says: nothing is settled or
        // stored for it.
        OpenNotice(PvPConstant::REMATCH_NOW_TITLE, PvPConstant::REMATCH_NOW_MSG, PvPConstant::REMATCH_NOW_BUTTON, true,
                   false, nullptr, [this] {
                       // The match can settle while the notice is open. The state is checked again
                       // on confirmation, and a settled match takes the plain rematch path with
                       // its result kept.
                       if (!isWaitingToShowResult) {
                           OnButtonRematch();
                           return;
                       }
                       // Cleared before leaving, or OnDisconnected would settle the match that was
                       // just given up.
                       isWaitingToShowResult = false;
                       StopPoll();
                       engine::Log::Info(LOG_TAG, "rematch before the result: this match is forfeited");
                       services::Analytics().LogEvent("online_rematch", "id", ModeName());
                       LeaveRoom([this] { Connect(); });
                   });
        return;
    }
    services::Analytics().LogEvent("online_rematch", "id", ModeName());
    // Connect runs as the follow-up, so the new search starts only after the old room is gone.
    LeaveRoom([this] { Connect(); });
}

void BattleResultManager::OpenNotice(std::string_view title, std::string_view msg, std::string_view button,
                                     bool purple, bool reduel, std::function<void()> refuse,
                                     std::function<void()> confirm) {
    // Without a popup manager neither refuse nor confirm is called, so state that must change
    // regardless is set by the caller beforehand.
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr)
        return;
    popups->CreatePopUpPvPNotification(std::string(title), std::string(msg), std::string(button), purple, reduel,
                                       std::move(refuse), std::move(confirm));
}

}  // namespace PhotonPvP

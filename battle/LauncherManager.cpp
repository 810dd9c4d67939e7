/*
 * Takes a player from pressing play to a running online battle by reacting to callbacks of the
 * rooms client and events of the song loader. Connect publishes the player's properties, opens the
 * lobby and joins or connects; entering a room loads its song, a finished load publishes the ready
 * mark, and the property update that follows lets the master check for a start. LoadLevel is where
 * the human, bot and event-driven starts meet; once it sets isStartingBattle, LeaveRoom and
 * OnDisconnected stand aside. Failures run the other way: leave the room, disconnect, then close
 * the lobby or return to the remembered scene.
 */
#include "battle/LauncherManager.h"

#include <string>
#include <utility>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BotModelData.h"
#include "battle/PhotonPlayerModel.h"
#include "battle/PvPConstant.h"
#include "battle/UIPlayerMatching.h"
#include "battle/UI_PopUp_Lobby.h"
#include "framework/CVEventID.h"
#include "framework/CVSceneManager.h"
#include "framework/GameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "home/UIMenuHomeController.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Routine.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

namespace rooms = engine::sdk::rooms;

namespace {

constexpr std::string_view LOG_TAG = "[Battle]";
constexpr std::string_view PREF_USERNAME = "nakama.username";
constexpr std::string_view PREF_DISPLAY_NAME = "nakama.display_name";
// Seconds between the app's return and the moment isPause is cleared and the start check is
// repeated.
constexpr float RESUME_DELAY = 0.2f;

std::string ModeName() {
    return std::string(ProfileManager::BattleModeName(ProfileManager::Instance()->BattleMode()));
}

// Gives -1 without a scene manager; OnEnable stores the same value, so later comparisons with
// sceneBackUp still work on plain numbers.
int CurrentScene() {
    CVSceneManager* scenes = CVSceneManager::Instance();
    return scenes != nullptr ? scenes->CurrentScene() : -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Computed values

std::string LauncherManager::NickName() {
    std::string name = engine::PlayerPrefs::GetString(PREF_DISPLAY_NAME);
    if (!name.empty()) {
        return name;
    }
    name = engine::PlayerPrefs::GetString(PREF_USERNAME);
    if (!name.empty()) {
        return name;
    }
    static const std::string guest = "Player " + std::to_string(engine::Random::Range(1, 10));
    return guest;
}

int LauncherManager::TotalPoint() {
    ProfileManager* profile = ProfileManager::Instance();
    return profile->GetBattlePoint(profile->BattleMode());
}

std::string LauncherManager::RoomName() {
    return ModeName();
}

rooms::RoomOptions LauncherManager::RoomOptionsFor(int songID) {
    rooms::RoomOptions options;
    options.isVisible = true;
    options.isOpen = true;
    options.cleanupCacheOnLeave = false;
    options.maxPlayers = PvPConstant::MAX_PLAYERS;
    // The song id travels with the room, and TakeRoomSong reads it back under the same key, so
    // players in one room get the same song.
    options.customRoomProperties.Set(rooms::Key(std::string(PvPConstant::CustomRoom_BattleSongID)),
                                     rooms::Value(std::int32_t{songID}));
    return options;
}

rooms::RoomOptions LauncherManager::RoomOptions() {
    // The song picked here matters to a room created with these options; whoever joins an existing
    // room plays the song stored in that room.
    const int songID = GameManager::Instance()->GetBattleOnlineSongID(ProfileManager::Instance()->BattleMode());
    return RoomOptionsFor(songID);
}

rooms::Table LauncherManager::InitCustomProperties(const std::string& name, int totalPoint) {
    ProfileManager* profile = ProfileManager::Instance();
    return PlayerPropertyWrites::MatchmakingStart(name, profile->AvatarID(), profile->FrameID(), totalPoint);
}

float LauncherManager::BotStartWaitSeconds() {
    return PvPConstant::TIME_OUT_DURATION - 1.0f - PvPConstant::MIN_AVERAGETIME_TO_MATCH + PvPConstant::BOT_START_GRACE;
}

// Looked up on each call, so the client must stay the same while enabled: OnDisable has to
// unregister from the one OnEnable registered with.
rooms::RoomsClient& LauncherManager::Client() const {
    return m_client != nullptr ? *m_client : services::Rooms();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void LauncherManager::OnEnable() {
    sceneBackUp = CurrentScene();
    Client().AddCallbackTarget(this);
    m_loadSongSuccessToken = EventDispatcherExtension::RegisterListener(this, CVEventID::LoadSongSuccess, [this](const EventParam&) {
        OnLoadSongSuccessed();
    });
    m_loadSongFailedToken = EventDispatcherExtension::RegisterListener(this, CVEventID::LoadSongFailed, [this](const EventParam&) {
        OnLoadSongFailed();
    });
}

void LauncherManager::OnDisable() {
    Client().RemoveCallbackTarget(this);
    EventDispatcherExtension::RemoveListener(this, m_loadSongSuccessToken);
    EventDispatcherExtension::RemoveListener(this, m_loadSongFailedToken);
}

// ---------------------------------------------------------------------------------------------
// Matchmaking

void LauncherManager::Connect() {
    sceneBackUp = SceneID::MenuHome;
    // Checked before anything is published or opened, so an offline attempt leaves the previous
    // bot, properties and lobby as they were.
    if (engine::net::Reachability::Get() == engine::net::NetworkReachability::NotReachable) {
        if (UIPopUpManager* popups = UIPopUpManager::Instance()) {
            popups->CreatePopUpPvPNotification(std::string(PvPConstant::NO_INTERNET_TITLE),
                                               std::string(PvPConstant::NO_INTERNET_MSG),
                                               std::string(PvPConstant::NO_INTERNET_BUTTON), false, false, nullptr,
                                               nullptr);
        }
        return;
    }
    const std::string name = NickName();
    rooms::RoomsClient& client = Client();
    client.SetNickName(name);
    // Set ahead of the join or connect below, so the properties are in place before the player
    // enters a room.
    client.SetLocalPlayerProperties(InitCustomProperties(name, TotalPoint()));
    BattleManager::Bot.reset();
    isWaitingBotStart = false;
    QuickSetupLocalPlayer();
    // A ready connection tries a random room, and OnJoinRandomFailed creates one if that fails.
    // Otherwise the join waits for OnConnectedToMaster, which asks for the room named after the
    // mode.
    if (client.IsConnectedAndReady()) {
        client.JoinRandomRoom();
    } else {
        client.ConnectUsingSettings();
    }
}

void LauncherManager::QuickSetupLocalPlayer() {
    if (hooks.openLobby) {
        lobby = hooks.openLobby();
    } else if (UIPopUpManager* popups = UIPopUpManager::Instance()) {
        lobby = popups->CreatePopUp<UI_PopUp_Lobby>(GameDataFilePath::UI_POPUP_LOBBY, PopUpAppearType::None, 0.4f,
                                                    engine::Vector3::zero(), true, false, false);
    }
    if (lobby == nullptr) {
        engine::Log::Warning(LOG_TAG, "no lobby popup to show matchmaking in");
        return;
    }
    // The lobby gets this object as well as an exit callback; leaving by that callback is logged
    // as a user cancel.
    lobby->SetUp(this, NickName(), TotalPoint(), [this] { OnExitRoom(); }, PvPConstant::TIME_OUT_DURATION);
}

void LauncherManager::OnConnectedToMaster() {
    if (!Client().InRoom()) {
        Client().JoinOrCreateRoom(RoomName(), RoomOptions());
    }
}

void LauncherManager::OnJoinRandomFailed(rooms::JoinError, const std::string&) {
    Client().CreateRoom(RoomName(), RoomOptions());
}

bool LauncherManager::TakeRoomSong() {
    // Cleared first, so a failure below can't leave the song of an earlier room behind;
    // StartBattle and LoadLevel both refuse to run without a song.
    BattleManager::CurrentSongData.reset();
    const rooms::Room* room = Client().CurrentRoom();
    if (room == nullptr) {
        return false;
    }
    const std::optional<int> songID = ReadInt(room->customProperties, PvPConstant::CustomRoom_BattleSongID);
    // A missing property and an id unknown to the catalogue both end as null here and take the
    // same way out.
    const SongDataModel* song = songID ? GameManager::Instance()->GetSongData(*songID) : nullptr;
    if (song == nullptr) {
        engine::Log::Warning(LOG_TAG, songID ? engine::Concat("the room's song ", *songID, " is not in the catalogue")
                                             : std::string("the room names no song"));
        LeaveRoom();
        ShowMatchingFailed("download_song");
        return false;
    }
    BattleManager::CurrentSongData = *song;
    return true;
}

void LauncherManager::OnJoinedRoom() {
    if (TakeRoomSong()) {
        // Raised before the load starts, because OnLoadSongSuccessed ignores the event while this
        // is false, even one sent during the call below.
        isLoadingBattleSong = true;
        if (hooks.loadSong) {
            hooks.loadSong(*BattleManager::CurrentSongData);
        } else {
            SoundManager::Instance()->LoadSong(*BattleManager::CurrentSongData);
        }
    }
    // Someone was here first, so the opponent is found on joining. The player already in the room
    // records the same success in OnPlayerEnteredRoom.
    if (!Client().PlayerListOthers().empty()) {
        ProfileManager::Instance()->SetCountMatchingFailed(0);
        services::Analytics().LogEvent("online_find_success", "id", ModeName());
    }
    RefreshLobbyOpponent();
}

void LauncherManager::OnPlayerEnteredRoom(const rooms::Player&) {
    ProfileManager::Instance()->SetCountMatchingFailed(0);
    services::Analytics().LogEvent("online_find_success", "id", ModeName());
    RefreshLobbyOpponent();
}

void LauncherManager::OnPlayerLeftRoom(const rooms::Player&) {
    RefreshLobbyOpponent();
}

void LauncherManager::OnLeftRoom() {
    // Second half of leaving: the disconnect then reports to OnDisconnected, where the lobby is
    // closed.
    Client().Disconnect();
}

void LauncherManager::OnMasterClientSwitched(const rooms::Player&) {
    // Left alone after the countdown fired: the bot battle starts now that this client leads.
    if (isWaitingBotStart && Client().IsMasterClient()) {
        StartBattle();
    }
}

void LauncherManager::RefreshLobbyOpponent() {
    if (lobby == nullptr || lobby->players[1] == nullptr) {
        return;
    }
    const std::vector<rooms::Player> others = Client().PlayerListOthers();
    // Slot 1 belongs to the opponent. An empty room passes null; otherwise the pointer leads into
    // the local vector and holds for the length of this call.
    lobby->players[1]->SetUp(others.empty() ? nullptr : &others.front());
}

void LauncherManager::OnLoadSongSuccessed() {
    // Load events arrive over a shared bus, so the flag filters out loads that joining a room did
    // not start.
    if (!isLoadingBattleSong || !Client().InRoom()) {
        return;
    }
    isLoadingBattleSong = false;
    // Publishing the ready mark is what moves the match on: its property update triggers
    // CheckStartBattle on the master.
    Client().SetLocalPlayerProperties(PlayerPropertyWrites::SongLoaded());
}

void LauncherManager::OnLoadSongFailed() {
    if (!isLoadingBattleSong || !Client().InRoom()) {
        return;
    }
    isLoadingBattleSong = false;
    LeaveRoom();
    ShowMatchingFailed("download_song");
}

void LauncherManager::OnPlayerPropertiesUpdate(const rooms::Player& target, const rooms::Table& changed) {
    if (!target.isLocal) {
        RefreshLobbyOpponent();
    }
    // Reacts to ready turning true for either player, since the local or the remote song may be
    // the last to load. A change that lacks the key counts as false.
    if (ReadBool(changed, PvPConstant::CustomPlayer_IsReady).value_or(false)) {
        CheckStartBattle();
    }
}

void LauncherManager::CheckStartBattle() {
    rooms::RoomsClient& client = Client();
    // One client decides, so two starts don't compete. A check refused during a pause is made up
    // for when OnApplicationPause resumes.
    if (!client.IsMasterClient() || isPause) {
        return;
    }
    const std::vector<rooms::Player> players = client.PlayerList();
    if (players.size() <= 1) {
        return;
    }
    for (const rooms::Player& player : players) {
        if (!player.customProperties.Contains(rooms::Key(std::string(PvPConstant::CustomPlayer_IsReady)))) {
            continue;  // a player without the key does not block
        }
        // A key whose value can't be read as a bool counts as not ready. With two players, true
        // and false wait, while true and no key start.
        if (!ReadBool(player.customProperties, PvPConstant::CustomPlayer_IsReady).value_or(false)) {
            return;
        }
    }
    // Closed and hidden before the level loads, so nobody enters a room whose battle is under way.
    client.SetRoomOpen(false);
    client.SetRoomVisible(false);
    LoadLevel();
}

void LauncherManager::StartBattle() {
    if (!BattleManager::CurrentSongData || !Client().IsMasterClient()) {
        return;
    }
    Client().SetRoomOpen(false);
    Client().SetRoomVisible(false);
    LoadLevel();
}

void LauncherManager::LoadLevel() {
    // Reached from the ready check, the bot start and the master's event; the flag lets whichever
    // comes first win and turns later ones away.
    if (isStartingBattle || isPause) {
        return;
    }
    if (!BattleManager::CurrentSongData) {
        engine::Log::Warning(LOG_TAG, "no room song to start the battle with");
        return;
    }
    isStartingBattle = true;
    isWaitingBotStart = false;
    StopRoutine(m_botStartRoutine);
    BattleManager::IsBattleOnline = true;
    // A receiver runs LoadLevel too and so raises this event again; OnLoadLevelEvent drops that
    // echo because its sender is not the master.
    Client().RaiseEvent(PvPConstant::EventCode_LoadLevel, rooms::Value(), rooms::ReceiverGroup::Others);
    // A copy, so the song handed on stays intact if CurrentSongData is changed while the battle is
    // being started.
    const SongDataModel song = *BattleManager::CurrentSongData;
    if (hooks.playSong) {
        hooks.playSong(song);
    } else {
        GameManager::Instance()->PlayOnlineSong(song);
    }
}

void LauncherManager::OnEvent(int code, const rooms::Value&, int senderActor) {
    if (code == PvPConstant::EventCode_LoadLevel) {
        OnLoadLevelEvent(senderActor);
    }
}

void LauncherManager::OnLoadLevelEvent(int senderActor) {
    const rooms::Room* room = Client().CurrentRoom();
    if (room == nullptr || senderActor != room->masterClientId) {
        engine::Log::Warning(LOG_TAG, engine::Concat("a start from player ", senderActor,
                                                     ", who does not lead the room; ignored"));
        return;
    }
    if (isStartingBattle || isPause) {
        return;
    }
    // The song is normally known from joining, and the room is read again just when it isn't. If
    // that fails, TakeRoomSong has already left the room and shown the notice.
    if (!BattleManager::CurrentSongData && !TakeRoomSong()) {
        return;
    }
    LoadLevel();
}

void LauncherManager::PlayWithBot() {
    BattleManager::Bot = BotModelData::Create();
    services::Analytics().LogEvent("online_find_bot", "id", ModeName());
    StartBattle();
    // StartBattle reports nothing back, so the flag tells the outcome. It stays false if this
    // client isn't master, has no song or is paused, and then the wait begins.
    if (!isStartingBattle) {
        WaitForBotStart();
    }
}

void LauncherManager::WaitForBotStart() {
    isWaitingBotStart = true;
    StopRoutine(m_botStartRoutine);
    // The lambda captures nothing and takes the object as a parameter: parameters are kept in the
    // coroutine's frame, while captures would die with the temporary lambda at the first wait.
    m_botStartRoutine = StartRoutine([](LauncherManager* self) -> engine::Routine {
        co_await engine::WaitForSeconds(BotStartWaitSeconds());
        // Both flags may have changed during the wait: a start or a departure in the meantime
        // makes this timeout void.
        if (self->isStartingBattle || !self->isWaitingBotStart) {
            co_return;
        }
        engine::Log::Warning(LOG_TAG, "the battle did not start after the countdown; leaving the room");
        self->isWaitingBotStart = false;
        self->LeaveRoom();
        self->ShowMatchingFailed("server_cant_join");
    }(this));
}

void LauncherManager::MatchingTimeOut() {
    rooms::RoomsClient& client = Client();
    if (client.InRoom()) {
        ProfileManager* profile = ProfileManager::Instance();
        // Running out of time counts as a failed search even though a bot battle follows; meeting
        // a real opponent sets the count back to 0.
        profile->SetCountMatchingFailed(profile->CountMatchingFailed() + 1);
        PlayWithBot();
        return;
    }
    LeaveRoom();
    ShowMatchingFailed("server_cant_join");
    if (client.GetState() == rooms::RoomsClient::State::Disconnected) {
        CloseLobby();  // no disconnect report will come to close it
    }
}

void LauncherManager::CloseLobby() {
    if (lobby != nullptr) {
        lobby->Hide(rooms::DisconnectCause::ClientRequested);
    }
}

void LauncherManager::ShowMatchingFailed(const std::string& failReason) {
    // If the player has moved to another scene, neither the log entry nor the notice is made.
    if (CurrentScene() != sceneBackUp) {
        return;
    }
    services::Analytics().LogEvent("online_find_failed", std::vector<std::string>{"id", ModeName(), "reason", failReason});
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr) {
        return;
    }
    // The popup may outlive this component, so its button tests the token before Connect touches
    // any member.
    const engine::LifetimeToken alive = Token();
    popups->CreatePopUpPvPNotification(std::string(PvPConstant::MATCHING_FAIL_TITLE),
                                       std::string(PvPConstant::MATCHING_FAIL_MSG),
                                       std::string(PvPConstant::MATCHING_FAIL_BUTTON), true, false, nullptr,
                                       [this, alive] {
                                           if (alive) {
                                               Connect();
                                           }
                                       });
}

void LauncherManager::OnExitRoom() {
    services::Analytics().LogEvent("online_find_failed",
                                   std::vector<std::string>{"id", ModeName(), "reason", "user_cancel"});
    LeaveRoom();
}

void LauncherManager::LeaveRoom() {
    // Once a battle is starting the room must survive, whichever late timeout or lobby exit asks
    // to leave.
    if (isStartingBattle) {
        return;
    }
    isWaitingBotStart = false;
    StopRoutine(m_botStartRoutine);
    rooms::RoomsClient& client = Client();
    // In a room the way out is LeaveRoom, OnLeftRoom, Disconnect, OnDisconnected; outside one it
    // goes straight to the disconnect.
    if (client.InRoom()) {
        client.LeaveRoom(true);
    } else {
        client.Disconnect();
    }
}

void LauncherManager::OnDisconnected(rooms::DisconnectCause cause) {
    if (isStartingBattle) {
        return;  // the battle screen takes over its own connection
    }
    if (CurrentScene() != sceneBackUp) {
        // Set before the scene loads, so the home screen can find its first tab when it opens.
        UIMenuHomeController::FirstTabShow = HomeTab::PK;
        if (CVSceneManager* scenes = CVSceneManager::Instance()) {
            scenes->LoadScene(sceneBackUp, {}, false);
        }
        return;
    }
    if (lobby != nullptr) {
        // The member is cleared before Hide, so code that Hide sets off finds no open lobby and
        // can't close it twice.
        UI_PopUp_Lobby* open = lobby;
        lobby = nullptr;
        open->Hide(cause);
    }
}

void LauncherManager::OnApplicationPause(bool paused) {
    if (!Client().InRoom()) {
        return;
    }
    if (paused) {
        isPause = true;
        // Drops a resume still pending: back at 0 s and paused again at 0.1 s, the routine due at
        // 0.2 s would otherwise clear isPause during the second pause.
        StopRoutine(m_resumeRoutine);
        return;
    }
    StopRoutine(m_resumeRoutine);
    m_resumeRoutine = StartRoutine([](LauncherManager* self) -> engine::Routine {
        co_await engine::WaitForSeconds(RESUME_DELAY);
        self->isPause = false;
        // Ready marks that arrived during the pause were turned down by the same check, and no
        // further update may come to repeat it.
        self->CheckStartBattle();
    }(this));
}

}  // namespace PhotonPvP

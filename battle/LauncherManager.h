#pragma once

#include <functional>
#include <string>

#include "framework/EventDispatcher.h"
#include "framework/records/SongDataModel.h"
#include "platform/runtime/Component.h"
#include "platform/sdk/rooms/RoomsClient.h"
#include "profile/UserDataModel.h"

namespace PhotonPvP {

class UI_PopUp_Lobby;

/// Matchmaking: connects the rooms client, publishes the local player's properties, joins or
/// creates the room of the current mode, loads the room's song, marks the player ready and,
/// as the master client, starts the battle once every player in the room is ready. A lobby
/// shows both slots and a countdown; when it runs out inside a room the player gets a bot,
/// outside a room a "Matching Failed" notice. The battle result screen derives from it and
/// replaces the virtual room callbacks below.
///
/// While enabled the component is registered with services::Rooms() and with the song-load
/// events (LoadSongSuccess, LoadSongFailed) of the event bus.
class LauncherManager : public engine::Component, public engine::sdk::rooms::IRoomsCallbacks {
public:
    /// The open lobby, if any.
    UI_PopUp_Lobby* lobby = nullptr;
    /// The scene matchmaking belongs to: the current scene when enabled, home (2) after Connect.
    int sceneBackUp = 2;

    /// The steps that reach outside matchmaking; each defaults to the game's own (the lobby
    /// popup of the scene's popup manager, SoundManager::LoadSong, GameManager::PlayOnlineSong).
    struct Hooks {
        std::function<UI_PopUp_Lobby*()> openLobby;
        std::function<void(const SongDataModel&)> loadSong;
        std::function<void(const SongDataModel&)> playSong;
    };
    Hooks hooks;

    /// Uses `client` instead of services::Rooms() (several clients in one process); set it
    /// before the component is enabled.
    void UseClient(engine::sdk::rooms::RoomsClient* client) { m_client = client; }
    engine::sdk::rooms::RoomsClient& Client() const;

    /// Starts matchmaking (the tab's play entry; also the "Rematch" of the failure notice).
    void Connect();
    /// Leaves the room if in one (a disconnect follows), else disconnects; nothing once the
    /// battle is starting.
    void LeaveRoom();
    /// The "Matching Failed" notice (and "online_find_failed" with the reason), only in the
    /// scene of sceneBackUp.
    void ShowMatchingFailed(const std::string& failReason);
    /// The local player's properties at matchmaking start (with the profile's avatar and frame).
    static engine::sdk::rooms::Table InitCustomProperties(const std::string& name, int totalPoint);
    /// Opens the lobby "Prefabs/Photon/UI_PopUp_Lobby" and sets it up for matchmaking.
    void QuickSetupLocalPlayer();
    /// The bot battle's and the hidden start button's start: as master with a known song,
    /// closes and hides the room and loads the level; readiness is not checked.
    void StartBattle();
    /// Starts the battle on this client once: battle flag, event 1 to the others, the song.
    void LoadLevel();
    /// The lobby countdown ran out inside a room: a bot, "online_find_bot", StartBattle.
    void PlayWithBot();
    /// The lobby's exit: "online_find_failed" with "user_cancel", then LeaveRoom.
    void OnExitRoom();
    /// The start rule: master only, not paused, more than one player, every player holding
    /// the ready key has it true; then the room is closed and hidden and the level loads.
    void CheckStartBattle();
    /// The lobby countdown fired (or the connection went while the lobby was open).
    void MatchingTimeOut();

    void OnLoadSongSuccessed();
    void OnLoadSongFailed();

    /// The cached display name, else the cached username, else "Player " and a digit 1-9
    /// (drawn once per process, so every screen shows the same name).
    static std::string NickName();
    /// The profile's battle points of the current mode.
    static int TotalPoint();
    /// The current mode's name.
    static std::string RoomName();
    /// Fresh options: visible, open, two players, a new battle song id of the current mode.
    static engine::sdk::rooms::RoomOptions RoomOptions();
    /// Fresh options for a mode's room with the given song.
    static engine::sdk::rooms::RoomOptions RoomOptionsFor(int songID);

    bool IsStartingBattle() const { return isStartingBattle; }
    bool IsLoadingBattleSong() const { return isLoadingBattleSong; }
    bool IsPause() const { return isPause; }

    // Room callbacks.
    void OnConnectedToMaster() override;
    void OnJoinedRoom() override;
    void OnJoinRandomFailed(engine::sdk::rooms::JoinError code, const std::string& message) override;
    void OnPlayerEnteredRoom(const engine::sdk::rooms::Player& player) override;
    void OnLeftRoom() override;
    void OnMasterClientSwitched(const engine::sdk::rooms::Player& newMaster) override;
    // Overridable by the result screen, in this order.
    void OnDisconnected(engine::sdk::rooms::DisconnectCause cause) override;
    void OnPlayerLeftRoom(const engine::sdk::rooms::Player& player) override;
    void OnPlayerPropertiesUpdate(const engine::sdk::rooms::Player& target,
                                  const engine::sdk::rooms::Table& changed) override;
    void OnEvent(int code, const engine::sdk::rooms::Value& content, int senderActor) override;
    void OnApplicationPause(bool paused) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Event 1: acted on only from the room's master, while this client waits to start (not
    /// starting, not paused) and knows the room's song. A room whose song id is not in the
    /// catalogue is left with the matching-failed notice.
    void OnLoadLevelEvent(int senderActor);
    /// Takes the room's song from its properties: true when it is known (CurrentSongData set);
    /// an unknown id leaves the room with the matching-failed notice.
    bool TakeRoomSong();
    /// After the countdown fired in a room: waits BotStartWaitSeconds() for a start (the
    /// master's, or its own once it becomes the master) and then leaves with the notice.
    void WaitForBotStart();
    /// Refreshes the lobby's opponent slot from the room.
    void RefreshLobbyOpponent();
    void CloseLobby();

    bool isStartingBattle = false;
    bool isLoadingBattleSong = false;
    bool isPause = false;
    /// The lobby countdown fired inside a room and no start has happened yet.
    bool isWaitingBotStart = false;

public:
    /// How long a client whose countdown fired in a room waits for the battle to start: the
    /// master's countdown, which began earlier, fires at most TIME_OUT_DURATION - 1 -
    /// MIN_AVERAGETIME_TO_MATCH seconds after this one, and BOT_START_GRACE more covers the
    /// event's trip.
    static float BotStartWaitSeconds();

private:
    engine::sdk::rooms::RoomsClient* m_client = nullptr;
    engine::RoutineHandle m_resumeRoutine;
    engine::RoutineHandle m_botStartRoutine;
    ListenerToken m_loadSongSuccessToken;
    ListenerToken m_loadSongFailedToken;
};

}  // namespace PhotonPvP

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/rooms/Backend.h"

namespace engine::sdk::rooms {

class InProcessHub;

struct Player {
    int actorNumber = 0;
    std::string nickName;
    Table customProperties;
    bool isLocal = false;
};

/// The room the client is in, as its last heard state.
struct Room {
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    int maxPlayers = RoomRules::MaxPlayers;
    int masterClientId = 0;
    Table customProperties;
    std::vector<Player> players;  ///< by actor number

    const Player* Find(int actor) const;
};

/// What the game hears from its rooms client. Every method has an empty body; a listener
/// overrides what it needs. All calls come from RoomsClient::Service on the main thread.
class IRoomsCallbacks {
public:
    virtual ~IRoomsCallbacks() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnCreateRoomFailed(JoinError /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(JoinError /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(JoinError /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
    virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnRoomPropertiesUpdate(const Table& /*changed*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player& /*target*/, const Table& /*changed*/) {}
    virtual void OnEvent(int /*code*/, const Value& /*content*/, int /*senderActor*/) {}
};

/// The real-time rooms client: connect, match into rooms, keep room and player properties,
/// raise events. Operations return whether they were started (false, with a log line, when
/// the client is in the wrong state or a value cannot travel); their outcomes, and
/// everything the room says, reach the registered callbacks from Service() only, never from
/// inside an operation. Property writes take effect locally when the room echoes them.
class RoomsClient {
public:
    enum class State { Disconnected, Connecting, ConnectedToMaster, Joining, Joined, Leaving, Disconnecting };

    explicit RoomsClient(std::unique_ptr<Backend> backend);
    ~RoomsClient();
    RoomsClient(const RoomsClient&) = delete;
    RoomsClient& operator=(const RoomsClient&) = delete;

    /// A client of the back end the settings' address names (the process hub when empty).
    static std::unique_ptr<RoomsClient> ForSettings(const ConnectSettings& settings);

    bool Connect(const ConnectSettings& settings);
    /// Uses the settings of the last Connect (or of ForSettings).
    bool ConnectUsingSettings();
    /// Idempotent: a second call, or a call while disconnected, does nothing.
    void Disconnect();

    void SetNickName(std::string nickName);
    const std::string& NickName() const { return m_nickName; }

    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options);
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name);
    /// Any open and visible room of this version whose lobby properties hold `expected`.
    bool JoinRandomRoom(const Table& expected = {});
    /// `becomeInactive` is accepted for the game's calls; a leaver is always removed.
    bool LeaveRoom(bool becomeInactive = false);

    /// Outside a room the local table changes at once and travels with the next join.
    bool SetLocalPlayerProperties(const Table& changes);
    bool SetRoomProperties(const Table& changes);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool RaiseEvent(int code, const Value& content, ReceiverGroup receivers = ReceiverGroup::Others);

    State GetState() const { return m_state; }
    bool IsConnected() const;
    bool IsConnectedAndReady() const;
    bool InRoom() const { return m_state == State::Joined; }
    const Room* CurrentRoom() const { return InRoom() ? &m_room : nullptr; }
    const Player& LocalPlayer() const { return m_local; }
    std::vector<Player> PlayerList() const;
    std::vector<Player> PlayerListOthers() const;
    bool IsMasterClient() const;

    void AddCallbackTarget(IRoomsCallbacks* target);
    void RemoveCallbackTarget(IRoomsCallbacks* target);

    /// Reads what the back end has for this client and calls the callbacks, in registration
    /// order, over the list as it was when each dispatch began (a target removed meanwhile is
    /// skipped). Call once per frame on the main thread; AttachToFrame does so.
    void Service();
    /// Services the client from the engine's frame pump until it is destroyed.
    void AttachToFrame();

    Backend& GetBackend() { return *m_backend; }

private:
    template <class F>
    void Dispatch(F&& call);
    void Apply(const BackendEvent& event);
    void ApplyMessage(const RoomMessage& message);
    void ApplySnapshot(const RoomSnapshot& snapshot, int localActor);
    void ClearRoom();
    bool StartJoin(JoinRequest request);
    Player* FindPlayer(int actor);

    std::unique_ptr<Backend> m_backend;
    ConnectSettings m_settings;
    State m_state = State::Disconnected;
    std::string m_nickName;
    Player m_local;
    Table m_pendingLocal;  ///< local writes made while a join was under way
    Room m_room;
    std::vector<IRoomsCallbacks*> m_targets;
    int m_pump = 0;
};

const char* ToString(RoomsClient::State state);

}  // namespace engine::sdk::rooms

/*
 * Runs a client's connection and room membership as a state machine over a back end. An operation
 * checks m_state, moves it to an in-between state and hands the request to the back end. Service
 * later polls the back end's events, and Apply completes the transition, updates m_room and
 * m_local, and calls the listeners through Dispatch. Events that do not fit the current state are
 * dropped, so a late answer cannot disturb a newer state. Messages from within a room go on to
 * ApplyMessage, which keeps the local copy of the room in step.
 */
#include "platform/sdk/rooms/RoomsClient.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/rooms/InProcessHub.h"
#include "platform/sdk/rooms/RedisBackend.h"

namespace engine::sdk::rooms {
namespace {

constexpr const char* TAG = "[Rooms]";

/// Whether every value of `table` has a wire form within the limits.
bool CanTravel(const Table& table, const char* what) {
    // The entry count is checked first, so an oversized table is refused before any value is
    // encoded.
    if (table.Size() > RoomRules::MaxProperties) {
        Log::Warning(TAG, Concat(what, " refused: ", table.Size(), " properties, at most ",
                                 RoomRules::MaxProperties));
        return false;
    }
    for (const auto& [key, value] : table.Entries()) {
        // The encoding is a trial whose text is thrown away; it shows whether the value has a wire
        // form and how many bytes that takes. Text keys are measured separately because they are
        // not part of the encoded value.
        const auto encoded = EncodeValue(value, MessageValueLimits());
        if (!encoded || encoded->size() > RoomRules::MaxValueBytes ||
            (std::holds_alternative<std::string>(key) &&
             std::get<std::string>(key).size() > MessageValueLimits().maxTextBytes)) {
            Log::Warning(TAG, Concat(what, " refused: the value of \"", KeyText(key),
                                     "\" is too large, too deep or not valid text"));
            return false;
        }
    }
    return true;
}

}  // namespace

// The pointer leads into the players vector, so it holds only until that list changes. Null means
// no such actor.
const Player* Room::Find(int actor) const {
    for (const Player& p : players)
        if (p.actorNumber == actor)
            return &p;
    return nullptr;
}

RoomsClient::RoomsClient(std::unique_ptr<Backend> backend) : m_backend(std::move(backend)) {}

RoomsClient::~RoomsClient() {
    // The pump's callback holds a bare `this`, so it has to be removed before the members go. 0
    // means AttachToFrame was never called.
    if (m_pump != 0)
        Engine::RemovePump(m_pump);
    if (m_state != State::Disconnected)
        m_backend->Disconnect();
}

std::unique_ptr<RoomsClient> RoomsClient::ForSettings(const ConnectSettings& settings) {
    std::unique_ptr<RoomsClient> client;
    if (settings.address.empty())
        client = std::make_unique<RoomsClient>(InProcessHub::Process().MakeBackend());
    else
        client = std::make_unique<RoomsClient>(std::make_unique<RedisBackend>());
    // The settings are only stored here; nothing connects until Connect or ConnectUsingSettings is
    // called.
    client->m_settings = settings;
    return client;
}

bool RoomsClient::Connect(const ConnectSettings& settings) {
    if (m_state != State::Disconnected) {
        Log::Warning(TAG, Concat("connect ignored: the client is ", ToString(m_state)));
        return false;
    }
    m_settings = settings;
    // The state moves before the back end is called, because Apply accepts a Connected event only
    // while Connecting.
    m_state = State::Connecting;
    m_backend->Connect(settings);
    return true;
}

bool RoomsClient::ConnectUsingSettings() {
    return Connect(m_settings);
}

void RoomsClient::Disconnect() {
    if (m_state == State::Disconnected || m_state == State::Disconnecting)
        return;
    // The client stays in Disconnecting until the back end's Disconnected event is applied. InRoom
    // is false from here on, so the room is hidden from callers although m_room is cleared only by
    // that event.
    m_state = State::Disconnecting;
    m_backend->Disconnect();
}

void RoomsClient::SetNickName(std::string nickName) {
    if (nickName.size() > RoomRules::MaxNickNameBytes) {
        Log::Warning(TAG, Concat("nickname cut to ", RoomRules::MaxNickNameBytes, " bytes"));
        nickName.resize(RoomRules::MaxNickNameBytes);
    }
    // Nothing is sent from here; StartJoin copies the name into the next join request.
    m_nickName = std::move(nickName);
    m_local.nickName = m_nickName;
}

bool RoomsClient::IsConnected() const {
    // Joining and Leaving count as connected, since the link to the back end is up during both.
    return m_state != State::Disconnected && m_state != State::Connecting && m_state != State::Disconnecting;
}

bool RoomsClient::IsConnectedAndReady() const {
    // These are the two settled states; during Joining and Leaving an answer is still awaited.
    return m_state == State::ConnectedToMaster || m_state == State::Joined;
}

// The common path of all four join calls. Every check runs before anything is changed, so a
// refused request leaves the client in ConnectedToMaster, ready for another try.
bool RoomsClient::StartJoin(JoinRequest request) {
    if (m_state != State::ConnectedToMaster) {
        Log::Warning(TAG, Concat("join ignored: the client is ", ToString(m_state)));
        return false;
    }
    // A random join carries an empty room name, which IsValidRoomName would refuse, so that mode
    // skips the test.
    if (request.mode != JoinMode::Random && !RoomRules::IsValidRoomName(request.room)) {
        Log::Warning(TAG, "join refused: a room name is 1 to 64 printable characters without braces");
        return false;
    }
    if (!CanTravel(request.options.customRoomProperties, "room options") ||
        !CanTravel(request.expected, "join filter") || !CanTravel(m_local.customProperties, "player properties"))
        return false;
    request.nickName = m_nickName;
    request.playerProperties = m_local.customProperties;
    // The request now carries the whole local table, so only writes made after this point may
    // count as pending.
    m_pendingLocal = Table();
    m_state = State::Joining;
    m_backend->Join(request);
    return true;
}

bool RoomsClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    // The trailing empty members are the player's own data, which StartJoin fills in for every
    // mode.
    return StartJoin({JoinMode::JoinOrCreate, name, options, {}, {}, {}});
}

bool RoomsClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    return StartJoin({JoinMode::Create, name, options, {}, {}, {}});
}

bool RoomsClient::JoinRoom(const std::string& name) {
    return StartJoin({JoinMode::Join, name, {}, {}, {}, {}});
}

bool RoomsClient::JoinRandomRoom(const Table& expected) {
    return StartJoin({JoinMode::Random, {}, {}, expected, {}, {}});
}

bool RoomsClient::LeaveRoom(bool /*becomeInactive*/) {
    if (m_state != State::Joined) {
        Log::Warning(TAG, Concat("leave ignored: the client is ", ToString(m_state)));
        return false;
    }
    // Messages that arrive from now on are dropped by Apply, and m_room is cleared when the Left
    // event comes.
    m_state = State::Leaving;
    m_backend->Leave();
    return true;
}

// In a room the change is only sent, and m_local follows when the room's message reaches
// ApplyMessage. Elsewhere it is merged into m_local directly. True therefore means "sent" in the
// first case and "stored" in the second.
bool RoomsClient::SetLocalPlayerProperties(const Table& changes) {
    if (!CanTravel(changes, "player properties"))
        return false;
    if (m_state == State::Joined) {
        m_backend->SetPlayerProperties(changes);
        return true;
    }
    // The merge is done on a copy, because changes that pass alone can exceed the limit together
    // with what is there: 30 entries plus 5 new ones make 35, over the 32 allowed. The refusal
    // then leaves m_local untouched.
    Table merged = m_local.customProperties;
    merged.Merge(changes);
    if (!CanTravel(merged, "player properties"))
        return false;
    m_local.customProperties = std::move(merged);
    // StartJoin has already copied the older table into the request, so a write made now is not
    // part of it.
    if (m_state == State::Joining)
        m_pendingLocal.Merge(changes);
    return true;
}

bool RoomsClient::SetRoomProperties(const Table& changes) {
    if (m_state != State::Joined) {
        Log::Warning(TAG, "room properties ignored outside a room");
        return false;
    }
    if (!CanTravel(changes, "room properties"))
        return false;
    // m_room is left alone here; the table changes when the RoomProperties message comes back.
    m_backend->SetRoomProperties(changes);
    return true;
}

bool RoomsClient::SetRoomOpen(bool open) {
    if (m_state != State::Joined)
        return false;
    // Unlike property writes, the flag changes locally at once. The nullopt passed on stands for
    // the visibility flag, which this call does not touch.
    m_room.isOpen = open;
    m_backend->SetFlags(open, std::nullopt);
    return true;
}

bool RoomsClient::SetRoomVisible(bool visible) {
    if (m_state != State::Joined)
        return false;
    m_room.isVisible = visible;
    m_backend->SetFlags(std::nullopt, visible);
    return true;
}

bool RoomsClient::RaiseEvent(int code, const Value& content, ReceiverGroup receivers) {
    if (m_state != State::Joined) {
        Log::Warning(TAG, Concat("event ", code, " not raised outside a room"));
        return false;
    }
    // Encoded only to learn whether the content fits; the back end is given the value itself.
    // Content of exactly 4096 encoded bytes still passes.
    const auto encoded = EncodeValue(content, MessageValueLimits());
    if (code < 0 || code > 255 || !encoded || encoded->size() > RoomRules::MaxValueBytes) {
        Log::Warning(TAG, Concat("event ", code, " refused: a code is 0 to 255 and its content small"));
        return false;
    }
    m_backend->Raise(code, content, receivers);
    return true;
}

std::vector<Player> RoomsClient::PlayerList() const {
    // The state is asked rather than the list, because m_room can still hold players while the
    // client is leaving or disconnecting.
    return InRoom() ? m_room.players : std::vector<Player>{};
}

std::vector<Player> RoomsClient::PlayerListOthers() const {
    std::vector<Player> others;
    if (InRoom())
        for (const Player& p : m_room.players)
            if (!p.isLocal)
                others.push_back(p);
    return others;
}

bool RoomsClient::IsMasterClient() const {
    // InRoom is needed as well: after ClearRoom both numbers are 0 and would compare equal.
    return InRoom() && m_room.masterClientId == m_local.actorNumber;
}

// Null and already registered targets are ignored, so a listener is called once per dispatch. The
// pointer is not owned: a listener has to be removed before it is destroyed.
void RoomsClient::AddCallbackTarget(IRoomsCallbacks* target) {
    if (target != nullptr && std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end())
        m_targets.push_back(target);
}

void RoomsClient::RemoveCallbackTarget(IRoomsCallbacks* target) {
    std::erase(m_targets, target);
}

template <class F>
void RoomsClient::Dispatch(F&& call) {
    // The loop runs over a copy because callbacks may add or remove targets, which would
    // invalidate iterators into m_targets. A target added during a dispatch is first called by the
    // next one.
    const std::vector<IRoomsCallbacks*> targets = m_targets;
    for (IRoomsCallbacks* target : targets) {
        if (std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end())
            continue;  // removed by an earlier callback of this dispatch
        // A std::exception from one listener is logged here, so the remaining listeners still hear
        // the call and Service goes on with its events.
        try {
            call(*target);
        } catch (const std::exception& e) {
            Log::Error(TAG, Concat("a rooms callback threw: ", e.what()));
        }
    }
}

void RoomsClient::Service() {
    // Events are applied in the order Poll gives them. A callback may start an operation between
    // two of them, which is why Apply tests the state anew for each event.
    for (const BackendEvent& event : m_backend->Poll())
        Apply(event);
}

void RoomsClient::AttachToFrame() {
    // A second call does nothing, so the client is not serviced twice a frame. The destructor
    // takes the pump out again.
    if (m_pump == 0)
        m_pump = Engine::AddPump([this] { Service(); });
}

Player* RoomsClient::FindPlayer(int actor) {
    for (Player& p : m_room.players)
        if (p.actorNumber == actor)
            return &p;
    return nullptr;
}

// The nickname and custom properties in m_local are kept on purpose: they belong to the player
// rather than the room and travel with the next join.
void RoomsClient::ClearRoom() {
    m_room = Room();
    m_local.actorNumber = 0;
    m_local.isLocal = false;
    m_pendingLocal = Table();
}

// Rebuilds the room from nothing, so no trace of an earlier one remains. The snapshot must contain
// localActor, which Apply checks beforehand; otherwise m_local would keep its old properties.
void RoomsClient::ApplySnapshot(const RoomSnapshot& s, int localActor) {
    m_room = Room();
    m_room.name = s.name;
    m_room.isOpen = s.open;
    m_room.isVisible = s.visible;
    m_room.maxPlayers = s.maxPlayers;
    m_room.masterClientId = s.master;
    m_room.customProperties = s.properties;
    for (const PlayerState& p : s.players) {
        Player player{p.actor, p.nickName, p.properties, p.actor == localActor};
        // The copy into m_local has to come before the push_back, which moves the player's
        // contents away.
        if (player.isLocal)
            m_local = player;
        m_room.players.push_back(std::move(player));
    }
    // Room::players is kept in order of actor number, whatever order the snapshot has.
    std::sort(m_room.players.begin(), m_room.players.end(),
              [](const Player& a, const Player& b) { return a.actorNumber < b.actorNumber; });
    m_local.actorNumber = localActor;
    m_local.isLocal = true;
    // Restores the client's own name over the snapshot's, so a SetNickName made while the join was
    // under way is not lost.
    m_local.nickName = m_nickName;
}

// In each case the state is set before Dispatch, so that a callback can start the next operation
// at once: JoinRoom called from OnConnectedToMaster already finds ConnectedToMaster.
void RoomsClient::Apply(const BackendEvent& event) {
    using Kind = BackendEvent::Kind;
    switch (event.kind) {
    case Kind::Connected:
        if (m_state != State::Connecting)
            return;
        m_state = State::ConnectedToMaster;
        Dispatch([](IRoomsCallbacks& t) { t.OnConnectedToMaster(); });
        return;
    case Kind::Disconnected: {
        // Accepted in every other state, since a connection can end at any point. If ApplyMessage
        // has already reported the loss, the event that follows ends here and listeners are not
        // told twice.
        if (m_state == State::Disconnected)
            return;
        ClearRoom();
        m_state = State::Disconnected;
        if (event.cause != DisconnectCause::ClientRequested)
            Log::Warning(TAG, Concat("disconnected: ", ToString(event.cause),
                                     event.text.empty() ? "" : " (" + event.text + ")"));
        const DisconnectCause cause = event.cause;
        Dispatch([cause](IRoomsCallbacks& t) { t.OnDisconnected(cause); });
        return;
    }
    case Kind::Joined: {
        if (m_state != State::Joining)
            return;
        std::string why;
        const auto snapshot = DecodeSnapshot(event.text, &why);
        // Without an entry for the local actor the client could not tell which player it is. The
        // back end already counts it as joined, so it leaves, and the Left event then brings it
        // back to ConnectedToMaster.
        if (!snapshot || snapshot->players.empty() || !std::any_of(snapshot->players.begin(), snapshot->players.end(),
                                                                   [&](const PlayerState& p) {
                                                                       return p.actor == event.localActor;
                                                                   })) {
            Log::Warning(TAG, Concat("room state unreadable (", why.empty() ? "without the joining player" : why,
                                     "); leaving"));
            m_state = State::Leaving;
            m_backend->Leave();
            return;
        }
        ApplySnapshot(*snapshot, event.localActor);
        m_state = State::Joined;
        // ApplySnapshot has just replaced m_local with the room's view. What was held back goes
        // out as an ordinary write in a room and shows locally once the room echoes it.
        if (!m_pendingLocal.Empty()) {
            m_backend->SetPlayerProperties(m_pendingLocal);
            m_pendingLocal = Table();
        }
        Dispatch([](IRoomsCallbacks& t) { t.OnJoinedRoom(); });
        return;
    }
    case Kind::JoinFailed: {
        if (m_state != State::Joining)
            return;
        m_state = State::ConnectedToMaster;
        // Nothing is lost by this: SetLocalPlayerProperties also merged those writes into m_local,
        // which the next join sends whole.
        m_pendingLocal = Table();
        const JoinError error = event.error;
        // Listeners get the error's name when the back end gave no text.
        const std::string message = event.text.empty() ? ToString(error) : event.text;
        switch (event.mode) {
        case JoinMode::Create:
            Dispatch([&](IRoomsCallbacks& t) { t.OnCreateRoomFailed(error, message); });
            break;
        case JoinMode::Random:
            Dispatch([&](IRoomsCallbacks& t) { t.OnJoinRandomFailed(error, message); });
            break;
        case JoinMode::Join:
        // A failed JoinOrCreate is reported as a failed join, not as a failed create.
        case JoinMode::JoinOrCreate:
            Dispatch([&](IRoomsCallbacks& t) { t.OnJoinRoomFailed(error, message); });
            break;
        }
        return;
    }
    case Kind::Left:
        if (m_state != State::Leaving)
            return;
        ClearRoom();
        m_state = State::ConnectedToMaster;
        Dispatch([](IRoomsCallbacks& t) { t.OnLeftRoom(); });
        return;
    case Kind::Message: {
        if (m_state != State::Joined)
            return;
        std::string why;
        const auto message = DecodeMessage(event.text, &why);
        // An unreadable message costs only itself; the client stays in the room.
        if (!message) {
            Log::Warning(TAG, Concat("dropped a room message: ", why));
            return;
        }
        ApplyMessage(*message);
        return;
    }
    }
}

void RoomsClient::ApplyMessage(const RoomMessage& m) {
    switch (m.kind) {
    case MessageKind::Join: {
        // The snapshot may already list the player whose join is announced, the local one
        // included. Ignoring a known actor keeps actor numbers unique in the list.
        if (m.actor == m_local.actorNumber || FindPlayer(m.actor) != nullptr)
            return;
        if (static_cast<int>(m_room.players.size()) >= m_room.maxPlayers) {
            Log::Warning(TAG, "dropped a join beyond the room's limit");
            return;
        }
        m_room.players.push_back({m.actor, m.nickName, m.properties, false});
        std::sort(m_room.players.begin(), m_room.players.end(),
                  [](const Player& a, const Player& b) { return a.actorNumber < b.actorNumber; });
        // A copy, so that listeners do not hold a reference into the players vector. FindPlayer
        // cannot return null here, as the entry was just added.
        const Player entered = *FindPlayer(m.actor);
        Dispatch([&](IRoomsCallbacks& t) { t.OnPlayerEnteredRoom(entered); });
        return;
    }
    case MessageKind::Leave: {
        if (m.actor == m_local.actorNumber) {
            // The room let this client go (its presence lapsed); the connection is no use.
            m_backend->Disconnect();
            // The state is set here without waiting for the back end's Disconnected event, so the
            // client is out of the room before listeners hear of it.
            ClearRoom();
            m_state = State::Disconnected;
            Log::Warning(TAG, "removed from the room by the server");
            Dispatch([](IRoomsCallbacks& t) { t.OnDisconnected(DisconnectCause::DisconnectByServerLogic); });
            return;
        }
        const Player* found = FindPlayer(m.actor);
        if (found == nullptr)
            return;
        // Copied before the erase, which would leave `found` pointing at another player or past
        // the end.
        const Player left = *found;
        std::erase_if(m_room.players, [&](const Player& p) { return p.actorNumber == m.actor; });
        const bool switched = m.master != m_room.masterClientId;
        // The new master is in place before any callback, so IsMasterClient is already right
        // inside OnPlayerLeftRoom. If master 1 leaves players 1 and 2 and the message names 2,
        // listeners hear that 1 left and then that 2 took over.
        m_room.masterClientId = m.master;
        Dispatch([&](IRoomsCallbacks& t) { t.OnPlayerLeftRoom(left); });
        // The state is tested again because an OnPlayerLeftRoom callback may have left the room or
        // disconnected.
        if (switched && InRoom()) {
            if (const Player* master = FindPlayer(m_room.masterClientId)) {
                const Player copy = *master;
                Dispatch([&](IRoomsCallbacks& t) { t.OnMasterClientSwitched(copy); });
            }
        }
        return;
    }
    case MessageKind::RoomProperties: {
        // A null value in the message removes its key. Listeners get the message's own table,
        // nulls included, so they can see removals too.
        m_room.customProperties.Merge(m.properties);
        Dispatch([&](IRoomsCallbacks& t) { t.OnRoomPropertiesUpdate(m.properties); });
        return;
    }
    case MessageKind::PlayerProperties: {
        Player* target = FindPlayer(m.actor);
        if (target == nullptr) {
            Log::Warning(TAG, Concat("dropped properties of actor ", m.actor, ", who is not in the room"));
            return;
        }
        target->customProperties.Merge(m.properties);
        // The local player is held twice, in m_room.players and in m_local, and both copies have
        // to change together.
        if (target->isLocal)
            m_local.customProperties = target->customProperties;
        const Player copy = *target;
        Dispatch([&](IRoomsCallbacks& t) { t.OnPlayerPropertiesUpdate(copy, m.properties); });
        return;
    }
    case MessageKind::Flags:
        // Each flag is optional, and an absent one leaves the current setting alone. No callback
        // announces a flag change.
        if (m.open)
            m_room.isOpen = *m.open;
        if (m.visible)
            m_room.isVisible = *m.visible;
        return;
    case MessageKind::Event:
        // The message names its receivers, and a client not among them drops it. The sender hears
        // its own event only if it is listed.
        if (std::find(m.receivers.begin(), m.receivers.end(), m_local.actorNumber) == m.receivers.end())
            return;
        Dispatch([&](IRoomsCallbacks& t) { t.OnEvent(m.code, m.content, m.actor); });
        return;
    }
}

const char* ToString(RoomsClient::State state) {
    switch (state) {
    case RoomsClient::State::Disconnected: return "Disconnected";
    case RoomsClient::State::Connecting: return "Connecting";
    case RoomsClient::State::ConnectedToMaster: return "ConnectedToMaster";
    case RoomsClient::State::Joining: return "Joining";
    case RoomsClient::State::Joined: return "Joined";
    case RoomsClient::State::Leaving: return "Leaving";
    case RoomsClient::State::Disconnecting: return "Disconnecting";
    }
    return "?";
}

}  // namespace engine::sdk::rooms

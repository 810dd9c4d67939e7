/*
 * Runs rooms for the clients of one process, with no server in between. One State object holds the
 * endpoints and the rooms, and the hub and its back ends share ownership of it. A client's call
 * reaches a HubBackend, which changes the room at once and publishes a numbered message as encoded
 * text; the text waits in the inbox of each player in the room until that client polls. The test
 * hooks find the same inboxes through the client's back end. Nothing here takes a lock, so calls
 * that touch one hub must not run at the same time.
 */
#include "platform/sdk/rooms/InProcessHub.h"

#include <algorithm>
#include <deque>
#include <map>

#include "platform/runtime/Log.h"

namespace engine::sdk::rooms {
namespace {

constexpr const char* TAG = "[Rooms]";

// One client's side of the hub. While `held` is set, Poll hands out no more than `allowance`
// items. `actor` is 0 whenever roomKey is empty.
struct Endpoint {
    bool connected = false;
    std::string version;
    std::string roomKey;  ///< empty outside a room
    int actor = 0;
    std::deque<BackendEvent> inbox;
    bool held = false;
    std::size_t allowance = 0;
};

struct HubPlayer {
    int endpoint = 0;
    std::string nickName;
    Table properties;
};

// A room lives only while it has players: Join creates it along with its first player, and
// RemoveFromRoom erases it with the last. `nextActor` only grows, so an actor number is not given
// out twice in one room.
struct HubRoom {
    std::string name;
    std::string version;
    bool open = true;
    bool visible = true;
    int maxPlayers = RoomRules::MaxPlayers;
    int master = 0;
    int nextActor = 0;
    std::int64_t seq = 0;
    Table properties;
    std::vector<Key> lobbyKeys;
    std::map<int, HubPlayer> players;
};

// Puts the filter of a random join into the encoded form that Lobby uses for a room's properties,
// so the two can be compared as text. A value that cannot be encoded counts as null.
std::vector<std::pair<std::string, std::string>> EncodedPairs(const Table& table) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, value] : table.Entries())
        pairs.emplace_back(EncodeKey(key), EncodeValue(value, MessageValueLimits()).value_or("null"));
    return pairs;
}

/// A table after `changes`, or none when it would hold too many properties.
std::optional<Table> Merged(const Table& table, const Table& changes) {
    // Merging into a copy leaves the caller's table untouched when the result is refused. The
    // limit applies to the merged table, not to the number of changes.
    Table merged = table;
    merged.Merge(changes);
    if (merged.Size() > RoomRules::MaxProperties)
        return std::nullopt;
    return merged;
}

}  // namespace

struct InProcessHub::State {
    std::map<int, Endpoint> endpoints;
    std::map<std::string, HubRoom> rooms;  ///< by version "/" name
    int nextEndpoint = 0;

    // The version is part of the key, so equal names in two versions are two rooms: version 1.0
    // and name abc give 1.0/abc.
    static std::string RoomKey(const std::string& version, const std::string& name) { return version + "/" + name; }

    // An endpoint that no longer exists is skipped. The braces that build events fill in kind,
    // disconnect cause, join mode, join error, text and actor, in that order.
    void Push(int endpoint, BackendEvent event) {
        auto it = endpoints.find(endpoint);
        if (it != endpoints.end())
            it->second.inbox.push_back(std::move(event));
    }

    // Reaches the players who are in the room at this moment, so whether the caller changes
    // `players` before or after this call decides who hears the message.
    void Publish(HubRoom& room, RoomMessage message) {
        message.seq = ++room.seq;
        const std::string text = EncodeMessage(message);
        for (const auto& [actor, player] : room.players)
            Push(player.endpoint, {BackendEvent::Kind::Message, {}, {}, {}, text, 0});
    }

    RoomSnapshot Snapshot(const HubRoom& room) const {
        RoomSnapshot s;
        s.name = room.name;
        s.seq = room.seq;
        s.open = room.open;
        s.visible = room.visible;
        s.maxPlayers = room.maxPlayers;
        s.master = room.master;
        s.properties = room.properties;
        for (const auto& [actor, player] : room.players)
            s.players.push_back({actor, player.nickName, player.properties});
        return s;
    }

    bool Listed(const HubRoom& room) const {
        return RoomRules::IsListed(room.open, room.visible, static_cast<int>(room.players.size()), room.maxPlayers);
    }

    // Only keys named for the lobby at creation appear, and one without a value in the room is
    // left out, so a filter cannot match on the room's other properties.
    std::map<std::string, std::string> Lobby(const HubRoom& room) const {
        std::map<std::string, std::string> lobby;
        for (const Key& key : room.lobbyKeys)
            if (const Value* v = room.properties.Find(key))
                lobby[EncodeKey(key)] = EncodeValue(*v, MessageValueLimits()).value_or("null");
        return lobby;
    }

    void Fail(int endpoint, JoinMode mode, JoinError error) {
        Push(endpoint, {BackendEvent::Kind::JoinFailed, {}, mode, error, ToString(error), 0});
    }

    // A refusal leaves rooms and endpoint as they were and is heard as JoinFailed. JoinOrCreate
    // passes both tests on existence: it enters a room that is there and makes one that is not.
    // The room options count only when the room is created here.
    void Join(int id, const JoinRequest& request) {
        Endpoint& ep = endpoints.at(id);
        std::string name = request.room;
        if (request.mode == JoinMode::Random) {
            const auto expected = EncodedPairs(request.expected);
            name.clear();
            // The first match in key order wins, so the choice is repeatable for the same set of
            // rooms.
            for (const auto& [key, room] : rooms) {
                if (room.version == ep.version && Listed(room) && RoomRules::MatchesFilter(Lobby(room), expected)) {
                    name = room.name;
                    break;
                }
            }
            if (name.empty())
                return Fail(id, request.mode, JoinError::NoMatchFound);
        }
        const std::string key = RoomKey(ep.version, name);
        auto it = rooms.find(key);
        if (it != rooms.end() && request.mode == JoinMode::Create)
            return Fail(id, request.mode, JoinError::RoomExists);
        if (it == rooms.end() && (request.mode == JoinMode::Join || request.mode == JoinMode::Random))
            return Fail(id, request.mode, JoinError::RoomNotFound);
        // A room made here skips the open and full tests, so its creator gets in even when isOpen
        // is false. For an existing room the open flag is tested first, so CanEnter is given true
        // and its refusal is read as a full room.
        if (it == rooms.end()) {
            HubRoom room;
            room.name = name;
            room.version = ep.version;
            room.open = request.options.isOpen;
            room.visible = request.options.isVisible;
            room.maxPlayers = RoomRules::EffectiveMaxPlayers(request.options.maxPlayers);
            room.properties = request.options.customRoomProperties;
            room.lobbyKeys = request.options.customRoomPropertiesForLobby;
            it = rooms.emplace(key, std::move(room)).first;
        } else if (!it->second.open) {
            return Fail(id, request.mode, JoinError::RoomClosed);
        } else if (!RoomRules::CanEnter(true, static_cast<int>(it->second.players.size()), it->second.maxPlayers)) {
            return Fail(id, request.mode, JoinError::RoomFull);
        }
        HubRoom& room = it->second;
        // Numbers start at 1, which leaves 0 to mean nobody, as in the master test below.
        const int actor = ++room.nextActor;
        if (room.master == 0)
            room.master = actor;
        RoomMessage joined;
        joined.kind = MessageKind::Join;
        joined.actor = actor;
        joined.nickName = request.nickName;
        joined.properties = request.playerProperties;
        // Publishing before the player is added keeps the newcomer from hearing its own join. The
        // snapshot is taken after both and carries the join's number: in a new room the join is 1,
        // the snapshot says 1, and the next message the newcomer hears is 2.
        Publish(room, joined);
        room.players[actor] = {id, request.nickName, request.playerProperties};
        ep.roomKey = key;
        ep.actor = actor;
        Push(id, {BackendEvent::Kind::Joined, {}, request.mode, {}, EncodeSnapshot(Snapshot(room)), actor});
    }

    /// Takes the endpoint out of its room, telling the others.
    void RemoveFromRoom(Endpoint& ep) {
        // Outside a room the key is empty and matches nothing, as room keys contain a slash, so
        // the call then has no effect on any room.
        auto it = rooms.find(ep.roomKey);
        const int actor = ep.actor;
        ep.roomKey.clear();
        ep.actor = 0;
        if (it == rooms.end())
            return;
        HubRoom& room = it->second;
        // Erased before the message goes out, so the leaver does not hear its own leave.
        room.players.erase(actor);
        if (room.players.empty()) {
            rooms.erase(it);
            return;
        }
        // The map yields actors in ascending order: when 1 leaves a room of 1, 2 and 3, NextMaster
        // is given 2 and 3.
        std::vector<int> remaining;
        for (const auto& [a, p] : room.players)
            remaining.push_back(a);
        room.master = RoomRules::NextMaster(room.master, actor, remaining);
        RoomMessage left;
        left.kind = MessageKind::Leave;
        left.actor = actor;
        left.master = room.master;
        Publish(room, left);
    }

    HubRoom* RoomOf(const Endpoint& ep) {
        auto it = rooms.find(ep.roomKey);
        return it == rooms.end() ? nullptr : &it->second;
    }
};

namespace {

// Holds an id and a share of the state, so it goes on working after the hub object is gone. Its
// endpoint is erased only by the destructor, which is why the calls below use Self without a null
// test.
class HubBackend final : public Backend {
public:
    HubBackend(std::shared_ptr<InProcessHub::State> state, int id) : m_state(std::move(state)), m_id(id) {}
    ~HubBackend() override {
        // The room comes first: RemoveFromRoom needs the endpoint, and a player whose endpoint had
        // gone would keep the room alive.
        if (Endpoint* ep = Self(); ep != nullptr && !ep->roomKey.empty())
            m_state->RemoveFromRoom(*ep);
        m_state->endpoints.erase(m_id);
    }

    int Id() const { return m_id; }

    void Connect(const ConnectSettings& settings) override {
        Endpoint& ep = *Self();
        ep.inbox.clear();
        if (!RoomRules::IsValidVersion(settings.appVersion)) {
            m_state->Push(m_id, {BackendEvent::Kind::Disconnected, DisconnectCause::ExceptionOnConnect, {}, {},
                                 "the app version is not a valid name", 0});
            return;
        }
        ep.connected = true;
        ep.version = settings.appVersion;
        m_state->Push(m_id, {BackendEvent::Kind::Connected, {}, {}, {}, {}, 0});
    }
    void Disconnect() override {
        Endpoint& ep = *Self();
        if (!ep.roomKey.empty())
            m_state->RemoveFromRoom(ep);
        ep.connected = false;
        // Unread items are dropped, so Disconnected is the next thing heard. A hold stays in force
        // and delays it as well.
        ep.inbox.clear();
        m_state->Push(m_id, {BackendEvent::Kind::Disconnected, DisconnectCause::ClientRequested, {}, {}, {}, 0});
    }
    void Join(const JoinRequest& request) override {
        if (Self()->connected)
            m_state->Join(m_id, request);
    }
    void Leave() override {
        Endpoint& ep = *Self();
        if (!ep.connected)
            return;
        m_state->RemoveFromRoom(ep);
        m_state->Push(m_id, {BackendEvent::Kind::Left, {}, {}, {}, {}, 0});
    }
    void SetPlayerProperties(const Table& changes) override {
        Endpoint& ep = *Self();
        HubRoom* room = m_state->RoomOf(ep);
        if (room == nullptr)
            return;
        HubPlayer& player = room->players.at(ep.actor);
        auto merged = Merged(player.properties, changes);
        if (!merged) {
            Log::Warning(TAG, "player properties refused: the table would grow too large");
            return;
        }
        player.properties = std::move(*merged);
        RoomMessage m;
        m.kind = MessageKind::PlayerProperties;
        m.actor = ep.actor;
        // Only the changes travel, not the merged table. The writer hears them too, since Publish
        // covers the whole room.
        m.properties = changes;
        m_state->Publish(*room, m);
    }
    void SetRoomProperties(const Table& changes) override {
        Endpoint& ep = *Self();
        HubRoom* room = m_state->RoomOf(ep);
        if (room == nullptr)
            return;
        auto merged = Merged(room->properties, changes);
        if (!merged) {
            Log::Warning(TAG, "room properties refused: the table would grow too large");
            return;
        }
        room->properties = std::move(*merged);
        RoomMessage m;
        m.kind = MessageKind::RoomProperties;
        m.actor = ep.actor;
        m.properties = changes;
        m_state->Publish(*room, m);
    }
    void SetFlags(std::optional<bool> open, std::optional<bool> visible) override {
        Endpoint& ep = *Self();
        HubRoom* room = m_state->RoomOf(ep);
        if (room == nullptr)
            return;
        if (open)
            room->open = *open;
        if (visible)
            room->visible = *visible;
        // A flag that was not given keeps its value and travels as none, so a receiver can tell
        // unchanged from false.
        RoomMessage m;
        m.kind = MessageKind::Flags;
        m.actor = ep.actor;
        m.open = open;
        m.visible = visible;
        m_state->Publish(*room, m);
    }
    void Raise(int code, const Value& content, ReceiverGroup receivers) override {
        Endpoint& ep = *Self();
        HubRoom* room = m_state->RoomOf(ep);
        if (room == nullptr)
            return;
        RoomMessage m;
        m.kind = MessageKind::Event;
        m.actor = ep.actor;
        m.code = code;
        m.content = content;
        // The whole room gets the message, and the list says whom it is for, so the numbering has
        // no gaps for anyone. With actors 1, 2 and 3, master 1 and raiser 2, Others gives 1 and 3,
        // All gives 1, 2 and 3, and MasterClient gives 1.
        for (const auto& [actor, player] : room->players) {
            const bool to = receivers == ReceiverGroup::All ||
                            (receivers == ReceiverGroup::Others && actor != ep.actor) ||
                            (receivers == ReceiverGroup::MasterClient && actor == room->master);
            if (to)
                m.receivers.push_back(actor);
        }
        m_state->Publish(*room, m);
    }
    std::vector<BackendEvent> Poll() override {
        Endpoint& ep = *Self();
        std::vector<BackendEvent> out;
        // With five items held and an allowance of 2, this returns two and leaves three. An
        // allowance larger than the inbox keeps its rest for later items.
        while (!ep.inbox.empty() && (!ep.held || ep.allowance > 0)) {
            if (ep.held)
                --ep.allowance;
            out.push_back(std::move(ep.inbox.front()));
            ep.inbox.pop_front();
        }
        return out;
    }

private:
    Endpoint* Self() {
        auto it = m_state->endpoints.find(m_id);
        return it == m_state->endpoints.end() ? nullptr : &it->second;
    }

    std::shared_ptr<InProcessHub::State> m_state;
    int m_id;
};

// A client with another kind of back end gives null; the hooks then do nothing and Pending returns
// 0.
Endpoint* EndpointOf(InProcessHub::State& state, RoomsClient& client) {
    auto* backend = dynamic_cast<HubBackend*>(&client.GetBackend());
    if (backend == nullptr)
        return nullptr;
    auto it = state.endpoints.find(backend->Id());
    return it == state.endpoints.end() ? nullptr : &it->second;
}

}  // namespace

InProcessHub::InProcessHub() : m_state(std::make_shared<State>()) {}
InProcessHub::~InProcessHub() = default;

InProcessHub& InProcessHub::Process() {
    static InProcessHub hub;
    return hub;
}

std::unique_ptr<Backend> InProcessHub::MakeBackend() {
    const int id = ++m_state->nextEndpoint;
    m_state->endpoints[id] = Endpoint();
    return std::make_unique<HubBackend>(m_state, id);
}

std::unique_ptr<RoomsClient> InProcessHub::MakeClient() {
    return std::make_unique<RoomsClient>(MakeBackend());
}

void InProcessHub::Hold(RoomsClient& client) {
    if (Endpoint* ep = EndpointOf(*m_state, client)) {
        // The allowance restarts at 0, so Deliver counts only when it comes after Hold.
        ep->held = true;
        ep->allowance = 0;
    }
}

void InProcessHub::Deliver(RoomsClient& client, std::size_t count) {
    if (Endpoint* ep = EndpointOf(*m_state, client))
        ep->allowance += count;
}

void InProcessHub::Release(RoomsClient& client) {
    if (Endpoint* ep = EndpointOf(*m_state, client))
        ep->held = false;
}

std::size_t InProcessHub::Pending(RoomsClient& client) const {
    const Endpoint* ep = EndpointOf(*m_state, client);
    return ep == nullptr ? 0 : ep->inbox.size();
}

void InProcessHub::Drop(RoomsClient& client, DisconnectCause cause) {
    Endpoint* ep = EndpointOf(*m_state, client);
    if (ep == nullptr || !ep->connected)
        return;
    if (!ep->roomKey.empty())
        m_state->RemoveFromRoom(*ep);
    ep->connected = false;
    ep->inbox.clear();
    // The hold ends here, or the Disconnected item below could stay stuck in the inbox.
    ep->held = false;
    ep->inbox.push_back({BackendEvent::Kind::Disconnected, cause, {}, {}, "dropped by the hub", 0});
}

std::size_t InProcessHub::RoomCount() const {
    return m_state->rooms.size();
}

}  // namespace engine::sdk::rooms

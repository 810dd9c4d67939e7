// One contract for both rooms back ends: every case runs on the in-process hub and on a
// private Redis server.
#include <gtest/gtest.h>

#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/rooms/InProcessHub.h"
#include "platform/sdk/rooms/RedisBackend.h"
#include "platform/sdk/rooms/RoomsClient.h"
#include "tests/platform/sdk/rooms/PrivateRedis.h"
#include "tests/support/Headless.h"

namespace {

using namespace engine::sdk::rooms;

/// Writes what a client hears as short lines ("joined", "entered 2", "pp 1 Score", ...).
class Recorder : public IRoomsCallbacks {
public:
    // Kept in the order of the calls, so a test can check the last line as well as whether a line
    // is there.
    std::vector<std::string> lines;
    // Runs inside the callback, after "joined" is recorded, so a test can call the client from
    // there.
    std::function<void()> onJoined;

    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnDisconnected(DisconnectCause cause) override { lines.push_back(std::string("disconnected ") + ToString(cause)); }
    void OnJoinedRoom() override {
        lines.push_back("joined");
        if (onJoined)
            onJoined();
    }
    void OnCreateRoomFailed(JoinError code, const std::string&) override {
        lines.push_back(std::string("createFailed ") + ToString(code));
    }
    void OnJoinRoomFailed(JoinError code, const std::string&) override {
        lines.push_back(std::string("joinFailed ") + ToString(code));
    }
    void OnJoinRandomFailed(JoinError code, const std::string&) override {
        lines.push_back(std::string("randomFailed ") + ToString(code));
    }
    void OnLeftRoom() override { lines.push_back("leftRoom"); }
    void OnPlayerEnteredRoom(const Player& p) override { lines.push_back("entered " + std::to_string(p.actorNumber)); }
    void OnPlayerLeftRoom(const Player& p) override { lines.push_back("left " + std::to_string(p.actorNumber)); }
    void OnMasterClientSwitched(const Player& p) override { lines.push_back("master " + std::to_string(p.actorNumber)); }
    void OnRoomPropertiesUpdate(const Table& changed) override {
        std::string line = "rp";
        // Keys are listed in table order and without their values, so an expected line must name
        // them in the order they were set.
        for (const auto& [k, v] : changed.Entries())
            line += " " + KeyText(k);
        lines.push_back(line);
    }
    void OnPlayerPropertiesUpdate(const Player& p, const Table& changed) override {
        std::string line = "pp " + std::to_string(p.actorNumber);
        for (const auto& [k, v] : changed.Entries())
            line += " " + KeyText(k);
        lines.push_back(line);
    }
    void OnEvent(int code, const Value&, int sender) override {
        lines.push_back("event " + std::to_string(code) + " from " + std::to_string(sender));
    }

    // The whole line must match: "left 1" does not match "left 10".
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

// The client is given the address of `heard`, so this object must not move once Make has
// registered it.
struct TestClient {
    std::unique_ptr<RoomsClient> client;
    Recorder heard;
    RoomsClient* operator->() { return client.get(); }
};

enum class Kind { Hub, Redis };

// Runs a test against the back end named by its parameter. Make adds clients, ConnectAll brings
// them online, and Until services them so that callbacks can arrive. The helpers pump all clients
// of the test, since one client's action is often seen through another.
class RoomsContract : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Redis) {
            // A machine without redis-server skips the Redis half, while a server that is
            // installed but does not start is a failure.
            if (!roomstest::PrivateRedis::Installed())
                GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
            m_redis = std::make_unique<roomstest::PrivateRedis>();
            ASSERT_TRUE(m_redis->Running()) << "the private redis-server did not start";
        }
    }

    ConnectSettings Settings(const std::string& version = "1") const {
        ConnectSettings s;
        s.appVersion = version;
        // The address is set only for Redis; hub clients connect without one.
        if (m_redis)
            s.address = m_redis->Address();
        // Short times keep the tests quick. A heartbeat every 100 ms fits about eight times into
        // the 800 ms lifetime, so a slow frame or two does not make a live client look gone.
        s.presenceTtlMs = 800;
        s.heartbeatMs = 100;
        s.replyTimeoutMs = 2000;
        return s;
    }

    // The reference stays valid when more clients are made, because the list holds pointers and
    // the objects do not move.
    TestClient& Make(const std::string& nick = "p", const std::string& version = "1") {
        auto c = std::make_unique<TestClient>();
        // A Redis client owns a back end of its own, while hub clients must come from the same
        // m_hub to meet.
        c->client = m_redis ? std::make_unique<RoomsClient>(std::make_unique<RedisBackend>()) : m_hub.MakeClient();
        c->client->AddCallbackTarget(&c->heard);
        c->client->SetNickName(nick);
        m_clients.push_back(std::move(c));
        // Must stay in step with m_clients: ConnectAll looks up the version by index.
        m_versions.push_back(version);
        return *m_clients.back();
    }

    /// Services every client (but those in `skip`) until `done` holds; false after `frames`.
    bool Until(const std::function<bool()>& done, int frames = 400, std::vector<RoomsClient*> skip = {}) {
        // The condition is tested before the clients are serviced, so one that already holds costs
        // no frame. It is tested once more after the last frame.
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            // A skipped client is not serviced at all, which makes it look frozen to the others.
            for (auto& c : m_clients)
                if (std::find(skip.begin(), skip.end(), c->client.get()) == skip.end())
                    c->client->Service();
            // Redis answers from another process and needs real time: 400 frames last at least 0.8
            // s. The hub needs no wait.
            if (m_redis)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    void ConnectAll() {
        // Clients that are already connected are passed over, so a test may call this again after
        // a disconnect.
        for (std::size_t i = 0; i < m_clients.size(); ++i)
            if (m_clients[i]->client->GetState() == RoomsClient::State::Disconnected) {
                ASSERT_TRUE(m_clients[i]->client->Connect(Settings(m_versions[i])));
            }
        ASSERT_TRUE(Until([&] {
            for (auto& c : m_clients)
                if (!c->client->IsConnectedAndReady())
                    return false;
            return true;
        }));
    }

    // Services all clients while it waits, not just this one.
    bool Joined(TestClient& c) {
        return Until([&] { return c->InRoom(); });
    }
    // Lines are not cleared between calls, so one heard earlier in the test satisfies this at
    // once.
    bool Heard(TestClient& c, const std::string& line) {
        return Until([&] { return c.heard.Has(line); });
    }

    static RoomOptions ModeOptions(int mode) {
        RoomOptions o;
        // The mode is set as a room property and also listed for the lobby, where join-random
        // filters on it.
        o.customRoomProperties.Set("mode", Value(mode));
        o.customRoomPropertiesForLobby = {Key("mode")};
        return o;
    }

    // Members are destroyed in reverse order, so the clients go first, while their hub or server
    // still exists.
    InProcessHub m_hub;
    std::unique_ptr<roomstest::PrivateRedis> m_redis;
    std::vector<std::unique_ptr<TestClient>> m_clients;
    std::vector<std::string> m_versions;
};

TEST_P(RoomsContract, PlayersMatchWithinTheirModeAndNeverAcross) {
    TestClient& a = Make("a");
    TestClient& b = Make("b");
    TestClient& c = Make("c");
    TestClient& d = Make("d");
    ConnectAll();
    const Table amateur{{"mode", Value(0)}};
    const Table pro{{"mode", Value(1)}};
    // No room exists yet, so the search fails and the client creates one itself. This is the path
    // by which the first player of a mode gets a room.
    ASSERT_TRUE(a->JoinRandomRoom(amateur));
    ASSERT_TRUE(Heard(a, "randomFailed NoMatchFound"));
    ASSERT_TRUE(a->CreateRoom("room-a", ModeOptions(0)));
    ASSERT_TRUE(Joined(a));
    ASSERT_TRUE(c->JoinRandomRoom(pro));
    ASSERT_TRUE(Heard(c, "randomFailed NoMatchFound"));
    ASSERT_TRUE(c->CreateRoom("room-c", ModeOptions(1)));
    ASSERT_TRUE(Joined(c));
    // Joins in the opposite order to the rooms' creation, so matching by age instead of by mode
    // would put them in the wrong rooms.
    ASSERT_TRUE(d->JoinRandomRoom(pro));
    ASSERT_TRUE(b->JoinRandomRoom(amateur));
    ASSERT_TRUE(Joined(b));
    ASSERT_TRUE(Joined(d));
    EXPECT_EQ(b->CurrentRoom()->name, "room-a");
    EXPECT_EQ(d->CurrentRoom()->name, "room-c");
    // Actor numbers count from 1 within a room, so the second player is 2 in both rooms.
    ASSERT_TRUE(Heard(a, "entered 2"));
    ASSERT_TRUE(Heard(c, "entered 2"));
    EXPECT_EQ(a->PlayerList().size(), 2u);
    EXPECT_EQ(b->PlayerListOthers().at(0).nickName, "a");
    ASSERT_NE(b->CurrentRoom()->customProperties.Find("mode"), nullptr);
    // The joiner sees the property that the creator set, without any update being sent after the
    // join.
    EXPECT_EQ(*b->CurrentRoom()->customProperties.Find("mode"), Value(0));
}

TEST_P(RoomsContract, AFullOrClosedRoomRefusesAThird) {
    TestClient& a = Make("a");
    TestClient& b = Make("b");
    TestClient& c = Make("c");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    ASSERT_TRUE(b->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(b));
    ASSERT_TRUE(c->JoinOrCreateRoom("Amateur", {}));
    // Empty options still give a room for two, so the third client is refused.
    ASSERT_TRUE(Heard(c, "joinFailed RoomFull"));
    EXPECT_FALSE(c->InRoom());

    // A second room is closed and hidden by its master: neither a named join nor join-random
    // gets in, at once.
    ASSERT_TRUE(c->CreateRoom("Professional", {}));
    ASSERT_TRUE(Joined(c));
    ASSERT_TRUE(c->SetRoomOpen(false));
    ASSERT_TRUE(c->SetRoomVisible(false));
    // Both have to leave before they can try another room. Their own room is then no match either,
    // so the random join finds nothing.
    ASSERT_TRUE(a->LeaveRoom());
    ASSERT_TRUE(b->LeaveRoom());
    ASSERT_TRUE(Heard(a, "leftRoom"));
    ASSERT_TRUE(Heard(b, "leftRoom"));
    ASSERT_TRUE(a->JoinRandomRoom());
    ASSERT_TRUE(Heard(a, "randomFailed NoMatchFound"));
    ASSERT_TRUE(a->JoinOrCreateRoom("Professional", {}));
    // The room has a free place, so being closed is the reason given, not being full.
    ASSERT_TRUE(Heard(a, "joinFailed RoomClosed"));
    EXPECT_FALSE(c->CurrentRoom()->isOpen);
}

TEST_P(RoomsContract, TwoClientsRacingJoinOrCreateEndInOneRoom) {
    TestClient& a = Make("a");
    TestClient& b = Make("b");
    ConnectAll();
    // Both requests go out before any client is serviced, so neither knows of the other's room.
    // One must create it and the other join it.
    ASSERT_TRUE(a->JoinOrCreateRoom("SuperStar", {}));
    ASSERT_TRUE(b->JoinOrCreateRoom("SuperStar", {}));
    ASSERT_TRUE(Joined(a));
    ASSERT_TRUE(Joined(b));
    // Being in the room is not enough: the first one in learns of the second by a later message.
    ASSERT_TRUE(Until([&] { return a->PlayerList().size() == 2 && b->PlayerList().size() == 2; }));
    // Exactly one of the two is master, and both must agree on which.
    EXPECT_NE(a->IsMasterClient(), b->IsMasterClient());
    EXPECT_EQ(a->CurrentRoom()->masterClientId, b->CurrentRoom()->masterClientId);
}

TEST_P(RoomsContract, TheMasterSwitchesWhenTheMasterLeaves) {
    TestClient& a = Make("a");
    TestClient& b = Make("b");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    ASSERT_TRUE(b->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(b));
    EXPECT_TRUE(a->IsMasterClient());
    EXPECT_FALSE(b->IsMasterClient());
    ASSERT_TRUE(a->LeaveRoom());
    // The remaining player, actor 2, takes over without asking for it.
    ASSERT_TRUE(Heard(b, "master 2"));
    // Checked without waiting, so the departure must have been reported by the time the switch is
    // heard.
    EXPECT_TRUE(b.heard.Has("left 1"));
    EXPECT_TRUE(b->IsMasterClient());
    ASSERT_TRUE(Heard(a, "leftRoom"));
    // Leave first, then disconnect: the follow-up runs after a disconnect the client asked for.
    a->Disconnect();
    ASSERT_TRUE(Heard(a, "disconnected ClientRequested"));
}

TEST_P(RoomsContract, PropertiesAreEchoedToEveryPlayerIncludingTheWriter) {
    TestClient& a = Make("a");
    TestClient& b = Make("b");
    ConnectAll();
    // Set outside a room: travels with the join.
    ASSERT_TRUE(a->SetLocalPlayerProperties({{"CustomPlayer_Name", Value("Ann")}, {"CustomPlayer_IsReady", Value(false)}}));
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    ASSERT_TRUE(b->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(b));
    // A copy, so it does not change when later updates reach the client.
    const Player seen = b->PlayerListOthers().at(0);
    ASSERT_NE(seen.customProperties.Find("CustomPlayer_Name"), nullptr);
    EXPECT_EQ(*seen.customProperties.Find("CustomPlayer_Name"), Value("Ann"));

    // Two properties set in one call arrive as one update, which is why a single line with both
    // keys is expected.
    ASSERT_TRUE(b->SetLocalPlayerProperties({{"CustomPlayer_Score", Value(120)}, {"CustomPlayer_IsFinished", Value(true)}}));
    EXPECT_EQ(b->LocalPlayer().customProperties.Find("CustomPlayer_Score"), nullptr) << "the local copy waits for the echo";
    ASSERT_TRUE(Heard(b, "pp 2 CustomPlayer_Score CustomPlayer_IsFinished"));
    ASSERT_TRUE(Heard(a, "pp 2 CustomPlayer_Score CustomPlayer_IsFinished"));
    // Correct only after the echo was heard; before that, even the writer's own copy lacks the
    // value.
    EXPECT_EQ(*b->LocalPlayer().customProperties.Find("CustomPlayer_Score"), Value(120));
    EXPECT_EQ(*a->PlayerListOthers().at(0).customProperties.Find("CustomPlayer_IsFinished"), Value(true));

    ASSERT_TRUE(a->SetRoomProperties({{"CustomRoom_BattleSongID", Value(42)}}));
    ASSERT_TRUE(Heard(a, "rp CustomRoom_BattleSongID"));
    ASSERT_TRUE(Heard(b, "rp CustomRoom_BattleSongID"));
    EXPECT_EQ(*b->CurrentRoom()->customProperties.Find("CustomRoom_BattleSongID"), Value(42));
}

TEST_P(RoomsContract, EventsReachOthersAllOrTheMaster) {
    TestClient& a = Make("a");
    TestClient& b = Make("b");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    ASSERT_TRUE(b->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(b));
    // Client a must know of actor 2 before the events start.
    ASSERT_TRUE(Heard(a, "entered 2"));
    ASSERT_TRUE(b->RaiseEvent(1, Value(), ReceiverGroup::Others));
    ASSERT_TRUE(b->RaiseEvent(2, Value(IntArray{0, 3}), ReceiverGroup::All));
    ASSERT_TRUE(b->RaiseEvent(3, Value(), ReceiverGroup::MasterClient));
    // The master addresses itself here, so the event comes back to its sender.
    ASSERT_TRUE(a->RaiseEvent(4, Value(), ReceiverGroup::MasterClient));
    // This is the event raised last. Once it is heard the others are checked without more waiting,
    // so they must have arrived by then.
    ASSERT_TRUE(Heard(a, "event 4 from 1"));
    ASSERT_TRUE(Heard(b, "event 2 from 2"));
    EXPECT_TRUE(a.heard.Has("event 1 from 2"));
    EXPECT_TRUE(a.heard.Has("event 2 from 2"));
    EXPECT_TRUE(a.heard.Has("event 3 from 2"));
    // Others leaves out the sender, and MasterClient leaves out whoever is not the master, the
    // sender included.
    EXPECT_FALSE(b.heard.Has("event 1 from 2"));
    EXPECT_FALSE(b.heard.Has("event 3 from 2"));
    EXPECT_FALSE(b.heard.Has("event 4 from 1"));
}

TEST_P(RoomsContract, ADroppedClientIsSeenLeavingByItsPeer) {
    TestClient& a = Make("a");
    TestClient& b = Make("b");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    ASSERT_TRUE(b->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(b));
    if (GetParam() == Kind::Hub) {
        // The hub can cut a client off directly, so no presence has to run out.
        m_hub.Drop(*b.client);
    }
    // On Redis b simply stops refreshing its presence; a's next heartbeat sweeps it out.
    ASSERT_TRUE(Until([&] { return a.heard.Has("left 2"); }, 2000, {b.client.get()}));
    // Master before and after: losing the other player must not move the role.
    EXPECT_TRUE(a->IsMasterClient());
    EXPECT_EQ(a->PlayerList().size(), 1u);
    // When b comes back it hears that it is no longer connected.
    ASSERT_TRUE(Until([&] { return b->GetState() == RoomsClient::State::Disconnected; }));
    // The cause differs by back end: the hub reports the cut as a timeout, while on Redis the
    // returning client learns that it was removed from the room.
    EXPECT_EQ(b.heard.lines.back(), GetParam() == Kind::Hub ? "disconnected ServerTimeout"
                                                            : "disconnected DisconnectByServerLogic");
}

TEST_P(RoomsContract, ClientsOfOtherVersionsNeverMeet) {
    TestClient& a = Make("a", "1");
    TestClient& b = Make("b", "2");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    ASSERT_TRUE(b->JoinRandomRoom());
    ASSERT_TRUE(Heard(b, "randomFailed NoMatchFound"));
    // Same room name but another version, so this creates a second room: b is alone in it and its
    // master.
    ASSERT_TRUE(b->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(b));
    EXPECT_EQ(b->PlayerList().size(), 1u);
    EXPECT_TRUE(b->IsMasterClient());
    EXPECT_FALSE(a.heard.Has("entered 2"));
}

TEST_P(RoomsContract, DisconnectIsIdempotentAndTellsItsCause) {
    TestClient& a = Make("a");
    ConnectAll();
    a->Disconnect();
    a->Disconnect();
    ASSERT_TRUE(Heard(a, "disconnected ClientRequested"));
    // The condition never holds, so this simply runs 20 frames in which a second callback would
    // show up.
    Until([] { return false; }, 20);
    EXPECT_EQ(a.heard.Count("disconnected ClientRequested"), 1);
    // Disconnecting a client that is already offline adds no callback either.
    a->Disconnect();
    Until([] { return false; }, 5);
    EXPECT_EQ(a.heard.Count("disconnected ClientRequested"), 1);

    if (GetParam() == Kind::Hub) {
        // Connects the client again, which also shows that a disconnect is not final.
        ConnectAll();
        m_hub.Drop(*a.client);
        ASSERT_TRUE(Heard(a, "disconnected ServerTimeout"));
    } else {
        ConnectSettings nowhere = Settings();
        nowhere.address = "unix:/nonexistent/velourin.sock";
        // Connect returns true even for an address that leads nowhere; the failure comes later as
        // a callback with its cause. The client can then be connected again, as the next attempt
        // does.
        ASSERT_TRUE(a->Connect(nowhere));
        ASSERT_TRUE(Heard(a, "disconnected ExceptionOnConnect"));
        // An unknown scheme is told apart from an address that is well formed but has no server
        // behind it.
        nowhere.address = "ftp://example";
        ASSERT_TRUE(a->Connect(nowhere));
        ASSERT_TRUE(Heard(a, "disconnected InvalidAddress"));
    }
}

TEST_P(RoomsContract, CallbacksComeOnlyFromServiceNeverFromInsideAnOperation) {
    TestClient& a = Make("a");
    TestClient& b = Make("b");
    // Called directly, because ConnectAll would service the client and hide a callback made from
    // inside Connect.
    ASSERT_TRUE(a->Connect(Settings()));
    EXPECT_TRUE(a.heard.lines.empty());
    ConnectAll();
    // Drops "connected", so that an empty list again means that nothing was called.
    a.heard.lines.clear();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    EXPECT_TRUE(a.heard.lines.empty());
    ASSERT_TRUE(Joined(a));

    // A listener that leaves inside its callback, and a second one it removes there: the
    // leave is heard at a later Service, and the removed listener is not called.
    Recorder removed;
    // Added after the fixture's recorder and after b is connected. "joined" would be its first
    // line, unless it is removed before its turn comes.
    b->AddCallbackTarget(&removed);
    b.heard.onJoined = [&] {
        b->RemoveCallbackTarget(&removed);
        b->LeaveRoom();
        EXPECT_FALSE(b.heard.Has("leftRoom"));
    };
    ASSERT_TRUE(b->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Heard(b, "leftRoom"));
    EXPECT_TRUE(removed.lines.empty());
}

TEST_P(RoomsContract, OperationsInTheWrongStateAreRefused) {
    TestClient& a = Make("a");
    // Refused because the client is not connected yet.
    EXPECT_FALSE(a->JoinOrCreateRoom("Amateur", {}));
    ConnectAll();
    // Connected but in no room, so there is nothing to send to, change or leave.
    EXPECT_FALSE(a->RaiseEvent(1, Value()));
    EXPECT_FALSE(a->SetRoomProperties({{"k", Value(1)}}));
    EXPECT_FALSE(a->LeaveRoom());
    // Braces and an empty name are refused on the client, before anything is sent.
    EXPECT_FALSE(a->JoinOrCreateRoom("{bad}", {}));
    EXPECT_FALSE(a->JoinOrCreateRoom("", {}));
    // Properties are checked even outside a room, where they would wait for the next join. Too
    // many entries, overlong text and NaN are all turned down when they are set.
    Table tooMany;
    for (int i = 0; i < 40; ++i)
        tooMany.Set(i, Value(i));
    EXPECT_FALSE(a->SetLocalPlayerProperties(tooMany));
    EXPECT_FALSE(a->SetLocalPlayerProperties({{"t", Value(std::string(5000, 'x'))}}));
    EXPECT_FALSE(a->SetLocalPlayerProperties({{"d", Value(std::nan(""))}}));
}

// The suffix names the back end, so a failing test shows which one it ran on.
INSTANTIATE_TEST_SUITE_P(Backends, RoomsContract, ::testing::Values(Kind::Hub, Kind::Redis),
                         [](const auto& info) { return info.param == Kind::Hub ? "Hub" : "Redis"; });

TEST(RoomsHub, HeldTrafficWaitsAndIsLetThroughByCountOrRelease) {
    InProcessHub hub;
    auto a = hub.MakeClient();
    auto b = hub.MakeClient();
    Recorder heard;
    b->AddCallbackTarget(&heard);
    for (RoomsClient* c : {a.get(), b.get()}) {
        ASSERT_TRUE(c->Connect({}));
        // One Service is enough to finish a step on the hub, as nothing here waits for another
        // process.
        c->Service();
        ASSERT_TRUE(c->JoinOrCreateRoom("Amateur", {}));
        c->Service();
    }
    ASSERT_TRUE(b->InRoom());
    // Holds back what is addressed to b; a can go on sending.
    hub.Hold(*b);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(a->RaiseEvent(i, Value()));
    b->Service();
    EXPECT_FALSE(heard.Has("event 0 from 1"));
    EXPECT_EQ(hub.Pending(*b), 3u);
    // Lets the oldest message through: event 0 arrives, and events 1 and 2 stay held until
    // Release.
    hub.Deliver(*b, 1);
    b->Service();
    EXPECT_TRUE(heard.Has("event 0 from 1"));
    EXPECT_FALSE(heard.Has("event 1 from 1"));
    hub.Release(*b);
    b->Service();
    EXPECT_TRUE(heard.Has("event 2 from 1"));
    EXPECT_EQ(hub.Pending(*b), 0u);
}

// Redis alone: the server going away, and peers that write what no client would.
class RedisRooms : public RoomsContract {};

TEST_P(RedisRooms, ALostServerIsADisconnectWithItsCauseWithinBoundedFrames) {
    TestClient& a = Make("a");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    m_redis->Kill();
    // Bounded by frames: the client must notice the loss within 200 of them and not go on waiting.
    ASSERT_TRUE(Until([&] { return a->GetState() == RoomsClient::State::Disconnected; }, 200));
    const std::string& last = a.heard.lines.back();
    // Either cause will do, since the loss may show as a broken connection or as a missing answer.
    EXPECT_TRUE(last == "disconnected ConnectionLost" || last == "disconnected ServerTimeout") << last;
}

TEST_P(RedisRooms, AServerThatStopsAnsweringIsAServerTimeout) {
    TestClient& a = Make("a");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    // A stopped process keeps its socket open, so no error is reported and only the missing reply
    // gives it away.
    m_redis->Pause();
    const auto start = std::chrono::steady_clock::now();
    // 3000 frames of at least 2 ms make 6 s, so the frame limit cannot run out before the 2 s
    // reply timeout.
    ASSERT_TRUE(Until([&] { return a->GetState() == RoomsClient::State::Disconnected; }, 3000));
    EXPECT_EQ(a.heard.lines.back(), "disconnected ServerTimeout");
    // Twice the 2000 ms reply timeout, which leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_P(RedisRooms, ScriptsFlushedFromTheServerAreSentAgainInFull) {
    TestClient& a = Make("a");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    // A second, plain connection acts on the server behind the client's back.
    redisContext* raw = redisConnectUnix(m_redis->Socket().c_str());
    ASSERT_TRUE(raw != nullptr && raw->err == 0);
    // After this the server no longer knows any script by its hash, so the next operation has to
    // send the full text.
    freeReplyObject(redisCommand(raw, "SCRIPT FLUSH"));
    ASSERT_TRUE(a->SetLocalPlayerProperties({{"CustomPlayer_IsReady", Value(true)}}));
    ASSERT_TRUE(Heard(a, "pp 1 CustomPlayer_IsReady"));
    // SCRIPT EXISTS answers with an array of one integer per hash, 1 when the script is loaded.
    auto* loaded = static_cast<redisReply*>(redisCommand(raw, "SCRIPT EXISTS %s", RedisScriptSha(RedisScript::SetPlayerProperties).c_str()));
    ASSERT_TRUE(loaded != nullptr && loaded->type == REDIS_REPLY_ARRAY && loaded->elements == 1);
    EXPECT_EQ(loaded->element[0]->integer, 1) << "EVAL loads the script under the hash the client uses";
    freeReplyObject(loaded);
    redisFree(raw);
}

TEST_P(RedisRooms, MessagesThatDoNotDecodeAreDroppedWithALogLine) {
    testsupport::LogCapture log;
    TestClient& a = Make("a");
    ConnectAll();
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(Joined(a));
    redisContext* raw = redisConnectUnix(m_redis->Socket().c_str());
    ASSERT_TRUE(raw != nullptr && raw->err == 0);
    // The channel is made from the app version "1" and the room name, so it must match Settings
    // and the room joined above.
    const char* channel = "{room:1/Amateur}:ch";
    // Not JSON, properties that are not a table, an event without its fields, and a join whose
    // integer is beyond 32 bits. The last would add actor 7 if it were taken.
    for (const char* bad : {"not json", R"({"s":900,"k":"pp","a":1,"p":5})", R"({"s":901,"k":"ev","a":1})",
                            R"({"s":902,"k":"join","a":7,"n":"x","p":{"t":[["k",{"i":99999999999}]]}})"}) {
        // hiredis passes what fills a %s as part of one argument, so spaces in the text do not
        // split it.
        auto* reply = static_cast<redisReply*>(redisCommand(raw, "PUBLISH %s %s", channel, bad));
        freeReplyObject(reply);
    }
    redisFree(raw);
    ASSERT_TRUE(Until([&] { return log.Count("dropped a room message") >= 4; }));
    // Still alone: the malformed join did not add a player.
    EXPECT_EQ(a->PlayerList().size(), 1u);
    ASSERT_TRUE(a->SetLocalPlayerProperties({{"CustomPlayer_Score", Value(1)}}));
    ASSERT_TRUE(Heard(a, "pp 1 CustomPlayer_Score")) << "the room goes on after bad messages";
}

// Redis is the only parameter, so m_redis is set in these tests. The contract's own cases belong
// to the other suite and are not run again here.
INSTANTIATE_TEST_SUITE_P(Backend, RedisRooms, ::testing::Values(Kind::Redis), [](const auto&) { return "Redis"; });

}  // namespace

namespace {

TEST(RoomsFrame, AClientWithoutAnAddressIsOnTheProcessHubAndServicedByTheFrame) {
    testsupport::HeadlessRuntime runtime;
    // Two clients made separately, with no hub handed over, must still find each other: they share
    // one hub in the process.
    auto a = engine::sdk::rooms::RoomsClient::ForSettings({});
    auto b = engine::sdk::rooms::RoomsClient::ForSettings({});
    // From here on the frame loop services the client, so the test steps the runtime and does not
    // call Service.
    a->AttachToFrame();
    b->AttachToFrame();
    ASSERT_TRUE(a->ConnectUsingSettings());
    ASSERT_TRUE(b->ConnectUsingSettings());
    ASSERT_TRUE(runtime.StepUntil([&] { return a->IsConnectedAndReady() && b->IsConnectedAndReady(); }, 5));
    ASSERT_TRUE(a->JoinOrCreateRoom("Amateur", {}));
    ASSERT_TRUE(runtime.StepUntil([&] { return a->InRoom(); }, 5));
    ASSERT_TRUE(b->JoinOrCreateRoom("Amateur", {}));
    // Waits for both views, since a learns of b's arrival by a message of its own.
    ASSERT_TRUE(runtime.StepUntil([&] { return b->InRoom() && a->PlayerList().size() == 2; }, 5));
    a.reset();  // a client that goes away leaves its room and stops being pumped
    ASSERT_TRUE(runtime.StepUntil([&] { return b->PlayerList().size() == 1; }, 5));
    // b joined second, so it can be master only by taking over when a was destroyed.
    EXPECT_TRUE(b->IsMasterClient());
}

}  // namespace

/*
 * Checks matchmaking from connecting to the start of a song. Launchers run against an in-process
 * hub; the first client into a room is its master, and the master decides when the battle starts.
 * A start comes from both players being ready, from the master's event, or from the lobby's
 * countdown, which gives a bot. Failures have to end in a notice and never in a song. RawPeer
 * plays the other side without logic of its own, and has to be serviced by hand in each frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/PhotonPlayerModel.h"
#include "battle/PvPConstant.h"
#include "battle/UILoaderAnime.h"
#include "battle/UIPlayerMatching.h"
#include "platform/ui/Graphic.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

namespace rooms = engine::sdk::rooms;
using battletest::BattleTest;
using PhotonPvP::BattleManager;
using PhotonPvP::PvPConstant;

rooms::Key K(std::string_view key) {
    return rooms::Key(std::string(key));
}

/// Counts the start events a client hears, by sender.
struct EventSpy : rooms::IRoomsCallbacks {
    std::vector<int> loadLevelSenders;
    // Keeps the sender's actor number and not just a count, so a test can tell the master's start
    // from another client's.
    void OnEvent(int code, const rooms::Value&, int sender) override {
        if (code == PvPConstant::EventCode_LoadLevel) {
            loadLevelSenders.push_back(sender);
        }
    }
};

/// A bare client of the hub in `room`, as another game's player would be: it has only the
/// given properties and never starts anything on its own.
struct RawPeer {
    std::unique_ptr<rooms::RoomsClient> client;

    // Properties are set before connecting so that they are present from the moment the peer is in
    // the room. Both loops give up after 50 turns, so a peer that cannot connect or join does not
    // hang the test. If the room is new, the song ID goes into its options and the peer becomes
    // the master, so the order in which peers and launchers are created matters.
    RawPeer(rooms::InProcessHub& hub, const std::string& room, const rooms::Table& properties, int songID = 11) {
        client = hub.MakeClient();
        client->SetNickName("peer");
        client->SetLocalPlayerProperties(properties);
        client->ConnectUsingSettings();
        for (int i = 0; i < 50 && !client->IsConnectedAndReady(); ++i) {
            client->Service();
        }
        client->JoinOrCreateRoom(room, PhotonPvP::LauncherManager::RoomOptionsFor(songID));
        for (int i = 0; i < 50 && !client->InRoom(); ++i) {
            client->Service();
        }
    }
};

class LauncherTest : public BattleTest {
protected:
    /// Connects and steps until the launcher is in a room (or `frames` pass).
    bool ConnectIntoRoom(Launcher& launcher, int frames = 120) {
        // The result is false when the frames run out, which the tests turn into a stop with
        // ASSERT_TRUE.
        launcher.manager->Connect();
        return StepUntil([&] { return launcher.client->InRoom(); }, frames);
    }
    void StepWith(RawPeer& peer, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The peer is not one of the fixture's launchers, so Step alone would leave its
            // requests and events waiting.
            peer.client->Service();
            Step();
        }
    }
    // Counts notices that are open now, not those shown so far, so hiding the popups brings it
    // back to 0.
    int MatchingFailedNotices() const { return OpenPopups("UI_PopUp_PvPNotification"); }
};

TEST_F(LauncherTest, TwoClientsMatchPerModeAndNeverAcrossModes) {
    pm->SetBattleMode(BattleMode::Amateur);
    Launcher& a = AddLauncher();
    Launcher& b = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(a));
    ASSERT_TRUE(ConnectIntoRoom(b));
    // The profile is shared by all launchers, and each takes the mode when it connects. Changing
    // it here sends c to another room and leaves a and b where they are.
    pm->SetBattleMode(BattleMode::Professional);
    Launcher& c = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(c));
    Step(5);

    EXPECT_EQ(a.client->CurrentRoom()->name, "Amateur");
    EXPECT_EQ(b.client->CurrentRoom()->name, "Amateur");
    EXPECT_EQ(a.client->PlayerList().size(), 2u);
    EXPECT_EQ(c.client->CurrentRoom()->name, "Professional");
    EXPECT_EQ(c.client->PlayerList().size(), 1u);
    // Each room's song has its mode's difficulty; every client loads its room's song.
    EXPECT_EQ(a.loaded, std::vector<int>{11});
    EXPECT_EQ(b.loaded, std::vector<int>{11});
    EXPECT_EQ(c.loaded, std::vector<int>{12});
    // The lobby shows the opponent once both are in.
    ASSERT_NE(a.lobby, nullptr);
    EXPECT_FALSE(a.lobby->players[1]->IsEmpty());
    EXPECT_TRUE(c.lobby->players[1]->IsEmpty());
    // One entry for each of the two clients in the Amateur room; c logs under its own mode.
    EXPECT_EQ(fakes.analytics.Count("online_find_success id=Amateur"), 2);
}

TEST_F(LauncherTest, ReadyPlayersStartOnceEachWithOneStartEventFromTheMaster) {
    Launcher& a = AddLauncher();
    Launcher& b = AddLauncher();
    EventSpy spyA, spyB;
    a.client->AddCallbackTarget(&spyA);
    b.client->AddCallbackTarget(&spyB);
    ASSERT_TRUE(ConnectIntoRoom(a));
    ASSERT_TRUE(ConnectIntoRoom(b));
    // The checks below depend on which client decides, so the test stops if the first one in is
    // not the master.
    ASSERT_TRUE(a.client->IsMasterClient());

    // The other client reports first on purpose: one ready player, or an event from a client that
    // is not the master, must not start the battle.
    SongLoaded(b);
    Step(5);
    EXPECT_TRUE(a.played.empty()) << "the master is not ready yet";
    SongLoaded(a);
    Step(10);

    EXPECT_EQ(a.played, std::vector<int>{11});
    EXPECT_EQ(b.played, std::vector<int>{11});
    EXPECT_TRUE(BattleManager::IsBattleOnline);
    const int masterActor = a.client->LocalPlayer().actorNumber;
    // A client does not hear its own events: b raised one as well, yet its spy holds just the
    // master's.
    EXPECT_EQ(spyB.loadLevelSenders, std::vector<int>{masterActor});
    // The other client raised its own start once too; the master ignored it.
    EXPECT_EQ(spyA.loadLevelSenders.size(), 1u);
    // The room is closed and hidden once the battle starts, so no third player can be matched into
    // it.
    EXPECT_FALSE(a.client->CurrentRoom()->isOpen);
    EXPECT_FALSE(a.client->CurrentRoom()->isVisible);
    // The spies are locals and the clients outlive them, so they are taken off before the pointers
    // go stale.
    a.client->RemoveCallbackTarget(&spyA);
    b.client->RemoveCallbackTarget(&spyB);
}

TEST(LobbyCountdown, WaitShrinksWithPastFailuresDownToTwentySeconds) {
    struct Case {
        int failures;
        float wait;
    };
    // The waits fit a full time of 30 s that shrinks by a tenth per failure: 30 * 0.9 = 27, then
    // 24.3, then 21.87. The fourth would be 19.683 and is held at 20. Without failures the wait is
    // 29, because the clock stops at 1 s at the latest, and a negative count is treated as 0.
    const Case cases[] = {{0, 29.0f}, {1, 27.0f}, {2, 24.3f}, {3, 21.87f}, {4, 20.0f}, {10, 20.0f}, {-3, 29.0f}};
    for (const Case& c : cases) {
        const float timeout = PvPConstant::TIME_OUT_DURATION;
        const float target = PhotonPvP::UI_PopUp_Lobby::TargetTimeOutFor(timeout, c.failures);
        // The clock counts down from the full time and fires at this reading, not at zero. With
        // two failures it fires at 30 - 24.3 = 5.7 s.
        const float minTime = std::max(1.0f, timeout - target);
        EXPECT_NEAR(timeout - minTime, c.wait, 1e-3f) << c.failures;
    }
}

TEST_F(LauncherTest, TimeOutInARoomGivesABotBattleAfterTheShrunkWait) {
    // Two failures make the wait 24.3 s, which lies between the two checks at 24.0 and 24.5 s.
    pm->SetCountMatchingFailed(2);
    Launcher& a = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(a));
    SongLoaded(a);
    StepSeconds(24.0);
    EXPECT_TRUE(a.played.empty());
    EXPECT_FALSE(BattleManager::Bot.has_value());
    StepSeconds(0.5);
    ASSERT_TRUE(BattleManager::Bot.has_value());
    // The clock still had 5.7 s on it when it fired, shown as a whole 6.
    EXPECT_EQ(BattleManager::CooldownTime, 6);
    EXPECT_EQ(a.lobby->lobbyLoader->txtTimer->text, "6s");
    EXPECT_EQ(a.played, std::vector<int>{11});
    // A match that ends with a bot counts as a failure, so the next wait is shorter.
    EXPECT_EQ(pm->CountMatchingFailed(), 3);
    EXPECT_EQ(fakes.analytics.Count("online_find_bot id=Amateur"), 1);
}

TEST_F(LauncherTest, TimeOutOutsideARoomShowsTheMatchingFailedNotice) {
    // The mode's room is full: join-or-create fails and the countdown ends outside a room.
    RawPeer first(hub, "Amateur", {});
    RawPeer second(hub, "Amateur", {});
    // Four failures give the shortest wait, 20 s; the checks at 19.5 and 20.5 s lie on either side
    // of it.
    pm->SetCountMatchingFailed(4);
    Launcher& a = AddLauncher();
    a.manager->Connect();
    StepSeconds(19.5);
    EXPECT_FALSE(a.client->InRoom());
    EXPECT_EQ(MatchingFailedNotices(), 0);
    StepSeconds(1.0);
    Step(5);
    EXPECT_EQ(MatchingFailedNotices(), 1);
    EXPECT_EQ(fakes.analytics.Count("online_find_failed id=Amateur reason=server_cant_join"), 1);
    EXPECT_FALSE(a.lobby->gameObject()->activeSelf());
    EXPECT_FALSE(BattleManager::Bot.has_value());
    // Unlike the bot battle, an end outside a room leaves the count as it was.
    EXPECT_EQ(pm->CountMatchingFailed(), 4);
    EXPECT_TRUE(a.played.empty());
}

TEST_F(LauncherTest, UnaskedDisconnectEndsTheLobbyWithTheNoticeAndAnAskedOneQuietly) {
    Launcher& dropped = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(dropped));
    // The hub cuts the connection with a cause that the player did not ask for, so the notice is
    // due and no bot may be given.
    hub.Drop(*dropped.client, rooms::DisconnectCause::ServerTimeout);
    Step(5);
    EXPECT_FALSE(dropped.lobby->gameObject()->activeSelf());
    EXPECT_EQ(MatchingFailedNotices(), 1);
    EXPECT_FALSE(BattleManager::Bot.has_value());

    // Clears the first half's notice from the count, so that the quiet exit below can be checked
    // against 0.
    for (engine::GameObject* popup : popups->Popups()) {
        popup->SetActive(false);
    }
    Launcher& leaving = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(leaving));
    leaving.lobby->OnButtonExit();
    StepUntil([&] { return leaving.client->GetState() == rooms::RoomsClient::State::Disconnected; });
    Step(2);
    EXPECT_FALSE(leaving.lobby->gameObject()->activeSelf());
    EXPECT_EQ(MatchingFailedNotices(), 0);
    EXPECT_EQ(fakes.analytics.Count("online_find_failed id=Amateur reason=user_cancel"), 1);
    // Longer than the longest wait of 29 s, so a countdown that was still running would have fired
    // by now.
    StepSeconds(31.0);
    EXPECT_EQ(MatchingFailedNotices(), 0) << "the stopped countdown must not fire later";
}

TEST_F(LauncherTest, StartEventCountsOnlyFromTheMasterWhileWaiting) {
    // A peer that is not the master cannot start this client.
    Launcher& a = AddLauncher();
    // First into the room, so this client is the master and the peer that joins next is not.
    ASSERT_TRUE(ConnectIntoRoom(a));
    RawPeer joiner(hub, "Amateur", {});
    StepWith(joiner, 5);
    joiner.client->RaiseEvent(PvPConstant::EventCode_LoadLevel, rooms::Value());
    StepWith(joiner, 5);
    EXPECT_TRUE(a.played.empty());
    EXPECT_FALSE(BattleManager::IsBattleOnline);
}

TEST_F(LauncherTest, StartEventFromTheMasterStartsOnceAndNotWhilePaused) {
    // Created before the launcher so that the peer is the master and its event carries weight.
    RawPeer master(hub, "Amateur", {});
    Launcher& b = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(b));
    ASSERT_FALSE(b.client->IsMasterClient());

    b.manager->OnApplicationPause(true);
    master.client->RaiseEvent(PvPConstant::EventCode_LoadLevel, rooms::Value());
    StepWith(master, 5);
    EXPECT_TRUE(b.played.empty()) << "paused";
    b.manager->OnApplicationPause(false);
    // Half a second after resuming, at 60 frames a second, before the next events are raised.
    StepWith(master, 30);

    master.client->RaiseEvent(PvPConstant::EventCode_LoadLevel, rooms::Value());
    master.client->RaiseEvent(PvPConstant::EventCode_LoadLevel, rooms::Value());
    StepWith(master, 5);
    // Three events were raised in all, one of them during the pause, and they add up to a single
    // start. The launcher never reported its song as loaded: the master's event is enough.
    EXPECT_EQ(b.played, std::vector<int>{11});
}

TEST_F(LauncherTest, RoomWithAnUnknownSongIsLeftWithTheNotice) {
    // The peer creates the room, so the launcher meets song 999, which it does not know, on
    // joining.
    RawPeer master(hub, "Amateur", {}, 999);
    Launcher& b = AddLauncher();
    b.manager->Connect();
    StepWith(master, 20);
    EXPECT_FALSE(b.client->InRoom());
    EXPECT_TRUE(b.loaded.empty());
    EXPECT_EQ(MatchingFailedNotices(), 1);
    EXPECT_EQ(fakes.analytics.Count("online_find_failed id=Amateur reason=download_song"), 1);
    // The launcher has left by now, so a later start in that room must not reach it.
    master.client->RaiseEvent(PvPConstant::EventCode_LoadLevel, rooms::Value());
    StepWith(master, 5);
    EXPECT_TRUE(b.played.empty());
}

TEST_F(LauncherTest, NonMasterWhoseCountdownFiredLeavesWhenTheMasterNeverStarts) {
    RawPeer master(hub, "Amateur", {});
    pm->SetCountMatchingFailed(4);
    Launcher& b = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(b));
    // Frames at 60 a second: 20.5 s is just past the 20 s wait that four failures give.
    StepWith(master, static_cast<int>(20.5 * 60));
    // The bot is ready, but a client that is not the master may not start the battle itself.
    ASSERT_TRUE(BattleManager::Bot.has_value());
    EXPECT_TRUE(b.client->InRoom()) << "waits for the master's own countdown";
    // Stops about half a second short of the further wait; the 3 s below go past its end. The
    // client then leaves with the notice, and the bot it had prepared is not played.
    StepWith(master, static_cast<int>((PhotonPvP::LauncherManager::BotStartWaitSeconds() - 1.0f) * 60));
    EXPECT_TRUE(b.client->InRoom());
    StepWith(master, 3 * 60);
    EXPECT_FALSE(b.client->InRoom());
    EXPECT_EQ(MatchingFailedNotices(), 1);
    EXPECT_TRUE(b.played.empty());
}

TEST_F(LauncherTest, LobbyLeftAloneAfterAMasterSwitchStartsTheBotBattle) {
    auto master = std::make_unique<RawPeer>(hub, "Amateur", rooms::Table{});
    // Set before connecting, so that the lobby's countdown takes the short wait.
    pm->SetCountMatchingFailed(4);
    Launcher& b = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(b));
    StepWith(*master, static_cast<int>(20.5 * 60));
    ASSERT_TRUE(BattleManager::Bot.has_value());
    EXPECT_TRUE(b.played.empty());
    // The bot was prepared while the peer was still the master. Leaving makes the launcher the
    // master, and as its countdown has already fired it starts at once. The peer is still serviced
    // below, since its leaving has to be carried out.
    master->client->LeaveRoom();
    StepWith(*master, 10);
    EXPECT_TRUE(b.client->IsMasterClient());
    EXPECT_EQ(b.played, std::vector<int>{11});
}

// The start rule, run by the master when a player's ready flag turns true.
struct StartCase {
    const char* name;
    // The three flags build on each other: without a peer the next two are not used, and without
    // the key peerReady is not used.
    bool withPeer;
    bool peerHasReadyKey;
    bool peerReady;
    bool paused;
    bool starts;
};

class StartRuleTest : public LauncherTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartRuleTest, MasterStartsOnlyWhenEveryPlayerWithTheKeyIsReady) {
    const StartCase& c = GetParam();
    Launcher& a = AddLauncher();
    ASSERT_TRUE(ConnectIntoRoom(a));
    std::unique_ptr<RawPeer> peer;
    if (c.withPeer) {
        rooms::Table properties;
        // A peer without the key gets an empty table, which is not the same as a ready flag of
        // false: the first does not hold up the start, the second does.
        if (c.peerHasReadyKey) {
            properties.Set(K(PvPConstant::CustomPlayer_IsReady), rooms::Value(c.peerReady));
        }
        peer = std::make_unique<RawPeer>(hub, "Amateur", properties);
        StepWith(*peer, 5);
    }
    if (c.paused) {
        a.manager->OnApplicationPause(true);
    }
    // Sets the launcher's own ready flag, which is the change that makes the master look at the
    // rule.
    SongLoaded(a);
    for (int i = 0; i < 10; ++i) {
        // StepWith needs a peer, and here there may be none.
        if (peer) peer->client->Service();
        Step();
    }
    if (c.paused) {
        EXPECT_TRUE(a.played.empty()) << "paused";
        // The start held back by the pause must not be lost: it is due within 30 frames of
        // resuming, without the ready flag changing again.
        a.manager->OnApplicationPause(false);
        for (int i = 0; i < 30; ++i) {
            if (peer) peer->client->Service();
            Step();
        }
    }
    EXPECT_EQ(!a.played.empty(), c.starts) << c.name;
    // The room is closed exactly when the battle starts. If it stayed shut without a start, nobody
    // could join the waiting player.
    EXPECT_EQ(a.client->CurrentRoom()->isOpen, !c.starts) << c.name;
}

// In "Alone" the launcher is ready and nobody holds it up, yet it does not start, so a second
// player is needed as well. Each name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartRuleTest,
    ::testing::Values(StartCase{"BothReady", true, true, true, false, true},
                      StartCase{"PeerNotReady", true, true, false, false, false},
                      StartCase{"PeerWithoutTheKey", true, false, false, false, true},
                      StartCase{"Alone", false, false, false, false, false},
                      StartCase{"PausedThenResumed", true, true, true, true, true}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace

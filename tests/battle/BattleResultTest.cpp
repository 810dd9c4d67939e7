/*
 * Drives the battle result scene with two clients on one in-process hub and checks how a finished
 * match turns into points, counters, labels and follow-up actions. A test first puts the players
 * in a room with MeetInRoom, then calls OpenResult to build the scene and its manager, then
 * changes the peer's properties, presses a button or cuts a connection. Those actions take effect
 * over the following frames, so the runtime is stepped before the outcome is read. The manager's
 * settlement count, the profile totals and the recorded song IDs show whether something happened
 * once, twice or not at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleResultManager.h"
#include "battle/BattleTemplates.h"
#include "battle/PhotonPlayerModel.h"
#include "battle/PvPConstant.h"
#include "battle/UIPlayerFinished.h"
#include "battle/UITextBox.h"
#include "battle/UIPlayerMatching.h"
#include "battle/UI_PopUp_Lobby.h"
#include "battle/UI_PopUp_PvPNotification.h"
#include "battle/templates/ChatTemplates.h"
#include "battle/templates/ResultScene.h"
#include "framework/CVEventID.h"
#include "framework/EventDispatcher.h"
#include "framework/SceneID.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/IRooms.h"
#include "framework/services/Services.h"
#include "framework/templates/PopupLayer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/World.h"
#include "platform/ui/Graphic.h"
#include "platform/sdk/rooms/InProcessHub.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"
#include "tests/support/LoadedProfileTest.h"

namespace {

using namespace PhotonPvP;
namespace rooms = engine::sdk::rooms;

/// Counts the events the peer hears.
class PeerEar : public rooms::IRoomsCallbacks {
public:
    // Keeps the code and drops the payload and sender, so tests can count events of a kind but not
    // inspect their content.
    void OnEvent(int code, const rooms::Value&, int) override { codes.push_back(code); }
    std::vector<int> codes;
};

// Builds a player's room properties in layers: the matchmaking values first, then the score, then
// the end-of-run values. Without the last layer the player counts as still playing, which is what
// keeps the result scene waiting.
rooms::Table Player(const std::string& name, int score, bool finished) {
    rooms::Table table = PlayerPropertyWrites::MatchmakingStart(name, 1, 2, 30);
    table.Merge(PlayerPropertyWrites::RunningScore(score));
    if (finished)
        table.Merge(PlayerPropertyWrites::RunEnd(score));
    return table;
}

// Fills in the name and score alone; the other fields keep their defaults.
PhotonPlayerModel Snapshot(const std::string& name, int score) {
    PhotonPlayerModel model;
    model.Name = name;
    model.Score = score;
    return model;
}

/// The battle result scene in a headless runtime: the local client (the installed rooms
/// service) and a peer on one in-process hub, a loaded profile and catalogue, fake ads,
/// analytics and game server, and the home scene counting its loads. The manager's song
/// loads and battle starts are recorded instead of run.
class BattleResultTest : public battletest::TwoPlayerBattleTest<testsupport::LoadedProfileTest> {
protected:
    // The base runs first because it loads the profile that `pm` points to. The room options have
    // to be complete before a client joins, since they are handed over in the join call.
    void SetUp() override {
        TwoPlayerBattleTest::SetUp();
        pm->UserData.StarCollected = 10;
        GameManager::Instance()->InitializePiano();
        RegisterChatTemplates();
        // The scene's builder is what assigns `manager`, so the pointer stays null until the
        // result scene has loaded.
        engine::SceneManager::Register(SceneID::BattleResult, std::string(PvPConstant::BattleResultScene),
                                       [this] { manager = BuildBattleResultScene(); });
        roomOptions.customRoomProperties = {{std::string(PvPConstant::CustomRoom_BattleSongID), std::int32_t{1}}};
        // `ear` belongs to this fixture and is destroyed before the base's `peer` client, so the
        // base's TearDown has to unregister it first.
        HearPeer(ear);
    }
    // CurrentSongData is static and would carry over into the next test. The base resets the bot
    // and the online flag but not the song.
    void TearDown() override {
        TwoPlayerBattleTest::TearDown();
        BattleManager::CurrentSongData.reset();
    }

    /// Both players in the room with their end-of-run properties; `peerFirst` makes the peer
    /// the master client.
    void MeetInRoom(int localScore, int peerScore, bool peerFinished, bool peerFirst = false) {
        // The local player has finished in this setup; just the peer may still be playing. The
        // opponent's score starts out equal in both places the result can read it from, the room
        // properties and BattleStats. Tests that need them to differ save BattleStats again
        // afterwards.
        MeetInRoomWith(Player("Me", localScore, true), Player("Rival", peerScore, peerFinished), peerFirst);
        BattleStats::Save({Snapshot("Me", localScore), Snapshot("Rival", peerScore)});
    }
    // The hooks can be set only after the first frame, because the manager does not exist before
    // the scene is built. The two further frames let the scene react to the room, so a match that
    // both players have finished is already settled on return.
    void OpenResult() {
        engine::World::Get().SwapScene(SceneID::BattleResult);
        runtime.Step();
        ASSERT_NE(manager, nullptr);
        manager->hooks.loadSong = [this](const SongDataModel& song) { loadedSongs.push_back(song.ID); };
        manager->hooks.playSong = [this](const SongDataModel& song) { playedSongs.push_back(song.ID); };
        runtime.Step(2);
    }
    /// The open battle notice with this title, or null.
    UI_PopUp_PvPNotification* Notice(std::string_view title) {
        // A popup that was closed may still be in the list, so being active is part of the match.
        // Popups of other kinds have no notice component and are skipped.
        UIPopUpManager* popups = UIPopUpManager::Instance();
        if (popups == nullptr)
            return nullptr;
        for (engine::GameObject* popup : popups->Popups()) {
            auto* notice = popup->GetComponent<UI_PopUp_PvPNotification>();
            if (notice != nullptr && popup->activeSelf() && notice->txtTitle != nullptr &&
                notice->txtTitle->text == title)
                return notice;
        }
        return nullptr;
    }
    int Points() const { return pm->GetBattlePoint(BattleMode::Amateur); }

    PeerEar ear;
    BattleResultManager* manager = nullptr;
    // Song IDs in the order the manager asked for them; an empty list means that nothing was
    // requested.
    std::vector<int> loadedSongs;
    std::vector<int> playedSongs;
};

// Settlement.

struct FinishCase {
    // `points` is what the local player earns and `otherPoints` is what the opponent's card shows.
    // A win gives 10 against 3, a loss the reverse, and a draw 3 to both with both labels lit but
    // no online win counted.
    const char* name;
    int local, other;
    int points, otherPoints;
    int onlineWins;
    bool localLabel, otherLabel;
};

class BattleResultFinish : public BattleResultTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(BattleResultFinish, TheOpponentsFinishSettlesOnce) {
    const FinishCase& c = GetParam();
    // The opponent enters unfinished with half its final score, and BattleStats holds that half
    // too. In the lose case this is 550, which would make 900 a win, so the expected 3 points
    // prove that the settlement used the final 1100.
    MeetInRoom(c.local, c.other / 2, false);
    OpenResult();
    EXPECT_TRUE(manager->IsWaitingToShowResult());
    EXPECT_TRUE(manager->IsPolling()) << "the opponent is still playing";
    // The base fixture switched this flag on, so opening the result is what cleared it.
    EXPECT_FALSE(BattleManager::IsBattleOnline);
    EXPECT_EQ(fakes.analytics.Count("online_open_result"), 1);
    SetPeer(PlayerPropertyWrites::RunEnd(c.other));
    EXPECT_FALSE(manager->IsWaitingToShowResult());
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_EQ(Points(), c.points);
    EXPECT_EQ(pm->CountOnlineWin(), c.onlineWins);
    EXPECT_EQ(pm->TotalMatch(), 1);
    EXPECT_EQ(pm->TotalBotMatch(), 0);
    EXPECT_EQ(manager->uiLocalPlayer->txtPoint->text, "+" + std::to_string(c.points));
    EXPECT_EQ(manager->uiOtherPlayer->txtPoint->text, "+" + std::to_string(c.otherPoints));
    EXPECT_EQ(manager->uiLocalPlayer->winnerLabel->gameObject()->activeSelf(), c.localLabel);
    EXPECT_EQ(manager->uiOtherPlayer->winnerLabel->gameObject()->activeSelf(), c.otherLabel);
    // A draw lights both labels, so the sprite is what tells it apart from a win.
    if (c.local == c.other) {
        EXPECT_EQ(manager->uiLocalPlayer->winnerLabel->sprite, manager->uiLocalPlayer->drawSprite);
    }
    EXPECT_TRUE(manager->titleResult->gameObject()->activeSelf());
    EXPECT_EQ(manager->titleResult->sprite == manager->titleLose, c.local < c.other) << "only a loss says so";

    // Whatever follows settles nothing more.
    SetPeer(PlayerPropertyWrites::RunEnd(c.other + 500));
    // A pause and resume is another path that can settle a result, so it is tried on a match that
    // is already settled.
    manager->OnApplicationPause(true);
    manager->OnApplicationPause(false);
    peer->LeaveRoom();
    runtime.Step(10);
    EXPECT_FALSE(local->InRoom()) << "the opponent left: the room is left too";
    // The raised score sent above would turn the win case around, 1200 against 1600. Unchanged
    // points show that the first settlement is final.
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_EQ(Points(), c.points);
    EXPECT_EQ(pm->TotalMatch(), 1);
    EXPECT_EQ(fakes.ads.placements.size(), 0u) << "no interstitial without the facade's time";
}

// Tests are named by index because names such as "the largest score" contain spaces, which the
// test framework does not accept. The last case carries the largest signed 32-bit score through
// the properties and the comparison.
INSTANTIATE_TEST_SUITE_P(Outcomes, BattleResultFinish,
                         ::testing::Values(FinishCase{"win", 1200, 1100, 10, 3, 1, true, false},
                                           FinishCase{"lose", 900, 1100, 3, 10, 0, false, true},
                                           FinishCase{"draw", 1000, 1000, 3, 3, 0, true, true},
                                           FinishCase{"the largest score", 2147483647, 0, 10, 3,
                                                      1, true, false}),
                         [](const ::testing::TestParamInfo<FinishCase>& info) { return std::to_string(info.index); });

/// How the wait ends without the opponent's finish.
enum class WaitEnd { Silence, OpponentLeaves, ConnectionLost };

class BattleResultWaitEnd : public BattleResultTest, public ::testing::WithParamInterface<WaitEnd> {};

TEST_P(BattleResultWaitEnd, SettlesOnceFromTheLatestSnapshotSeen) {
    // "BattleStats" says 1500 for the opponent, but the card later sees 600: the latest wins.
    MeetInRoom(1000, 300, false);
    // Replaces the snapshots saved by MeetInRoom, so three opponent scores are in play: 300 at the
    // join, 1500 stored and 600 later. Against the local 1000, settling on 1500 would be a loss
    // worth 3 points, while 600 is a win worth 10.
    BattleStats::Save({Snapshot("Me", 1000), Snapshot("Rival", 1500)});
    OpenResult();
    SetPeer(PlayerPropertyWrites::RunningScore(600));
    // Leaves time for a poll to pick up the new score before the wait is ended.
    runtime.StepSeconds(2.0);
    ASSERT_EQ(manager->uiOtherPlayer->Score(), 600) << "the poll follows the score";
    EXPECT_TRUE(manager->IsWaitingToShowResult());
    switch (GetParam()) {
        case WaitEnd::Silence:
            // The silence runs from the poll that last saw a change, somewhere in the first 2 s.
            // Another 28 s therefore stay below the limit of 30 s, and 3 s more pass it.
            runtime.StepSeconds(28.0);
            EXPECT_TRUE(manager->IsWaitingToShowResult()) << "not yet 30 s without a change";
            EXPECT_TRUE(local->InRoom());
            runtime.StepSeconds(3.0);
            break;
        case WaitEnd::OpponentLeaves:
            peer->LeaveRoom();
            break;
        case WaitEnd::ConnectionLost:
            // Here the local client loses its own connection, whereas in the previous case it is
            // the opponent who goes.
            hub.Drop(*local);
            break;
    }
    runtime.Step(10);
    EXPECT_FALSE(manager->IsWaitingToShowResult());
    EXPECT_FALSE(local->InRoom());
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_EQ(manager->uiOtherPlayer->Score(), 600);
    EXPECT_EQ(Points(), 10);
    EXPECT_EQ(pm->CountOnlineWin(), 1);
    EXPECT_EQ(pm->TotalMatch(), 1);
    // Gives a leftover poll or departure the time to settle a second time, which must not happen.
    runtime.StepSeconds(5.0);
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_EQ(pm->TotalMatch(), 1);
    EXPECT_FALSE(manager->HasPendingDeparture());
}

INSTANTIATE_TEST_SUITE_P(Paths, BattleResultWaitEnd,
                         ::testing::Values(WaitEnd::Silence, WaitEnd::OpponentLeaves, WaitEnd::ConnectionLost));

TEST_F(BattleResultTest, ALostRoomBeforeTheResultSettlesFromBattleStats) {
    // The room says 300 and BattleStats will say 1400. With the room gone before the scene opens,
    // the stored value decides: 1000 against 1400 is a loss worth 3 points, where 300 would have
    // given a win.
    MeetInRoom(1000, 300, false);
    BattleStats::Save({Snapshot("Me", 1000), Snapshot("Rival", 1400)});
    hub.Drop(*local);
    // The client has to notice the drop before the scene opens; otherwise the result would start
    // out in a room.
    runtime.Step(5);
    ASSERT_FALSE(local->InRoom());
    OpenResult();
    EXPECT_FALSE(manager->IsWaitingToShowResult());
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_EQ(manager->uiOtherPlayer->Score(), 1400);
    EXPECT_EQ(Points(), 3);
    EXPECT_EQ(pm->CountOnlineWin(), 0);
    EXPECT_EQ(pm->TotalMatch(), 1);
}

// With neither an opponent nor a bot the result still settles, so the scene does not hang waiting.
// It is worth 0 points rather than the 3 of a loss, the match is not counted and nothing is
// submitted to the game server.
TEST_F(BattleResultTest, ABattleWithoutAnOpponentGivesNoPointsAndNoWin) {
    Connect(*local);
    Join(*local, Player("Me", 800, true));
    BattleStats::Save({Snapshot("Me", 800)});
    OpenResult();
    runtime.Step(5);
    EXPECT_FALSE(manager->IsWaitingToShowResult());
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(pm->CountOnlineWin(), 0);
    EXPECT_EQ(pm->TotalMatch(), 0);
    EXPECT_EQ(manager->uiLocalPlayer->txtPoint->text, "+0");
    EXPECT_FALSE(manager->uiLocalPlayer->winnerLabel->gameObject()->activeSelf());
    EXPECT_FALSE(local->InRoom());
    EXPECT_TRUE(fakes.gameServer.submissions.empty());
}

TEST_F(BattleResultTest, AHumanOpponentClearsTheBotMark) {
    MeetInRoom(700, 500, true);
    // Sets a leftover bot after the human has joined and before the scene opens. The human in the
    // room takes precedence, so the win goes to the online count and not to the bot count.
    BattleManager::Bot = BotModelData{};
    BattleManager::Bot->NickName = "Bot";
    OpenResult();
    EXPECT_FALSE(BattleManager::Bot.has_value());
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_EQ(pm->TotalBotMatch(), 0);
    EXPECT_EQ(pm->CountWinBot(), 0);
    EXPECT_EQ(pm->CountOnlineWin(), 1);
}

TEST_F(BattleResultTest, ABotBattleRevealsTheBotAndSettlesOnceAcrossAPause) {
    Connect(*local);
    Join(*local, Player("Me", 700, true));
    // The stored 650 is below the local 700, yet with IsWonBot false the bot must end 10 to 29
    // points above the local score, between 710 and 729. The local player therefore loses and gets
    // 3 points.
    BattleStats::Save({Snapshot("Me", 700), Snapshot("Bot", 650)});
    BattleManager::Bot = BotModelData{};
    BattleManager::Bot->IsWonBot = false;
    OpenResult();
    EXPECT_TRUE(manager->IsWaitingToShowResult()) << "the bot's score climbs first";
    // The pause lands in the middle of the climb. It has to bring the result forward at once, and
    // the 6 s that follow show that the interrupted climb does not settle again.
    runtime.StepSeconds(0.3);
    manager->OnApplicationPause(true);
    manager->OnApplicationPause(false);
    runtime.Step(3);
    EXPECT_FALSE(manager->IsWaitingToShowResult());
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_GE(manager->uiOtherPlayer->Score(), 710);
    EXPECT_LE(manager->uiOtherPlayer->Score(), 729);
    runtime.StepSeconds(6.0);
    EXPECT_EQ(manager->Settlements(), 1);
    EXPECT_EQ(pm->TotalBotMatch(), 1);
    EXPECT_EQ(pm->CountWinBot(), 0);
    EXPECT_EQ(Points(), 3);
}

TEST_F(BattleResultTest, HomeWaitsForTheResultAndThenLeavesFirst) {
    MeetInRoom(700, 100, false);
    OpenResult();
    // A press during the wait is dropped, not remembered: the button has to be pressed again once
    // the result is settled.
    manager->OnButtonHome();
    runtime.Step(3);
    EXPECT_EQ(homeLoads, 0) << "nothing while waiting";
    SetPeer(PlayerPropertyWrites::RunEnd(100));
    manager->OnButtonHome();
    EXPECT_EQ(homeLoads, 0) << "the room is left first";
    // The departure stays pending until the room has been left, and the home scene loads after
    // that.
    EXPECT_TRUE(manager->HasPendingDeparture());
    runtime.Step(10);
    EXPECT_EQ(homeLoads, 1);
}

TEST_F(BattleResultTest, TheFirstBattlePopupOpensOnce) {
    // Both players have finished, so the result is settled by the time OpenResult returns, with
    // the popup open and the first-battle mark stored.
    MeetInRoom(700, 100, true);
    OpenResult();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(BattleResultManager::FIRST_BATTLE_PREF), 1);
    UIPopUpManager* popups = UIPopUpManager::Instance();
    ASSERT_NE(popups, nullptr);
    int open = 0;
    for (engine::GameObject* popup : popups->Popups())
        open += popup->name() == "UI_PopUp_FinishFirstBattle" && popup->activeSelf() ? 1 : 0;
    EXPECT_EQ(open, 1);
}

TEST_F(BattleResultTest, TheInterstitialIsAskedOnceWithThePlacementOnline) {
    // The ad conditions have to be in place before the scene opens, because the result asks for
    // the interstitial by itself. The request goes out after the ad break, within the following
    // second, and is not repeated in the next 6 s.
    fakes.ads.enoughTime = true;
    fakes.ads.interstitialLoaded = true;
    MeetInRoom(700, 100, true);
    OpenResult();
    EXPECT_EQ(fakes.ads.countGamePlay, 1);
    EXPECT_TRUE(fakes.ads.placements.empty()) << "the ad break shows first";
    runtime.StepSeconds(1.0);
    EXPECT_EQ(fakes.ads.placements, std::vector<std::string>{"online"});
    EXPECT_EQ(fakes.ads.bannerShows, 1);
    runtime.StepSeconds(6.0);
    EXPECT_EQ(fakes.ads.placements.size(), 1u);
}

// Re-duel and rematch.

TEST_F(BattleResultTest, AReduelAcceptedByTheOpponentStartsOnTheMastersSong) {
    MeetInRoom(700, 100, true);
    OpenResult();
    ASSERT_FALSE(manager->IsWaitingToShowResult());
    ASSERT_TRUE(local->IsMasterClient());
    // As master, the local client picks a song and writes it to the room, and loads it when the
    // room reports the change back. The test does not know the choice in advance, so it reads the
    // ID from the recorded load and compares the room with it.
    manager->OnButtonReduel(true);
    runtime.Step(3);
    EXPECT_TRUE(manager->IsInvitingReduel());
    ASSERT_EQ(loadedSongs.size(), 1u) << "the master loads its song when the room echoes it";
    const int song = loadedSongs[0];
    EXPECT_EQ(ReadInt(peer->CurrentRoom()->customProperties, PvPConstant::CustomRoom_BattleSongID), song);
    // The opponent accepts and its song is ready; then this client's load finishes.
    SetPeer(PlayerPropertyWrites::Reduel());
    EXPECT_FALSE(manager->IsInvitingReduel());
    SetPeer(PlayerPropertyWrites::SongLoaded());
    // The opponent being ready is not enough; the battle starts once this client's own load has
    // finished too.
    EXPECT_TRUE(playedSongs.empty());
    EventDispatcher::Instance()->PostEvent(CVEventID::LoadSongSuccess);
    runtime.Step(5);
    EXPECT_EQ(playedSongs, std::vector<int>{song});
    // The result scene had switched this flag off, so starting the re-duel is what sets it again.
    EXPECT_TRUE(BattleManager::IsBattleOnline);
    // The peer must be told to load the level once; a second event would start its battle twice.
    EXPECT_EQ(std::count(ear.codes.begin(), ear.codes.end(), int{PvPConstant::EventCode_LoadLevel}), 1);
}

TEST_F(BattleResultTest, ANonMasterAcceptingLoadsTheMastersSongAndChoosesNone) {
    MeetInRoom(700, 100, true, /*peerFirst=*/true);
    OpenResult();
    ASSERT_FALSE(local->IsMasterClient());
    // The master asks and names its song.
    peer->SetLocalPlayerProperties(PlayerPropertyWrites::Reduel());
    // The room was created with song 1, so loading 4 shows that the client follows the master's
    // latest choice and not the initial value.
    peer->SetRoomProperties({{std::string(PvPConstant::CustomRoom_BattleSongID), std::int32_t{4}}});
    runtime.Step(3);
    UI_PopUp_PvPNotification* prompt = Notice(PvPConstant::REDUEL_CONFIRM_TITLE);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(loadedSongs.empty()) << "nothing loads before the player agrees";
    prompt->OnButtonConfirm();
    runtime.Step(3);
    EXPECT_EQ(loadedSongs, std::vector<int>{4});
    EXPECT_EQ(ReadInt(local->CurrentRoom()->customProperties, PvPConstant::CustomRoom_BattleSongID), 4)
        << "the non-master does not change the song";
    // Both players have agreed by now, yet the invitation flag is still set here. On the master's
    // side it is cleared as soon as the opponent accepts.
    EXPECT_TRUE(manager->IsInvitingReduel());
}

TEST_F(BattleResultTest, DecliningAReduelLeavesTheRoomAndClosesTheLobby) {
    MeetInRoom(700, 100, true, /*peerFirst=*/true);
    OpenResult();
    peer->SetLocalPlayerProperties(PlayerPropertyWrites::Reduel());
    runtime.Step(3);
    UI_PopUp_PvPNotification* prompt = Notice(PvPConstant::REDUEL_CONFIRM_TITLE);
    ASSERT_NE(prompt, nullptr);
    // Closing the prompt counts as a refusal: the client leaves the room, so the master finds
    // itself alone, and no song is loaded.
    prompt->OnButtonClose();
    runtime.Step(10);
    EXPECT_FALSE(local->InRoom());
    EXPECT_TRUE(peer->PlayerListOthers().empty());
    EXPECT_TRUE(loadedSongs.empty());
    EXPECT_EQ(manager->lobby, nullptr);
}

TEST_F(BattleResultTest, TheOpponentLeavingDuringTheInvitationGivesTheFailedNotice) {
    MeetInRoom(700, 100, true);
    OpenResult();
    manager->OnButtonReduel(true);
    runtime.Step(3);
    ASSERT_NE(manager->lobby, nullptr);
    // Kept aside because the manager clears its own pointer when the invitation fails, and the
    // test still has to see that the popup was hidden.
    UI_PopUp_Lobby* lobby = manager->lobby;
    peer->LeaveRoom();
    runtime.Step(10);
    EXPECT_FALSE(local->InRoom());
    EXPECT_FALSE(manager->IsInvitingReduel());
    EXPECT_EQ(manager->lobby, nullptr);
    EXPECT_FALSE(lobby->gameObject()->activeSelf());
    UI_PopUp_PvPNotification* failed = Notice(PvPConstant::REDUEL_FAIL_TITLE);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(playedSongs.empty());
}

/// The re-duel lobby with "BattleStats" holding this many snapshots of the last battle.
class ReduelLobbyTest : public BattleResultTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReduelLobbyTest, ShowsTheLastBattlesPlayersAndEndsAfterItsCountdown) {
    const int stored = GetParam();
    MeetInRoom(700, 100, true);
    OpenResult();
    std::vector<PhotonPlayerModel> stats{Snapshot("Me", 700), Snapshot("Rival", 100)};
    // Shortening happens after the result has settled, so it affects the lobby and not the points.
    // A size of 2 keeps both players, 1 drops the rival and 0 leaves nobody; the lobby has to open
    // in each case.
    stats.resize(static_cast<std::size_t>(stored));
    BattleStats::Save(stats);
    manager->OnButtonReduel(true);
    runtime.Step(3);
    UI_PopUp_Lobby* lobby = manager->lobby;
    ASSERT_NE(lobby, nullptr);
    if (stored >= 2) {
        EXPECT_EQ(lobby->players[0]->txtName->text, "Me");
        EXPECT_EQ(lobby->players[1]->txtName->text, "Rival");
    } else {
        EXPECT_NE(lobby->players[1]->txtName->text, "Rival");
    }
    // Stops about 2 s before the end of the countdown, when the room must still be held, and then
    // runs 3 s to pass it by about a second.
    runtime.StepSeconds(BattleResultManager::REDUEL_LOBBY_SECONDS - 2.0);
    EXPECT_TRUE(local->InRoom());
    runtime.StepSeconds(3.0);
    EXPECT_FALSE(local->InRoom()) << "the countdown's end declines the re-duel";
    EXPECT_EQ(manager->lobby, nullptr);
}

INSTANTIATE_TEST_SUITE_P(StoredSnapshots, ReduelLobbyTest, ::testing::Values(2, 1, 0));

TEST_F(BattleResultTest, AReduelWithNobodyInTheRoomFailsAtOnce) {
    MeetInRoom(700, 100, true);
    OpenResult();
    // The opponent leaving after the result takes the local client out of the room as well. The
    // invitation then has nobody to reach, so it fails within a frame and does not open a wait.
    peer->LeaveRoom();
    runtime.Step(10);
    manager->OnButtonReduel(true);
    runtime.Step();
    EXPECT_FALSE(manager->IsInvitingReduel());
    EXPECT_NE(Notice(PvPConstant::REDUEL_FAIL_TITLE), nullptr);
}

TEST_F(BattleResultTest, ARematchLeavesFirstAndMatchmakesAfterTheDisconnect) {
    MeetInRoom(700, 100, true);
    OpenResult();
    int lobbies = 0;
    // Counts matchmaking attempts in place of opening a lobby. Returning null means the manager
    // has to carry on without a lobby popup.
    manager->hooks.openLobby = [&lobbies]() -> UI_PopUp_Lobby* {
        ++lobbies;
        return nullptr;
    };
    manager->OnButtonRematch();
    EXPECT_EQ(lobbies, 0) << "nothing before the room is left";
    // The press is reported right away, while matchmaking waits until the client has left and
    // disconnected.
    EXPECT_EQ(fakes.analytics.Count("online_rematch"), 1);
    runtime.Step(10);
    EXPECT_EQ(lobbies, 1) << "matchmaking once, after the disconnect";
    EXPECT_FALSE(manager->HasPendingDeparture());
    EXPECT_EQ(manager->sceneBackUp, SceneID::MenuHome);
    runtime.Step(10);
    EXPECT_EQ(lobbies, 1);
}

TEST_F(BattleResultTest, AnEarlyRematchForfeitsTheMatch) {
    MeetInRoom(700, 100, false);
    OpenResult();
    // Keeps the matchmaking that follows the confirmation from opening a real lobby.
    manager->hooks.openLobby = []() -> UI_PopUp_Lobby* { return nullptr; };
    manager->OnButtonRematch();
    runtime.Step();
    UI_PopUp_PvPNotification* notice = Notice(PvPConstant::REMATCH_NOW_TITLE);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(local->InRoom()) << "the notice asks first";
    notice->OnButtonConfirm();
    runtime.Step(10);
    EXPECT_FALSE(manager->IsWaitingToShowResult());
    // Confirming ends the wait without a settlement. The local player was ahead with 700 against
    // 100, but no points are given and the match is not counted.
    EXPECT_EQ(manager->Settlements(), 0);
    EXPECT_EQ(pm->TotalMatch(), 0);
    EXPECT_EQ(Points(), 0);
}

TEST_F(BattleResultTest, ChatTravelsAsTwoIntegersAndOnlyTheOpponentsMessagesShow) {
    MeetInRoom(700, 100, true);
    OpenResult();
    manager->SendMessage(1, 3);
    runtime.Step(3);
    EXPECT_EQ(std::count(ear.codes.begin(), ear.codes.end(), int{PvPConstant::EventCode_SendMessage}), 1);
    EXPECT_TRUE(manager->uiLocalPlayer->TextBox()->IsShown());
    testsupport::LogCapture log;
    // A string in place of the two integers has to be ignored. The opponent's box is still hidden
    // afterwards, which also shows that the local player's own message did not appear there.
    peer->RaiseEvent(PvPConstant::EventCode_SendMessage, rooms::Value("hello"));
    runtime.Step(3);
    EXPECT_FALSE(manager->uiOtherPlayer->TextBox()->IsShown()) << "not two integers";
    peer->RaiseEvent(PvPConstant::EventCode_SendMessage, MakeChatMessage(0, 1));
    runtime.Step(3);
    EXPECT_TRUE(manager->uiOtherPlayer->TextBox()->IsShown());
}

}  // namespace

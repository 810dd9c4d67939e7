/*
 * Plays battles inside one process: a local client and a peer share a room in an in-process hub,
 * and the tests move time forward while scores, finishes, pauses and disconnects pass between
 * them. BattlePlayTest supplies the clients, the popup layer and the stage. A typical test meets
 * the peer, opens the stage, runs past the count-in, and then checks the cards, what the peer
 * heard and how often the home and result scenes were loaded. The tests at the end drive a single
 * score card without a room, to time its reactions.
 */
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BattleManager.h"
#include "battle/PvPConstant.h"
#include "battle/UIPlayerScore.h"
#include "battle/UI_PopUp_PvPNotification.h"
#include "battle/BattleTemplates.h"
#include "framework/GameDataFilePath.h"
#include "framework/SceneID.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "framework/templates/PopupLayer.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/sdk/rooms/InProcessHub.h"
#include "platform/ui/Button.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/support/Headless.h"

namespace {

using namespace PhotonPvP;
namespace rooms = engine::sdk::rooms;

/// Records the scores and flags a peer client hears from the local player.
class PeerEar : public rooms::IRoomsCallbacks {
public:
    void OnPlayerPropertiesUpdate(const rooms::Player& target, const rooms::Table& changed) override {
        // Seen from the peer, isLocal marks the peer itself, so its own changes are skipped and
        // only what the local player published is kept.
        if (target.isLocal)
            return;
        // A missing key or a value of another type gives null and records nothing, so one update
        // can add a score, a finish, both or neither.
        if (const rooms::Value* v = changed.Find(std::string(PvPConstant::CustomPlayer_Score)))
            if (const std::int32_t* score = v->As<std::int32_t>())
                scores.push_back(*score);
        // A false flag, such as the one Matchmaking starts with, is not a finish.
        if (const rooms::Value* v = changed.Find(std::string(PvPConstant::CustomPlayer_IsFinished)))
            if (const bool* finished = v->As<bool>(); finished != nullptr && *finished)
                ++finishes;
    }
    std::vector<int> scores;
    int finishes = 0;
};

// Numbers are stored as std::int32_t because PeerEar reads the score with As<std::int32_t>, which
// gives null for another type.
rooms::Table Matchmaking(const std::string& name) {
    return rooms::Table{{std::string(PvPConstant::CustomPlayer_Name), rooms::Value(name)},
                        {std::string(PvPConstant::CustomPlayer_AvatarID), rooms::Value(std::int32_t{1})},
                        {std::string(PvPConstant::CustomPlayer_FrameID), rooms::Value(std::int32_t{2})},
                        {std::string(PvPConstant::CustomPlayer_TotalPoint), rooms::Value(std::int32_t{30})},
                        {std::string(PvPConstant::CustomPlayer_IsReady), rooms::Value(false)},
                        {std::string(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{0})},
                        {std::string(PvPConstant::CustomPlayer_IsFinished), rooms::Value(false)},
                        {std::string(PvPConstant::CustomPlayer_IsReduel), rooms::Value(false)}};
}

/// The play scene of a battle: the local client (the installed rooms service) and a peer in
/// one room of the in-process hub, the popup layer, the stage popup's templates, and the
/// home and battle result scenes as named scenes that only count their loads.
class BattlePlayTest : public battletest::TwoPlayerBattleTest<battletest::HeadlessTest> {
protected:
    // The base set-up comes first; the clock, the result scene and the ear are then in place
    // before a test joins the room.
    void SetUp() override {
        TwoPlayerBattleTest::SetUp();
        engine::Time::SetWallClock(wall);
        engine::SceneManager::Register(SceneID::BattleResult, std::string(PvPConstant::BattleResultScene),
                                       [this] { ++resultLoads; });
        HearPeer(ear);
    }
    // The wall clock is global, so the system clock is put back; otherwise the manual one would
    // stay installed for the tests that run later.
    void TearDown() override {
        TwoPlayerBattleTest::TearDown();
        engine::Time::SetWallClock(std::make_shared<engine::SystemWallClock>());
    }

    /// Both in the room, each seeing the other.
    void MeetInRoom() { MeetInRoomWith(Matchmaking("Me"), Matchmaking("Rival")); }

    /// Opens the stage in the popup layer and hands it a bare play controller.
    BattleManager* OpenStage() {
        engine::GameObject* stage =
            popups->CreatePopUp(GameDataFilePath::UI_POPUP_BATTLE_STAGE, PopUpAppearType::None, 0.4f,
                                engine::Vector3::zero(), true, false, false);
        // Callers get null when the popup could not be made, so they assert on the result before
        // using it.
        if (stage == nullptr)
            return nullptr;
        // The play controller is handed over before the frame runs, so the first Step already has
        // it.
        services::Battle().SetupBattleStage(stage, gamePlay);
        BattleManager* manager = stage->GetComponent<BattleManager>();
        runtime.Step();
        return manager;
    }
    /// Past the splash (2.5 s) and the count-in (4 s).
    void PlayStarts() { runtime.StepSeconds(PvPConstant::SLIDE_DURATION + BattleManager::COUNT_IN_SECONDS + 0.2); }

    // A fixed instant that moves only through Advance, so the length of a pause is exact and does
    // not depend on the machine's clock.
    std::shared_ptr<engine::ManualWallClock> wall = std::make_shared<engine::ManualWallClock>(
        std::chrono::system_clock::time_point{std::chrono::seconds{1'800'000'000}});
    // Declared before battleService, so the registration is undone before the service it refers to
    // is destroyed.
    BattleService battle;
    services::ScopedService<services::IBattle> battleService{battle};
    PeerEar ear;
    // The popup layer and the play controller are made by these initialisers, after the base class
    // is constructed and before SetUp runs.
    UIPopUpManager* popups = BuildPopupLayer();
    GlimmersetGamePlay* gamePlay = engine::GameObject::Create("GamePlay")->AddComponent<GlimmersetGamePlay>();
    int resultLoads = 0;
};

TEST_F(BattlePlayTest, TheRunStartsAfterTheSplashAndTheCountIn) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(BattleManager::Instance, manager);
    EXPECT_EQ(manager->otherPlayerScore->Player().Name, "Rival");
    // 2.5 + 4 - 0.3 = 6.2 s is still inside the count-in, and 0.5 s more makes 6.7 s, so the two
    // checks bracket the start at 6.5 s.
    runtime.StepSeconds(PvPConstant::SLIDE_DURATION + BattleManager::COUNT_IN_SECONDS - 0.3);
    EXPECT_NE(gamePlay->CurrentGameStage, GameStage::Playing);
    runtime.StepSeconds(0.5);
    EXPECT_EQ(gamePlay->CurrentGameStage, GameStage::Playing);
}

TEST_F(BattlePlayTest, AScoreRisingEveryFrameIsPublishedAtMostOncePerOneAndAHalfSeconds) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    PlayStarts();
    // Drops what the peer heard before the measured stretch, so that only scores from the loop are
    // counted.
    ear.scores.clear();
    const float start = engine::Time::time();
    int score = 0;
    // The score rises by one per frame, so the difference between two published scores is the
    // number of frames between them. At 60 frames a second, 1.5 s would be 90; the check below
    // asks for 85.
    while (engine::Time::time() - start < 6.0f) {
        services::Battle().DisplayScore(++score);
        runtime.Step();
    }
    // Gives the last published score time to reach the peer.
    runtime.Step(3);
    // 6 s at one score per frame: the first call publishes, then one every 1.5 s.
    ASSERT_GE(ear.scores.size(), 3u);
    // Publishing at about 0, 1.5, 3 and 4.5 s gives 4 scores, with perhaps another near 6 s, hence
    // the range from 3 to 5.
    EXPECT_LE(ear.scores.size(), 5u);
    // Only publishing is spaced out; the local card already holds the latest score.
    EXPECT_EQ(manager->localPlayerScore->Player().Score, score);
    for (std::size_t i = 1; i < ear.scores.size(); ++i)
        EXPECT_GE(ear.scores[i] - ear.scores[i - 1], 85) << "published twice within 1.5 s";
    // The card and "BattleStats" follow every call.
    const std::string stats = engine::PlayerPrefs::GetString(PvPConstant::BattleStats, "");
    EXPECT_NE(stats.find(std::to_string(score)), std::string::npos);
}

TEST_F(BattlePlayTest, TheOpponentsScoreIsMirroredAndAWrongTypeIsIgnored) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    // No Step follows SetPeer, so the card has to show the change by the time the call returns.
    SetPeer({{std::string(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{120})}});
    EXPECT_EQ(manager->otherPlayerScore->Player().Score, 120);
    // Text in place of a number leaves 120 on the card; a converting read would show 999.
    SetPeer({{std::string(PvPConstant::CustomPlayer_Score), rooms::Value("999")}});
    EXPECT_EQ(manager->otherPlayerScore->Player().Score, 120);
    // A negative score of the right type is not ignored: the card goes from 120 to 0.
    SetPeer({{std::string(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{-50})}});
    EXPECT_EQ(manager->otherPlayerScore->Player().Score, 0);
}

TEST_F(BattlePlayTest, AnOpponentFinishingBelowTheLocalScoreGivesTheAlreadyWonSequence) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    PlayStarts();
    // 520 beats the rival's final 500, so the battle is decided while the local run is still
    // going.
    services::Battle().DisplayScore(520);
    runtime.Step(3);
    SetPeer({{std::string(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{500})},
             {std::string(PvPConstant::CustomPlayer_IsFinished), rooms::Value(true)}});

    UIPlayerScore* other = manager->otherPlayerScore;
    // The win shows on both cards at once, while IsWaitingShowResult stays true until the popup is
    // closed.
    EXPECT_TRUE(other->Player().IsFinished);
    EXPECT_EQ(other->Player().Score, 500);
    EXPECT_TRUE(other->animKO->activeSelf());
    EXPECT_EQ(manager->localPlayerScore->LastEmoji(), IngameEmojiType::Win);
    EXPECT_TRUE(manager->IsWaitingShowResult());
    UI_PopUp_AlreadyWon* popup = nullptr;
    // The layer holds the stage as well, so the popup is picked out by its component.
    for (engine::GameObject* p : popups->Popups())
        if (auto* found = p->GetComponent<UI_PopUp_AlreadyWon>())
            popup = found;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->gameObject()->activeSelf());

    // Before 1.5 s: play goes on and the close button does nothing.
    runtime.StepSeconds(1.0);
    EXPECT_EQ(gamePlay->CurrentGameStage, GameStage::Playing);
    popup->OnButtonClose();
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(ear.finishes, 0);
    // The play end does not publish while the popup waits.
    services::Battle().FinshBattleOnline();
    runtime.Step(3);
    EXPECT_EQ(ear.finishes, 0);

    // 1.0 s, three frames and 0.7 s come to just over 1.7 s since the rival finished, which is
    // past the 1.5 s delay.
    runtime.StepSeconds(0.7);
    EXPECT_EQ(gamePlay->CurrentGameStage, GameStage::GameOver);
    EXPECT_NEAR(other->grayscale->EffectAmount(), 1.0f, 1e-4);
    // The second press must add nothing: the peer still counts one finish and the result scene
    // loads once.
    popup->OnButtonClose();
    popup->OnButtonClose();
    EXPECT_FALSE(manager->IsWaitingShowResult());
    EXPECT_TRUE(manager->localPlayerScore->Player().IsFinished);
    // The room's report of the local finish opens the result scene (the stage goes with it).
    runtime.Step(5);
    EXPECT_EQ(ear.finishes, 1);
    EXPECT_EQ(resultLoads, 1);
}

TEST_F(BattlePlayTest, ALocalFinishBeforeTheOpponentShowsDieAndWaitsForTheRoomsReport) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    PlayStarts();
    services::Battle().DisplayScore(300);
    runtime.Step();
    services::Battle().FinshBattleOnline();
    // The Die reaction shows within the call, but the result scene does not load until the finish
    // has come back from the room, which the three steps below allow for.
    EXPECT_EQ(manager->localPlayerScore->LastEmoji(), IngameEmojiType::Die);
    EXPECT_EQ(resultLoads, 0);
    runtime.Step(3);
    EXPECT_EQ(ear.finishes, 1);
    ASSERT_FALSE(ear.scores.empty());
    EXPECT_EQ(ear.scores.back(), 300);
    EXPECT_EQ(resultLoads, 1);
}

TEST_F(BattlePlayTest, LosingTheConnectionDuringPlayStillReachesTheBattleResult) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    PlayStarts();
    services::Battle().DisplayScore(200);
    SetPeer({{std::string(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{150})}});
    // The connection goes while neither side has finished, so the loss itself has to end the
    // battle, and it has to lead to the result scene and not home.
    hub.Drop(*local);
    runtime.Step(3);
    EXPECT_EQ(resultLoads, 1);
    // The result screen settles from "BattleStats", which holds both last shown scores.
    const std::string stats = engine::PlayerPrefs::GetString(PvPConstant::BattleStats, "");
    EXPECT_NE(stats.find("200"), std::string::npos);
    EXPECT_NE(stats.find("150"), std::string::npos);
    EXPECT_EQ(homeLoads, 0);
}

TEST_F(BattlePlayTest, AFinishTheRoomNeverReportsReachesTheBattleResultAfterAFewSeconds) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    PlayStarts();
    // While held, the local client hears nothing of its own finish, so only FINISH_ECHO_TIMEOUT
    // can end the wait.
    hub.Hold(*local);
    services::Battle().FinshBattleOnline();
    runtime.StepSeconds(BattleManager::FINISH_ECHO_TIMEOUT - 0.5);
    EXPECT_EQ(resultLoads, 0);
    // The two checks sit half a second before and half a second after the timeout.
    runtime.StepSeconds(1.0);
    EXPECT_EQ(resultLoads, 1);
    // The held report is let through after the timeout has already loaded the scene, and it must
    // not load it again.
    hub.Release(*local);
    runtime.Step(3);
    EXPECT_EQ(resultLoads, 1);
}

/// Pauses the app in a battle for `seconds` of wall time and resumes it.
class LongPauseTest : public BattlePlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(LongPauseTest, OnlyAPauseOfMoreThanThirtySecondsEndsTheBattle) {
    const int seconds = GetParam();
    // 29 gives false and 31 gives true; a pause of exactly 30 s would count as short.
    const bool ends = seconds > 30;
    MeetInRoom();
    ASSERT_NE(OpenStage(), nullptr);
    // Pausing stores a time stamp in PlayerPrefs, and resuming removes it. No frame runs in
    // between, so the pause is visible only on the wall clock.
    engine::Engine::SendApplicationPause(true);
    EXPECT_FALSE(engine::PlayerPrefs::GetString(PvPConstant::LostConnectionTime, "").empty());
    wall->Advance(std::chrono::seconds{seconds});
    engine::Engine::SendApplicationPause(false);
    runtime.Step(3);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PvPConstant::LostConnectionTime));
    EXPECT_EQ(local->IsConnected(), !ends);
    // A long pause does not load the result scene; it disconnects the client and puts up the
    // notice.
    EXPECT_EQ(resultLoads, 0);
    engine::GameObject* notice = nullptr;
    for (engine::GameObject* p : popups->Popups())
        if (p->activeSelf() && p->name().find("Notification") != std::string::npos)
            notice = p;
    EXPECT_EQ(notice != nullptr, ends) << "the Connection Lost notice";
}

INSTANTIATE_TEST_SUITE_P(Seconds, LongPauseTest, ::testing::Values(29, 31));

TEST_F(BattlePlayTest, AnUnreadablePauseStampCountsAsNoneAndIsCleared) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    // The resume below has no pause before it, so it finds this text and not a stamp written by
    // the battle.
    engine::PlayerPrefs::SetString(PvPConstant::LostConnectionTime, "12/29/2026 7:00:00 PM");
    engine::Engine::SendApplicationPause(false);
    runtime.Step();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PvPConstant::LostConnectionTime));
    // Had the text been taken for a long absence, the client would have been disconnected.
    EXPECT_TRUE(local->InRoom());
}

TEST_F(BattlePlayTest, NotConnectedAtTheStartGoesHome) {
    // No room was joined, so the stage has no battle to run.
    ASSERT_NE(OpenStage(), nullptr);
    runtime.Step(2);
    EXPECT_EQ(homeLoads, 1);
}

TEST_F(BattlePlayTest, TheLeaveButtonLeavesTheRoomAndEndsTheBattleAtHome) {
    MeetInRoom();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    PlayStarts();
    // The button is found by its object name, so renaming it in the template breaks this lookup.
    engine::Transform* button = manager->transform().Find("ButtonLeave");
    ASSERT_NE(button, nullptr);
    button->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    runtime.Step(3);
    EXPECT_FALSE(local->InRoom());
    EXPECT_TRUE(peer->PlayerListOthers().empty()) << "the peer sees the player leave";
    // Leaving skips the result scene, unlike a lost connection during play.
    EXPECT_EQ(homeLoads, 1);
    EXPECT_EQ(resultLoads, 0);
    EXPECT_FALSE(services::Battle().IsBattleOnline()) << "the next song is a normal run";
}

TEST_F(BattlePlayTest, TheConnectionLostNoticeLeadsHomeOutOfTheBattle) {
    MeetInRoom();
    ASSERT_NE(OpenStage(), nullptr);
    engine::Engine::SendApplicationPause(true);
    wall->Advance(std::chrono::seconds{31});
    engine::Engine::SendApplicationPause(false);
    runtime.Step(3);
    UI_PopUp_PvPNotification* notice = nullptr;
    // Searched by component, because the test needs the notice itself to press its confirm button.
    for (engine::GameObject* p : popups->Popups())
        if (p->activeSelf())
            if (auto* n = p->GetComponent<UI_PopUp_PvPNotification>())
                notice = n;
    ASSERT_NE(notice, nullptr);
    notice->OnButtonConfirm();
    runtime.Step(3);
    EXPECT_EQ(homeLoads, 1);
    EXPECT_FALSE(services::Battle().IsBattleOnline());
}

TEST_F(BattlePlayTest, ABotBattleDrivesTheBotsCard) {
    Connect(*local);
    Join(*local, Matchmaking("Me"));
    // Bot is static and is set before the stage opens, since the rival's card takes its name from
    // it.
    BattleManager::Bot = BotModelData::Create();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsPlayingWithBot());
    EXPECT_EQ(manager->otherPlayerScore->Player().Name, BattleManager::Bot->NickName);
    PlayStarts();
    int score = 0;
    // 20 * 60 = 1200 frames at 2 points each take the local score to 2400.
    for (int i = 0; i < 20 * 60; ++i) {
        services::Battle().DisplayScore(score += 2);
        runtime.Step();
        // With IsWonBot set, the bot's card may draw level with the local one but not pass it,
        // checked after each frame. With the flag unset no limit applies here.
        if (BattleManager::Bot->IsWonBot) {
            EXPECT_LE(manager->otherPlayerScore->Player().Score, manager->localPlayerScore->Player().Score);
        }
    }
    EXPECT_GT(manager->otherPlayerScore->Player().Score, 0);
}

TEST_F(BattlePlayTest, APersonInTheRoomClearsTheBotMark) {
    MeetInRoom();
    // Set although a peer is already in the room, so opening the stage has to choose between the
    // two: the person is shown and Bot is emptied.
    BattleManager::Bot = BotModelData::Create();
    BattleManager* manager = OpenStage();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->IsPlayingWithBot());
    EXPECT_EQ(manager->otherPlayerScore->Player().Name, "Rival");
    EXPECT_FALSE(BattleManager::Bot.has_value());
}

}  // namespace

namespace {

// One reaction, with its time in seconds since the card got its first score.
struct Reaction {
    float at;
    PhotonPvP::IngameEmojiType type;
};

/// Feeds a bare card a score every half second for `seconds`, leading or trailing, and
/// records the reactions it shows.
std::vector<Reaction> ReactionsOf(bool leading, float seconds) {
    // Each call has a runtime of its own, as the tests below use no fixture.
    testsupport::HeadlessRuntime runtime;
    auto* card = engine::GameObject::Create("Card")->AddComponent<PhotonPvP::UIPlayerScore>();
    card->SetUp(PhotonPvP::PhotonPlayerModel{});
    std::vector<Reaction> shown;
    const float start = engine::Time::time();
    int score = 0;
    while (engine::Time::time() - start < seconds) {
        // The count is compared and not the emoji, because repeating the same reaction would leave
        // LastEmoji unchanged.
        const int before = card->EmojiCount();
        card->DisplayScore(score += 10, leading);
        if (card->EmojiCount() != before)
            shown.push_back({engine::Time::time() - start, *card->LastEmoji()});
        // Scores arrive at 0, 0.5, 1.0 s and so on, so reaction times can only fall on these
        // half-second marks.
        runtime.StepSeconds(0.5);
    }
    return shown;
}

TEST(PlayerScoreCardTest, ALeaderReactsOnceToTheLeadThenRepeatsKeepWinnerAboutEveryTenSeconds) {
    // Two gaps of the longest allowed 15.5 s take 31 s, which leaves 15 s of the 46 s for the
    // first reaction.
    const std::vector<Reaction> shown = ReactionsOf(true, 46.0f);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].type, PhotonPvP::IngameEmojiType::IncreaseRanking);
    EXPECT_GE(shown[0].at, 5.0f - 0.1f);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].type, PhotonPvP::IngameEmojiType::KeepWinner);
        EXPECT_GE(shown[i].at - shown[i - 1].at, 10.0f);
        EXPECT_LE(shown[i].at - shown[i - 1].at, 15.5f);
    }
}

TEST(PlayerScoreCardTest, ATrailingCardRepeatsKeepLoserAboutEveryFifteenSeconds) {
    // Two gaps of at most 20.5 s take 41 s, which leaves 9 s of the 50 s for the first reaction.
    const std::vector<Reaction> shown = ReactionsOf(false, 50.0f);
    ASSERT_GE(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Unlike a leader, a trailing card has no separate first reaction; KeepLoser comes from
        // the start.
        EXPECT_EQ(shown[i].type, PhotonPvP::IngameEmojiType::KeepLoser);
        if (i > 0) {
            EXPECT_GE(shown[i].at - shown[i - 1].at, 15.0f);
            EXPECT_LE(shown[i].at - shown[i - 1].at, 20.5f);
        }
    }
}

}  // namespace

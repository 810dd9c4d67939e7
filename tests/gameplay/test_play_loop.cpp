/*
 * Drives the play loop through a headless player and checks spawning, lane choice, touch handling,
 * game over, stars, continues and battle passes. A test calls Make() with options, Load() with a
 * chart built from start and end times, often StartRun(), and then steps frames or sends touches
 * before reading the state back. The loop lives on the object behind gp(), while the score, stars
 * and song state are also read from singletons such as GameManager and SoundManager. Tests that
 * need known lanes set the random source before Load(), because loading already spawns the first
 * tiles. Loops that build several players in one test reset the old player before the next Make().
 */
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <random>
#include <string>

#include "framework/SoundManager.h"
#include "gameplay/NoteStart.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "profile/ProfileManager.h"
#include "tests/gameplay/PlayTestSupport.h"

namespace {

using playtest::Chart;
using playtest::Ev;
using playtest::EventCounter;
using playtest::PlayFixture;

class PlayLoopTest : public PlayFixture {};

TEST_F(PlayLoopTest, LoadingSpawnsTwentyStandingTilesAndTheStartTileStartsTheRun) {
    Make();
    Load(Chart(0.5f, playtest::Taps(30)));
    EXPECT_EQ(player->Stage(), GameStage::Initialized);
    EXPECT_EQ(player->CountListTileData(), 30);
    // Thirty entries are loaded but only the first twenty have tiles so far; the other ten spawn
    // later, while the run is going.
    EXPECT_EQ(gp()->ActiveNotes().size(), 20u);
    EXPECT_EQ(gp()->NumTileGenerated(), 20);
    const float y0 = Lowest()->GetBottomPosition();
    EXPECT_FLOAT_EQ(y0, 0.0f);
    EXPECT_TRUE(Lowest()->IsFirstNote());
    player->Step(30);
    EXPECT_FLOAT_EQ(Lowest()->GetBottomPosition(), y0) << "tiles stand still before the start";
    StartRun();
    EXPECT_FALSE(player->StartTile()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 9.6f);
    player->Step(60);
    // The run speed is 4.8 / 0.5 = 9.6 units per second. The factor 61/60 counts the 60 steps here
    // plus one frame for StartRun(), so the tile ends about 9.76 units lower. The tolerance of 0.2
    // is a little more than one frame of movement, 0.16.
    EXPECT_NEAR(Lowest()->GetBottomPosition(), y0 - 9.6f * 61.0f / 60.0f, 0.2f);
}

TEST_F(PlayLoopTest, SinglePlaySpawnsEachEntryOnceAndKeepsAboutTwentyTilesAlive) {
    Make({.autoPlay = true});
    Load(Chart(0.5f, playtest::Taps(30)));
    StartRun();
    size_t most = 0;
    // The step limit, 30 seconds at 60 steps per second, turns a stalled run into a failed count
    // below instead of an endless loop.
    for (int i = 0; i < 60 * 30 && player->NumTileConsumed() < 30; ++i) {
        player->Step();
        most = std::max(most, gp()->ActiveNotes().size());
        ASSERT_LE(gp()->NumTileGenerated(), 30);
    }
    EXPECT_EQ(player->NumTileConsumed(), 30);
    EXPECT_EQ(gp()->NumTileGenerated(), 30);
    EXPECT_LE(most, 20u);
    EXPECT_TRUE(gp()->ActiveNotes().back()->IsLastNote());
    // Five more seconds show that a single play does not wrap: the spawn count stays at 30 while
    // the list of active tiles drains below 20.
    player->Step(300);
    EXPECT_EQ(gp()->NumTileGenerated(), 30);
    EXPECT_LT(gp()->ActiveNotes().size(), 20u);
}

TEST_F(PlayLoopTest, ABattleWrapsAroundAndTheFirstTileOfTheNextPassRestartsTheSong) {
    battle.online = true;
    Make({.autoPlay = true});
    Load(Chart(0.5f, playtest::Taps(30)));
    player->GamePlay()->StartGame(-1.0f);
    NoteSimple* wrapped = nullptr;
    for (int i = 0; i < 60 * 40 && wrapped == nullptr; ++i) {
        player->Step();
        // Thirty entries make one pass, so tile 31 is the first of the next one. The newest tile
        // sits at the back of the list, and it is tile 31 only while the count is exactly 31,
        // hence the test after each step.
        if (gp()->NumTileGenerated() == 31)
            wrapped = gp()->ActiveNotes().back();
    }
    ASSERT_NE(wrapped, nullptr);
    EXPECT_TRUE(wrapped->IsFirstNote());
    EXPECT_FLOAT_EQ(wrapped->Data().startTime, 1.0f);
    SoundManager* sound = SoundManager::Instance();
    bool pausedAfterPass = false;
    // The pause has to be sampled on each step, because pressing the wrapped tile starts the song
    // again and a check after the loop would see it playing.
    for (int i = 0; i < 60 * 20 && !wrapped->GetFinish(); ++i) {
        player->Step();
        pausedAfterPass = pausedAfterPass || !sound->IsPlayingSong();
    }
    ASSERT_TRUE(wrapped->GetFinish());
    EXPECT_TRUE(pausedAfterPass) << "the end of the pass pauses the song";
    EXPECT_TRUE(sound->IsPlayingSong());
    // The chart's last tile starts at 1.0 + 29 * 0.5 = 15.5 seconds, so a song time below 1.2 can
    // only mean that the song went back to about the first tile's start time of 1.0.
    EXPECT_LT(sound->GetCurrentSongTime(), 1.2f);
    // The count runs on across passes: 30 tiles of the first pass plus the wrapped one.
    EXPECT_EQ(player->NumTileConsumed(), 31);
}

TEST_F(PlayLoopTest, LanesAvoidTheLastLaneByStepsOfOneOrTwoNeverBack) {
    struct Case {
        uint32_t draw;
        std::vector<int> lanes;
    };
    // Draw 0: lane 0 equals the last lane 0 and moves on by 1. Draw max: lane 3, then
    // 3 equals 3 and moves on by 2.
    const Case cases[] = {{0u, {0, 1, 0, 1, 0}}, {0xFFFFFFFFu, {0, 3, 1, 3, 1}}};
    for (const Case& c : cases) {
        // The source must be in place before Load(), which draws the lanes as it spawns. The draw
        // is copied into the lambda, so the source does not refer to the loop variable.
        engine::Random::SetSourceForTesting([d = c.draw] { return d; });
        Make();
        Load(Chart(0.5f, playtest::Taps(5)));
        // With the largest draw the lane draw gives 3 each time. Tile 0 is in lane 0, then 3
        // differs and is kept, then 3 repeats and becomes (3 + 2) % 4 = 1, then 3 is kept again,
        // and so on: 0, 3, 1, 3, 1.
        std::vector<int> lanes;
        for (NoteSimple* n : gp()->ActiveNotes())
            lanes.push_back(n->Column());
        EXPECT_EQ(lanes, c.lanes);
        player.reset();
    }
}

TEST_F(PlayLoopTest, DualEntriesPairSideBySideAndEitherPartnerMayBePressed) {
    engine::Random::SetSourceForTesting([] { return 0u; });
    Make();
    Load(Chart(0.5f, {{1.0f, 1.5f}, {1.5f, 2.0f, true}, {2.0f, 2.5f, true}, {2.5f, 3.0f}}));
    const auto& notes = gp()->ActiveNotes();
    // Four entries give six tiles, since each of the two dual entries spawns a pair. The indexes
    // below rely on this order: 0 is a tap, 1 and 2 the first pair, 3 and 4 the second pair, 5 the
    // last tap.
    ASSERT_EQ(notes.size(), 6u);
    // Tile 0 in lane 0; the first pair next to it (lane 1, and 3 two apart in the same row);
    // the second pair next to the first pair's last lane (3 + 1 = lane 0, partner lane 2);
    // the tap after a pair next to the last lane again.
    std::vector<int> lanes;
    for (NoteSimple* n : notes)
        lanes.push_back(n->Column());
    EXPECT_EQ(lanes, (std::vector<int>{0, 1, 3, 0, 2, 3}));
    EXPECT_FLOAT_EQ(notes[1]->GetBottomPosition(), notes[2]->GetBottomPosition());
    EXPECT_FLOAT_EQ(notes[3]->GetBottomPosition(), notes[4]->GetBottomPosition());
    // The pairs start 0.5 seconds apart, which is one standard tile height: 0.5 * 4.8 / 0.5 = 4.8.
    EXPECT_FLOAT_EQ(notes[3]->GetBottomPosition() - notes[1]->GetBottomPosition(), 4.8f);

    // OnPress() is called directly, without a touch, so only the order in which tiles become
    // pressable is tested. A row opens when the row before it is finished, and a pair counts as
    // finished only after both partners are pressed.
    notes[0]->OnPress(nullptr, std::nullopt);
    EXPECT_TRUE(gp()->CanTouchNote(notes[1]));
    EXPECT_TRUE(gp()->CanTouchNote(notes[2]));
    EXPECT_FALSE(gp()->CanTouchNote(notes[3]));
    notes[2]->OnPress(nullptr, std::nullopt);
    EXPECT_TRUE(gp()->CanTouchNote(notes[1])) << "the partner stays pressable";
    EXPECT_FALSE(gp()->CanTouchNote(notes[3]));
    notes[1]->OnPress(nullptr, std::nullopt);
    EXPECT_TRUE(gp()->CanTouchNote(notes[3]));
    EXPECT_TRUE(gp()->CanTouchNote(notes[4]));
    EXPECT_FALSE(gp()->CanTouchNote(notes[5]));
}

TEST_F(PlayLoopTest, OnlyTheLowestPressableTileTakesAPress) {
    Make();
    Load(Chart(0.5f, playtest::Taps(5)));
    StartRun();
    FreezeScroll();
    NoteSimple* second = gp()->ActiveNotes()[1];
    PlaceBottom(Lowest(), Bottom() + 4.0f);
    // The tap lands inside the second tile, one unit above its bottom, while the first tile is
    // still unpressed. Its position is read after PlaceBottom(), so the tap follows wherever the
    // tile is by then.
    Tap(1, {second->transform().position().x, second->GetBottomPosition() + 1.0f, 0.0f});
    EXPECT_FALSE(second->GetFinish());
    EXPECT_EQ(player->Stage(), GameStage::Playing) << "a tap on a higher tile is not a wrong tap";
}

TEST_F(PlayLoopTest, TheMissLineIsHalfATileBelowTheBottomEdge) {
    Make();
    Load(Chart(0.5f, playtest::Taps(5)));
    StartRun();
    FreezeScroll();
    NoteSimple* lowest = Lowest();
    // A standard tile is 4.8 high, so lowering its bottom by 2.4 puts its middle, the miss line,
    // on the bottom edge.
    PlaceBottom(lowest, Bottom() - 2.4f);
    // Nudge until the miss line sits exactly on the bottom edge.
    for (int i = 0; i < 8 && lowest->GetTopHeightForPass() < Bottom(); ++i)
        gp()->PoolContainer()->localPosition.y =
            std::nextafter(gp()->PoolContainer()->localPosition.y, 100.0f);
    ASSERT_GE(lowest->GetTopHeightForPass(), Bottom());
    player->Step(3);
    EXPECT_EQ(player->Stage(), GameStage::Playing);
    // Just 0.01 below the limit is enough to end the run on the next step, so the two placements
    // pin the line from both sides.
    PlaceBottom(lowest, Bottom() - 2.41f);
    player->Step();
    EXPECT_EQ(player->Stage(), GameStage::GameOver);
    EXPECT_EQ(player->Reason(), GameOverReason::Missed);
    EXPECT_EQ(SoundManager::Instance()->LastSoundPlayed(), SoundManager::ERROR_PIANO);
    // Stage and reason change at once, but the game over event comes only after the ending has
    // played. Code that waits for the event must keep stepping.
    EXPECT_EQ(player->GameOverEvents(), 0) << "the ending blinks the tile first";
    player->StepSeconds(1.0);
    EXPECT_EQ(player->GameOverEvents(), 1);
    EXPECT_TRUE(GlimmersetGamePlay::IsEndGame);
    EXPECT_TRUE(lowest->IsViewShown());
    EXPECT_NEAR(lowest->GetBottomPosition(), Bottom() + 3.84f, 1e-3f) << "the missed tile is brought back up";
}

TEST_F(PlayLoopTest, AWrongTapIsOnlyAtTheHeightOfTheLowestPressableTile) {
    struct Case {
        const char* what;
        float aboveTileBottom;
        bool ends;
    };
    // The band that counts runs from the tile's bottom to its top, both ends included: with a
    // height of 4.8, offsets 0.0 and 4.8 end the run, while -0.01 and 5.0 are ignored.
    const Case cases[] = {
        {"at the tile's bottom", 0.0f, true}, {"inside the tile's height", 2.0f, true},
        {"at the tile's top", 4.8f, true},    {"0.01 below its bottom", -0.01f, false},
        {"above its top", 5.0f, false},
    };
    for (const Case& c : cases) {
        Make();
        Load(Chart(0.5f, playtest::Taps(5)));
        StartRun();
        FreezeScroll();
        NoteSimple* lowest = Lowest();
        PlaceBottom(lowest, Bottom() + 4.0f);
        const float y = lowest->GetBottomPosition() + c.aboveTileBottom;
        // A lane with no tile at that height: only the lowest tile's row is tested.
        int otherLane = -1;
        // Looks for a lane where the tap hits nothing, so that it tests the wrong tap rule and not
        // a press. The lowest tile's own lane is excluded outright, and the margin of 0.1 keeps
        // the tap away from the edges of other tiles, which matters at offset 4.8 where the next
        // tile begins.
        for (int lane = 0; lane < 4 && otherLane < 0; ++lane) {
            bool overTile = lane == lowest->Column();
            for (NoteSimple* n : gp()->ActiveNotes()) {
                overTile = overTile || (n->Column() == lane && y >= n->GetBottomPosition() - 0.1f &&
                                        y <= n->GetTopPosition() + 0.1f);
            }
            if (!overTile)
                otherLane = lane;
        }
        ASSERT_GE(otherLane, 0) << c.what;
        Tap(1, {LaneX(otherLane), y, 0.0f});
        EXPECT_EQ(player->Stage() == GameStage::GameOver, c.ends) << c.what;
        // Only a wrong tap has an ending to play out. It names the lowest pressable tile as the
        // one that was missed and brings it to the same height as a missed tile, 3.84 above the
        // bottom edge.
        if (c.ends) {
            EXPECT_EQ(player->Reason(), GameOverReason::WrongTap) << c.what;
            EXPECT_EQ(gp()->NotePressWrong(), lowest) << c.what;
            player->StepSeconds(1.5);
            EXPECT_EQ(player->GameOverEvents(), 1) << c.what;
            EXPECT_NEAR(lowest->GetBottomPosition(), Bottom() + 3.84f, 1e-3f) << c.what;
        }
        player.reset();
    }
}

TEST_F(PlayLoopTest, AWrongTapShowsTheMissedTileInTheTappedLaneThenRemovesIt) {
    Make();
    Load(Chart(0.5f, playtest::Taps(5)));
    StartRun();
    FreezeScroll();
    NoteSimple* lowest = Lowest();
    PlaceBottom(lowest, Bottom() + 4.0f);
    int lane = -1;
    // The tap comes at Bottom() + 5.0, so a lane is taken only if none of its tiles starts at or
    // below Bottom() + 6.5. That leaves 1.5 units clear above the finger.
    for (int l = 0; l < 4 && lane < 0; ++l) {
        bool clear = l != lowest->Column();
        for (NoteSimple* n : gp()->ActiveNotes())
            clear = clear && !(n->Column() == l && n->GetBottomPosition() <= Bottom() + 6.5f);
        if (clear)
            lane = l;
    }
    ASSERT_GE(lane, 0);
    // The finger is 0.5 beside the lane's centre and 1.0 above the tile's bottom. The copy is
    // expected at the lane centre and the tile's bottom, which shows that it snaps to the grid
    // instead of following the finger.
    Down(1, {LaneX(lane) + 0.5f, lowest->GetBottomPosition() + 1.0f, 0.0f});
    ASSERT_EQ(player->Reason(), GameOverReason::WrongTap);
    engine::Transform* copy = gp()->PoolContainer()->Find("NoteNormal_Wrong");
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->position().x, LaneX(lane));
    EXPECT_FLOAT_EQ(copy->position().y, lowest->GetBottomPosition());
    // The copy lasts only as long as the ending: by the time the game over event has been sent, it
    // is gone from the container.
    player->StepSeconds(1.5);
    EXPECT_EQ(gp()->PoolContainer()->Find("NoteNormal_Wrong"), nullptr);
    EXPECT_EQ(player->GameOverEvents(), 1);
}

TEST_F(PlayLoopTest, TwoFingersPressADualPairInOneFrame) {
    engine::Random::SetSourceForTesting([] { return 0u; });
    Make();
    Load(Chart(0.5f, {{1.0f, 1.5f, true}, {1.5f, 2.0f}, {2.0f, 2.5f}}));
    StartRun();
    FreezeScroll();
    NoteSimple* a = gp()->ActiveNotes()[0];
    NoteSimple* b = gp()->ActiveNotes()[1];
    ASSERT_EQ(a->Data().subType, static_cast<int>(TileType::Dual));
    PlaceBottom(a, Bottom() + 4.0f);
    const float y = Bottom() + 5.0f;
    // Both touches are queued before the single Step(), so they begin in the same frame. A step
    // between them would test two presses in turn instead. Touch() takes screen positions, hence
    // the conversion from world positions.
    player->Touch(1, player->WorldToScreen({a->transform().position().x, y, 0.0f}),
                  engine::TouchPhase::Began);
    player->Touch(2, player->WorldToScreen({b->transform().position().x, y, 0.0f}),
                  engine::TouchPhase::Began);
    player->Step();
    EXPECT_TRUE(a->GetFinish());
    EXPECT_TRUE(b->GetFinish());
    // Two perfect presses at 3 points each.
    EXPECT_EQ(player->Score(), 6);
    EXPECT_EQ(player->NumPerfectTiles(), 2);
}

TEST_F(PlayLoopTest, AtHighSpeedTheTouchReachesATileBelowTheFinger) {
    Make();
    Load(Chart(0.5f, playtest::Taps(5)));
    StartRun();
    NoteSimple* lowest = Lowest();
    SpeedGameController::CurrentRunSpeed = 0.0f;
    PlaceBottom(lowest, Bottom() + 3.0f);
    // The finger is at Bottom() + 3 + 4.8 + 4.7 = 12.5 above the edge, which is the height of the
    // second tile (7.8 to 12.6). It still hits nothing as a point, because neighbouring taps do
    // not share a lane, and it is too high to count as a wrong tap on the lowest tile.
    const engine::Vector3 above{lowest->transform().position().x, lowest->GetTopPosition() + 4.7f, 0.0f};
    Tap(1, above);
    EXPECT_FALSE(lowest->GetFinish()) << "below speed 10 the cast is a point";
    EXPECT_EQ(player->Stage(), GameStage::Playing);
    // The speed is raised only for this one touch and set back to zero afterwards. The same finger
    // position now reaches down 4.7 units to the tile's top.
    SpeedGameController::CurrentRunSpeed = 35.0f;
    Down(1, above);
    SpeedGameController::CurrentRunSpeed = 0.0f;
    EXPECT_TRUE(lowest->GetFinish());
}

TEST_F(PlayLoopTest, StarsComeAtTheThirdsOfTheTileCount) {
    struct Case {
        int tiles;
        std::vector<int> starsAfterEachPress;
    };
    // Windows from N: ceil(N / 3), 2 (N / 3), N, 4 (N / 3), ...; a star is tested only in the
    // next window, so an empty window stops the stars (N = 1, 2, 4, 5, and 8 after two).
    // Thirty tiles: windows at 10, 20 and 30 pressed tiles.
    std::vector<int> thirty;
    // Integer division gives the step: presses 1 to 9 give 0, 10 to 19 give 1, 20 to 29 give 2,
    // and press 30 gives 3.
    for (int press = 1; press <= 30; ++press)
        thirty.push_back(press / 10);
    const Case cases[] = {
        {1, {0}},
        {2, {0, 0}},
        {3, {1, 2, 3}},
        {4, {0, 0, 0, 0}},
        {5, {0, 0, 0, 0, 0}},
        {6, {0, 1, 1, 2, 2, 3}},
        {7, {0, 0, 1, 2, 2, 2, 3}},
        {8, {0, 0, 1, 2, 2, 2, 2, 2}},  // windows 3, 4, 8, 8: the third is empty
        {30, thirty},
    };
    // Seven tiles as an example: the bounds are ceil(7 / 3) = 3, 2 * 2 = 4, 7 and 4 * 2 = 8, so
    // the stars come at presses 3, 4 and 7. With four tiles the first two bounds are both 2, the
    // window between them is empty, and no star comes at all.
    for (const Case& c : cases) {
        Make({.endAfterThirdStar = false});
        Load(Chart(0.5f, playtest::Taps(c.tiles)));
        StartRun();
        std::vector<int> stars;
        // The count is read after each press, because the final number alone would not show at
        // which press a star came.
        for (int i = 0; i < c.tiles; ++i) {
            PressLowestPerfect();
            stars.push_back(player->Stars());
        }
        EXPECT_EQ(stars, c.starsAfterEachPress) << c.tiles << " tiles";
        EXPECT_EQ(GameManager::Instance()->Song_CurrentStar, c.starsAfterEachPress.back());
        EXPECT_EQ(player->Score(), 3 * c.tiles);
        player.reset();
    }
}

TEST_F(PlayLoopTest, AutoPlayPlaysAWholeChartToThreeStars) {
    Make({.autoPlay = true});
    // Mixes the kinds of tile in one chart. The 14 entries make 15 tiles: 6 taps, 1 hold, 2 for
    // the dual entry, 1 for the entry with the last flag set, and 5 taps from 8.0 seconds on.
    std::vector<Ev> events = playtest::Taps(6);
    events.push_back({4.0f, 5.5f});  // hold
    events.push_back({6.0f, 6.5f, true});
    events.push_back({7.0f, 7.5f, false, true});
    for (const Ev& e : playtest::Taps(5, 8.0f))
        events.push_back(e);
    Load(Chart(0.5f, events));
    StartRun();
    ASSERT_TRUE(player->StepUntilGameOver(60 * 60));
    EXPECT_EQ(player->Stars(), 3);
    EXPECT_EQ(player->NumTileConsumed(), player->CountListTileData());
    EXPECT_EQ(player->CountListTileData(), 15);
    EXPECT_EQ(player->Reason(), GameOverReason::Ended);
    EXPECT_EQ(player->Score(), 0) << "presses by the game score nothing";
    // Refused on both counts: the score is 0 and there are already three stars.
    EXPECT_FALSE(gp()->CanContinue());
}

TEST_F(PlayLoopTest, CanContinueNeedsPointsAndAtMostTwoStars) {
    Make();
    Load(Chart(0.5f, playtest::Taps(9)));
    EXPECT_FALSE(gp()->CanContinue()) << "score 0";
    // Score and stars are set by hand to test each condition alone. The score stays at 5 for the
    // last check, so only the third star can turn the answer to false.
    GameManager::Instance()->Song_CurrentScore = 5;
    EXPECT_TRUE(gp()->CanContinue());
    gp()->CurrentNumStar = 3;
    EXPECT_FALSE(gp()->CanContinue());
}

TEST_F(PlayLoopTest, AContinueResumesAtTheFirstPressableTileRealignedToTheJudgementLine) {
    Make();
    Load(Chart(0.5f, playtest::Taps(8)));
    StartRun();
    // One press gives the run a score and starts the song. After that nobody presses, so the
    // second tile, with start time 1.5, is the one that gets missed.
    PressLowestPerfect();
    ASSERT_TRUE(SoundManager::Instance()->IsPlayingSong());
    ASSERT_TRUE(player->StepUntilGameOver(60 * 10));
    ASSERT_EQ(player->Reason(), GameOverReason::Missed);
    EXPECT_FALSE(SoundManager::Instance()->IsPlayingSong());
    NoteSimple* missed = Lowest();
    gp()->ContinueGame();
    EXPECT_EQ(gp()->NumContinue, 2);
    // The tile is moved well away from 3.84 on purpose; otherwise the realignment checked below
    // could not be told from a tile that had simply stayed where it was.
    PlaceBottom(missed, Bottom() + 6.5f);  // tiles stand still until the next tap
    player->Step(10);
    EXPECT_FLOAT_EQ(missed->GetBottomPosition(), Bottom() + 6.5f);

    Down(3, {0.0f, 9.0f, 0.0f});  // hits no tile
    EXPECT_EQ(player->Stage(), GameStage::Playing);
    // Tiles and song are brought back together: the tile returns to its height above the edge and
    // the song jumps to the tile's start time. The tolerance covers one frame of scrolling, 9.6 /
    // 60 = 0.16.
    EXPECT_NEAR(missed->GetBottomPosition(), Bottom() + 3.84f, 0.2f);
    EXPECT_NEAR(SoundManager::Instance()->GetCurrentSongTime(), missed->Data().startTime, 0.05f);
    EXPECT_TRUE(SoundManager::Instance()->IsPlayingSong());
    EXPECT_FALSE(missed->GetFinish());
}

TEST_F(PlayLoopTest, ATapOnATileAfterAContinueResumesAndPressesItInTheSameFrame) {
    Make();
    Load(Chart(0.5f, playtest::Taps(8)));
    StartRun();
    PressLowestPerfect();
    ASSERT_TRUE(player->StepUntilGameOver(60 * 10));
    NoteSimple* missed = Lowest();
    gp()->ContinueGame();
    player->Step();
    // One touch does two things here: it resumes the run and presses the tile under it. The tap is
    // aimed at the tile's position before the realignment. The count of 2 is the press before the
    // miss plus this one.
    Down(3, {missed->transform().position().x, missed->GetBottomPosition() + 1.0f, 0.0f});
    EXPECT_EQ(player->Stage(), GameStage::Playing);
    EXPECT_TRUE(missed->GetFinish());
    EXPECT_EQ(player->NumTileConsumed(), 2);
    EXPECT_NEAR(SoundManager::Instance()->GetCurrentSongTime(), missed->Data().startTime, 0.05f);
}

TEST_F(PlayLoopTest, AnAppPauseShorterThanATenthLeavesTheSongPlaying) {
    struct Case {
        double pauseSeconds;
        bool backToPlaying;
    };
    // The values on both sides of 0.1 seconds bracket the limit; 0.1 itself is left out.
    const Case cases[] = {{0.05, true}, {0.09, true}, {0.11, false}, {0.5, false}};
    for (const Case& c : cases) {
        Make();
        Load(Chart(0.5f, playtest::Taps(8)));
        StartRun();
        PressLowestPerfect();
        SoundManager* sound = SoundManager::Instance();
        ASSERT_TRUE(sound->IsPlayingSong());
        engine::Engine::SendApplicationPause(true);
        EXPECT_EQ(player->Stage(), GameStage::Continue);
        EXPECT_FALSE(sound->IsPlayingSong());
        // Moves the clock without stepping a frame, so the length of the pause is the only thing
        // that differs between the cases.
        runtime.clock().Advance(c.pauseSeconds);
        engine::Engine::SendApplicationPause(false);
        EXPECT_EQ(player->Stage() == GameStage::Playing, c.backToPlaying) << c.pauseSeconds;
        EXPECT_EQ(sound->IsPlayingSong(), c.backToPlaying) << c.pauseSeconds;
        // A longer pause behaves like a continue: nothing moves or plays until a tap, and that tap
        // realigns the tiles and sets the song to the next tile's start time.
        if (!c.backToPlaying) {
            NoteSimple* next = Lowest();
            const float before = next->GetBottomPosition();
            player->Step(120);
            EXPECT_FLOAT_EQ(next->GetBottomPosition(), before) << "tiles wait for the next tap";
            Down(3, {0.0f, 9.0f, 0.0f});
            EXPECT_EQ(player->Stage(), GameStage::Playing);
            EXPECT_TRUE(sound->IsPlayingSong());
            EXPECT_NEAR(sound->GetCurrentSongTime(), next->Data().startTime, 0.05f);
            EXPECT_NEAR(next->GetBottomPosition(), Bottom() + 3.84f, 0.2f);
            Up(3, {0.0f, 9.0f, 0.0f});  // touches outlive the player: lift it for the next case
        }
        player.reset();
    }
}

TEST_F(PlayLoopTest, TheTutorialSongIsMarkedCompletedThreeSecondsAfterItsLastTile) {
    GameManager::IsPlayingTutorialSong = true;
    ProfileManager* profile = ProfileManager::Instance();
    // The starting state is the reverse of what is expected at the end, so each of the later
    // checks needs a real change.
    profile->SetIsTutorialSongPlaying(true);
    profile->SetIsTutorialSongCompleted(false);
    Make({.autoPlay = true, .endAfterThirdStar = false});
    Load(Chart(0.5f, playtest::Taps(2)));
    StartRun();
    for (int i = 0; i < 60 * 10 && player->NumTileConsumed() < 2; ++i)
        player->Step();
    ASSERT_EQ(player->NumTileConsumed(), 2);
    // 2.9 seconds is just before the delay ends, and the 0.2 after it brings the total to 3.1, so
    // the change is pinned to that short interval.
    player->StepSeconds(2.9);
    EXPECT_TRUE(GameManager::IsPlayingTutorialSong);
    EXPECT_FALSE(profile->IsTutorialSongCompleted());
    player->StepSeconds(0.2);
    EXPECT_FALSE(GameManager::IsPlayingTutorialSong);
    EXPECT_FALSE(profile->IsTutorialSongPlaying());
    EXPECT_TRUE(profile->IsTutorialSongCompleted());
}

TEST_F(PlayLoopTest, DelayedActionsDieWithTheController) {
    GameManager::IsPlayingTutorialSong = true;
    Make({.autoPlay = true, .endAfterThirdStar = false});
    Load(Chart(0.5f, playtest::Taps(2)));
    StartRun();
    for (int i = 0; i < 60 * 10 && player->NumTileConsumed() < 2; ++i)
        player->Step();
    ASSERT_EQ(player->NumTileConsumed(), 2);
    // Fetched before the destruction, so that the check below asks about the same object that went
    // down with the controller.
    SpeedGameController* speed = player->Speed();
    engine::DestroyImmediate(gp()->gameObject());  // the controller, the speed controller and the loader
    EXPECT_TRUE(speed->IsDestroyed());
    // Four seconds is longer than the three second delay, so an action still pending would have
    // run by now and cleared the tutorial flag.
    player->StepSeconds(4.0);
    EXPECT_TRUE(GameManager::IsPlayingTutorialSong);
    EXPECT_FALSE(ProfileManager::Instance()->IsTutorialSongCompleted());
}

TEST_F(PlayLoopTest, ATinyDurationNoteIsPlayedWithFinitePositionsOrRejected) {
    struct Case {
        float durationNote;
        bool accepted;
    } cases[] = {
        {1e-38f, false},  // 4.8 / DurationNote overflows: infinite speed, NaN positions
        {1e-30f, true},
        {0.5f, true},
    };
    // The largest float is about 3.4e38. 4.8 / 1e-38 would be 4.8e38, which overflows, while 4.8 /
    // 1e-30 = 4.8e30 still leaves room to multiply by the chart's start times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.durationNote);
        // Reset at the top of the loop, because the rejected case leaves the body early through
        // continue and would skip a reset at the end.
        player.reset();
        Make({.autoPlay = true});
        ASSERT_EQ(player->LoadChart(Chart(c.durationNote, playtest::Taps(30))), c.accepted);
        if (!c.accepted)
            continue;
        StartRun();
        player->Step(10);
        EXPECT_TRUE(std::isfinite(SpeedGameController::CurrentRunSpeed));
        for (NoteSimple* note : gp()->ActiveNotes()) {
            EXPECT_TRUE(std::isfinite(note->GetBottomPosition())) << note->Data().startTime;
            EXPECT_TRUE(std::isfinite(note->GetTopPosition())) << note->Data().startTime;
        }
    }
}

TEST_F(PlayLoopTest, ALockedStartTileDoesNotStartTheRun) {
    Make();
    Load(Chart(0.5f, playtest::Taps(3)));
    player->StartTile()->SetLocked(true);
    player->TapStart();
    player->Step(2);
    EXPECT_EQ(player->Stage(), GameStage::Initialized);
    EXPECT_TRUE(player->StartTile()->gameObject()->activeSelf());
    // Starting the same run after unlocking shows that the lock alone held it back, and that the
    // refused tap did no lasting harm.
    player->StartTile()->SetLocked(false);
    StartRun();
}

}  // namespace

namespace {

TEST_F(PlayFixture, TheEndlessSwitchSkipsToThreeStarsAndScoresThreePerTile) {
    Make({.endAfterThirdStar = false});
    Load(Chart(0.5f, playtest::Taps(9)));
    // The switch needs no run: it credits the whole chart at once, 9 tiles at 3 points each = 27.
    // The second call below must not credit them again.
    gp()->ChangeModeGame(1);
    EXPECT_EQ(player->Stars(), 3);
    EXPECT_EQ(player->NumTileConsumed(), 9);
    EXPECT_EQ(player->Score(), 27);
    EXPECT_EQ(GameManager::Instance()->Song_CurrentStar, 3);
    gp()->ChangeModeGame(2);
    EXPECT_EQ(player->Score(), 27);
    ASSERT_NE(gp()->CurrentLevelData(), nullptr);
}

}  // namespace

namespace {

/// What the play loop placed for one spawned tile: its lane, the rise from the tile spawned
/// before it, that tile's height, and the first- and last-of-list marks.
struct Spawned {
    TileData data;
    int lane = 0;
    float rise = 0.0f;
    float previousHeight = 0.0f;
    bool first = false;
    bool last = false;
    // The speed ratio can change during the step that spawns a tile. Both values are kept, since
    // the tile alone does not tell which one set its gap.
    float ratioBefore = 1.0f;
    float ratioAfter = 1.0f;
};

/// Records every tile the loop spawns, in spawn order, while a run is stepped.
class SpawnRecorder {
public:
    // Collects the tiles that Load() has already spawned, so it must be built after loading and
    // before tiles leave the active list. The pointer is not owned: the recorder may not be
    // stepped once the player is gone.
    explicit SpawnRecorder(GlimmersetGamePlay* gp) : m_gp(gp) { Collect(1.0f); }
    void Step(HeadlessPlayer& player) {
        const float before = m_gp->GetSpeedRatio();
        player.Step();
        Collect(before);
    }
    const std::vector<Spawned>& Tiles() const { return m_tiles; }

private:
    void Collect(float ratioBefore) {
        const auto& notes = m_gp->ActiveNotes();
        // The number of new tiles is the loop's spawn count minus those already recorded. They sit
        // at the end of the active list, so tiles spawned outside Step(), as during StartRun(),
        // are picked up by the next call.
        const int fresh = m_gp->NumTileGenerated() - static_cast<int>(m_tiles.size());
        // Without this check a larger count would wrap the unsigned start index below. ASSERT_LE
        // returns from the function it stands in, which therefore has to return void.
        ASSERT_LE(fresh, static_cast<int>(notes.size()));
        for (size_t k = notes.size() - static_cast<size_t>(fresh); k < notes.size(); ++k) {
            Spawned s;
            s.data = notes[k]->Data();
            s.lane = notes[k]->Column();
            s.first = notes[k]->IsFirstNote();
            s.last = notes[k]->IsLastNote();
            // The first tile in the list has no neighbour to measure from, so its rise and
            // previous height stay 0.
            if (k > 0) {
                s.rise = notes[k]->GetBottomPosition() - notes[k - 1]->GetBottomPosition();
                s.previousHeight = notes[k - 1]->HeightInUnit();
            }
            s.ratioBefore = ratioBefore;
            s.ratioAfter = m_gp->GetSpeedRatio();
            m_tiles.push_back(s);
        }
    }
    GlimmersetGamePlay* m_gp;
    std::vector<Spawned> m_tiles;
};

TEST_F(PlayLoopTest, LanesAndDualPairsFollowThePlacementRuleUnderASeededSource) {
    // Taps at uneven gaps with duets mixed in, single and back to back.
    std::vector<Ev> events;
    float t = 1.0f;
    // Entries 2 and 3 are duets back to back, entry 5 is a duet by itself, and both patterns
    // recur. The gaps of 0.25 and 0.5 seconds give rises of 2.4 and 4.8.
    for (int i = 0; i < 90; ++i) {
        const bool duet = i % 7 == 2 || i % 7 == 3 || i % 11 == 5;
        events.push_back({t, t + 0.5f, duet});
        t += (i % 3 == 0) ? 0.25f : 0.5f;
    }
    for (uint32_t seed : {1u, 2024u, 99991u}) {
        std::mt19937 generator(seed);
        std::vector<uint32_t> draws;
        // Keeps each raw draw so that the rule can be replayed with the same numbers. The lambda
        // refers to variables of this loop pass, so the source has to be reset before they go out
        // of scope.
        engine::Random::SetSourceForTesting([&] {
            draws.push_back(static_cast<uint32_t>(generator()));
            return draws.back();
        });
        Make({.autoPlay = true, .endAfterThirdStar = false});
        Load(Chart(0.5f, events));
        SpawnRecorder recorder(gp());
        StartRun();
        const int total = player->CountListTileData();
        for (int i = 0; i < 60 * 120 && gp()->NumTileGenerated() < total; ++i)
            recorder.Step(*player);
        const std::vector<Spawned>& tiles = recorder.Tiles();
        ASSERT_EQ(static_cast<int>(tiles.size()), total) << seed;

        // Replay the recorded draws through the rule: a dual partner two lanes over in the
        // same row; next to a dual tile one lane either way; otherwise a random lane, redrawn
        // forward by 1 or 2 when it repeats the last lane.
        size_t next = 0;
        // Feeds the recorded draws back in order. The replay must therefore draw in the same order
        // and as often as the play loop did; one draw too many or too few shifts the later ones.
        // Past the end it returns 0.
        engine::Random::SetSourceForTesting([&] { return next < draws.size() ? draws[next++] : 0u; });
        const int dual = static_cast<int>(TileType::Dual);
        int lastLane = 0;
        // Starting at -1 lets tile 1 already count as a partner, since 1 - (-1) = 2.
        int lastPartner = -1;
        std::map<std::string, int> paths;
        EXPECT_EQ(tiles[0].lane, 0);
        for (int n = 1; n < total; ++n) {
            const Spawned& s = tiles[static_cast<size_t>(n)];
            const TileData& prev = tiles[static_cast<size_t>(n - 1)].data;
            int lane = 0;
            float rise = (s.data.startTime - prev.startTime) * 4.8f / 0.5f;
            if (rise <= 0.0f)
                rise = s.previousHeight;
            // The distance to the last partner splits duets that follow each other. Entries 2 and
            // 3 are tiles 2 to 5: tile 3 is a partner, tile 4 is only 1 after it and opens a new
            // pair, and tile 5 is 2 after it and so a partner again.
            if (prev.subType == dual && s.data.subType == dual && n - lastPartner >= 2) {
                lastPartner = n;
                lane = (lastLane + 2) % 4;
                rise = 0.0f;
                ++paths["partner"];
            } else if (prev.subType == dual || s.data.subType == dual) {
                // A step of 3 is one lane back, modulo 4: from lane 0 it leads to lane 3.
                const int k = engine::Random::Range(0, 2) == 0 ? 1 : 3;
                lane = (lastLane + k) % 4;
                ++paths[k == 1 ? "next to a dual, +1" : "next to a dual, +3"];
            } else {
                lane = engine::Random::Range(0, 4);
                if (lane == lastLane) {
                    const int r = engine::Random::Range(1, 3);
                    ++paths[r == 1 ? "redrawn +1" : "redrawn +2"];
                    // Here the lane equals the last one, so this is where the modulo below takes
                    // effect: lane 3 with a step of 1, or lane 2 with a step of 2, lands on lane
                    // 0.
                    if (lastLane + r >= 4)
                        ++paths["redrawn past lane 3"];
                    lane = (lane + r) % 4;
                } else {
                    ++paths["fresh lane"];
                }
            }
            EXPECT_EQ(s.lane, lane) << "seed " << seed << ", tile " << n;
            EXPECT_NEAR(s.rise, rise, 1e-3f) << "seed " << seed << ", tile " << n;
            lastLane = lane;
        }
        EXPECT_EQ(next, draws.size()) << "seed " << seed << ": every draw is accounted for";
        // A rule that was never exercised would pass unnoticed, so each seed has to reach each of
        // these paths. Looking up a path that was not taken yields 0.
        for (const char* path : {"partner", "next to a dual, +1", "next to a dual, +3", "redrawn +1",
                                 "redrawn +2", "redrawn past lane 3", "fresh lane"})
            EXPECT_GT(paths[path], 0) << "seed " << seed << " never took the path: " << path;
        engine::Random::ResetSourceForTesting();
        player.reset();
    }
}

TEST_F(PlayLoopTest, EveryBattlePassMarksItsFirstAndLastTileAndStartsItsOwnGapHigher) {
    battle.online = true;
    Make({.autoPlay = true});
    const int n = 6;
    Load(Chart(0.5f, playtest::Taps(n)));
    SpawnRecorder recorder(gp());
    gp()->StartGame(-1.0f);
    for (int i = 0; i < 60 * 60 && gp()->NumTileGenerated() < 8 * n; ++i)
        recorder.Step(*player);
    const std::vector<Spawned>& tiles = recorder.Tiles();
    ASSERT_GE(tiles.size(), static_cast<size_t>(8 * n));
    bool sawFasterPass = false;
    for (size_t k = 0; k < tiles.size(); ++k) {
        const Spawned& s = tiles[k];
        // The chart repeats every six tiles, so tile 6 is entry 0 of the second pass and tile 11
        // its last entry.
        const size_t entry = k % n;
        EXPECT_EQ(s.first, entry == 0) << k;
        EXPECT_EQ(s.last, entry == n - 1) << k;
        EXPECT_FLOAT_EQ(s.data.startTime, 1.0f + 0.5f * static_cast<float>(entry)) << k;
        if (k == 0 || entry != 0)
            continue;
        // The first tile of a later pass: the start time goes back, so the gap is the last
        // tile's height, plus two standard tiles scaled by the speed ratio.
        const float before = 19.2f * s.ratioBefore + s.previousHeight;
        const float after = 19.2f * s.ratioAfter + s.previousHeight;
        EXPECT_TRUE(std::fabs(s.rise - before) < 1e-3f || std::fabs(s.rise - after) < 1e-3f)
            << "tile " << k << " rose " << s.rise << ", ratio " << s.ratioBefore;
        sawFasterPass = sawFasterPass || s.ratioBefore > 1.1f;
    }
    // Without a pass above ratio 1.1 the scaling would go untested, as a constant gap would match
    // too.
    EXPECT_TRUE(sawFasterPass) << "the later passes run faster, so their gaps grow";
}

TEST_F(PlayLoopTest, AWrongTapCountsOnlyTheLowestPressableTileWhateverItsHeight) {
    Make();
    std::vector<Ev> events = playtest::Taps(2);
    events.push_back({2.0f, 4.0f});  // a hold of four standard tiles, 19.2 high
    events.push_back({4.0f, 4.5f});
    Load(Chart(0.5f, events));
    StartRun();
    FreezeScroll();
    const auto& notes = gp()->ActiveNotes();
    // Pointers are taken now, so the names keep meaning the same tiles whatever happens to the
    // list as tiles are pressed.
    NoteSimple* first = notes[0];
    NoteSimple* second = notes[1];
    NoteSimple* hold = notes[2];
    ASSERT_FLOAT_EQ(hold->HeightInUnit(), 19.2f);
    PlaceBottom(first, Bottom() + 1.0f);
    Tap(1, {first->transform().position().x, Bottom() + 4.0f, 0.0f});
    ASSERT_TRUE(first->GetFinish());

    // At the pressed tile's height, below the next one: not a wrong tap.
    const float atFirst = first->GetBottomPosition() + 2.0f;
    // Makes sure the tap is in the band of the pressed tile only. If it reached into the second
    // tile's band, it would rightly be a wrong tap and the check would prove nothing.
    ASSERT_LT(atFirst, second->GetBottomPosition());
    const int laneAtFirst = FreeLaneAt(atFirst);
    ASSERT_GE(laneAtFirst, 0);
    Tap(1, {LaneX(laneAtFirst), atFirst, 0.0f});
    EXPECT_EQ(player->Stage(), GameStage::Playing);

    // Press the second tile; the hold is now the lowest pressable tile, and a tap high up
    // its length, in a lane of its own, is wrong.
    Tap(1, {second->transform().position().x, second->GetBottomPosition() + 1.0f, 0.0f});
    ASSERT_TRUE(second->GetFinish());
    PlaceBottom(hold, Bottom() + 1.0f);
    // 15 units up is far beyond a standard tile's 4.8 but still inside the hold's 19.2, so the run
    // ends only if the band uses the tile's own height.
    const float highOnHold = hold->GetBottomPosition() + 15.0f;
    const int laneAtHold = FreeLaneAt(highOnHold);
    ASSERT_GE(laneAtHold, 0);
    Tap(1, {LaneX(laneAtHold), highOnHold, 0.0f});
    EXPECT_EQ(player->Stage(), GameStage::GameOver);
    EXPECT_EQ(player->Reason(), GameOverReason::WrongTap);
    EXPECT_EQ(gp()->NotePressWrong(), hold);
}

}  // namespace

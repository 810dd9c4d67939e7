/*
 * Checks how presses on tiles turn into points, first through the bare scoring function and then
 * through a headless player that loads a chart, starts a run and receives taps. Points for a press
 * depend on the finger's height above the screen's bottom edge, while a hold adds points for its
 * length in seconds once its fill completes. The hold tests share a helper that scrolls the hold
 * to a pressable height before the finger goes down. The last tests load charts without playing
 * them and compare drawn height, score and spacing.
 */
#include <cmath>
#include <initializer_list>

#include "tests/gameplay/PlayTestSupport.h"

namespace {

using playtest::Chart;
using playtest::Ev;
using playtest::EventCounter;
using playtest::PlayFixture;

TEST(PressScore, FollowsTheHeightBandsAboveTheBottomEdge) {
    const float b = -9.6f;
    // The lower edge of the three-point band: 4.8 times the perfect position is 3.84, so a is
    // -5.76 here. The band is one tile high, up to 8.64, and two points go on for another half
    // tile, up to 11.04. Both upper edges belong to the band below them.
    const float a = b + GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y * GlimmersetGamePlay::PERFECT_POSITION_TILE;
    const float h = GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y;
    struct Case {
        const char* what;
        float posY;
        int points;
    };
    // nextafter gives the neighbouring float, so these cases pin each edge to a single float step.
    const Case cases[] = {
        {"at the bottom edge", b, 2},
        {"just below the band", std::nextafter(a, b), 2},
        {"3.84 above the bottom", a, 3},
        {"inside the band", a + 2.0f, 3},
        {"8.64 above the bottom", a + h, 3},
        {"8.65 above the bottom", b + 8.65f, 2},
        {"11.04 above the bottom", a + 1.5f * h, 2},
        {"just above 11.04", std::nextafter(a + 1.5f * h, 100.0f), 1},
        {"top of the screen", 9.6f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlimmersetGamePlay::ScoreForPress(c.posY, b), c.points) << c.what;
}

// Adding an offset to the bottom rounds differently for each bottom, so the edge heights arrive
// slightly off, yet 3.84 must still give 3 and 3.83 must give 2. A fixed slack such as 0.001 would
// pass here but fail the one-step cases in the test above.
TEST(PressScore, TheBandEdgesHoldWhereverTheBottomEdgeIs) {
    // Heights written as the bottom plus a decimal offset, as a screen of any size gives them.
    struct Case {
        float above;
        int points;
    };
    const Case cases[] = {
        {0.0f, 2}, {3.83f, 2}, {3.84f, 3}, {6.0f, 3}, {8.64f, 3}, {8.65f, 2}, {11.04f, 2}, {11.05f, 1},
    };
    for (float bottom : {-9.6f, -12.0f, -11.7f, -8.0f, -5.0f, 0.0f, -16.0f}) {
        for (const Case& c : cases) {
            EXPECT_EQ(GlimmersetGamePlay::ScoreForPress(bottom + c.above, bottom), c.points)
                << c.above << " above a bottom at " << bottom;
        }
    }
}

class TileTest : public PlayFixture {};

TEST_F(TileTest, APerfectPressScoresThreeCountsThePerfectAndASecondPressDoesNothing) {
    Make();
    Load(Chart(0.5f, playtest::Taps(5)));
    StartRun();
    EventCounter scored("TQ_OnIncreaseScore");
    EventCounter pressed("TQ_IngamePressNote");
    NoteSimple* first = Lowest();
    PressLowestPerfect();
    EXPECT_TRUE(first->GetFinish());
    EXPECT_FALSE(first->IsClickable());
    EXPECT_TRUE(first->IsActivedShown());
    EXPECT_EQ(player->Score(), 3);
    EXPECT_EQ(player->NumPerfectTiles(), 1);
    EXPECT_EQ(player->NumTileConsumed(), 1);
    EXPECT_EQ(scored.count, 1);
    EXPECT_EQ(scored.lastInt, 3);
    EXPECT_EQ(pressed.count, 1);
    EXPECT_EQ(pressed.lastInt, first->Column());
    FreezeScroll();
    // 5.0 above the bottom is inside the perfect band, so a second press that was accepted would
    // raise the score to 6.
    first->OnPress(nullptr, engine::Vector3{0.0f, Bottom() + 5.0f, 0.0f});
    EXPECT_EQ(player->Score(), 3);
    EXPECT_EQ(pressed.count, 1);
}

TEST_F(TileTest, APressScoresByTheFingersHeightNotTheTiles) {
    struct Case {
        float tileBottom;  // above the screen's bottom edge
        float finger;      // above the screen's bottom edge, inside the tile
        int points;
    };
    // With 4.8 high tiles, a tile at 5.0 reaches up to 9.8. A finger at 9.5 is above 8.64 and gets
    // 2, although most of the tile is in the band.
    const Case cases[] = {
        {1.0f, 3.0f, 2},                    // tile and finger below the band
        {1.0f, 5.0f, 3},                    // the tile reaches into the band from below
        {3.0f, 4.0f, 3},  {5.0f, 9.5f, 2},  // the tile sits in the band, the finger above it
        {7.0f, 11.5f, 1},
    };
    for (const Case& c : cases) {
        Make();
        Load(Chart(0.5f, playtest::Taps(5)));
        StartRun();
        // Scrolling stops before the tile is placed, so tile and finger keep the heights the case
        // gives.
        FreezeScroll();
        NoteSimple* first = Lowest();
        PlaceBottom(first, Bottom() + c.tileBottom);
        Tap(1, {first->transform().position().x, Bottom() + c.finger, 0.0f});
        ASSERT_TRUE(first->GetFinish()) << c.tileBottom << " / " << c.finger;
        EXPECT_EQ(player->Score(), c.points) << c.tileBottom << " / " << c.finger;
        EXPECT_EQ(player->NumPerfectTiles(), c.points == 3 ? 1 : 0) << c.tileBottom << " / " << c.finger;
        player.reset();
    }
}

TEST_F(TileTest, AGamePressWithoutPositionCountsTheTileWithoutPoints) {
    Make();
    Load(Chart(0.5f, playtest::Taps(5)));
    StartRun();
    EventCounter scored("TQ_OnIncreaseScore");
    // With no position there is no height to score: the tile counts as consumed, but no score
    // event goes out.
    Lowest()->OnPress(nullptr, std::nullopt);
    EXPECT_EQ(player->NumTileConsumed(), 1);
    EXPECT_EQ(player->Score(), 0);
    EXPECT_EQ(scored.count, 0);
}

class HoldTest : public PlayFixture {
protected:
    // One hold of two seconds (four standard tiles, 19.2 units), then taps.
    void SetUpHold() {
        Make();
        std::vector<Ev> events{{1.0f, 3.0f}};
        for (const Ev& e : playtest::Taps(4, 3.5f))
            events.push_back(e);
        Load(Chart(0.5f, events));
        StartRun();
        hold = dynamic_cast<NoteMulti*>(Lowest());
        ASSERT_NE(hold, nullptr);
        ASSERT_FLOAT_EQ(hold->HeightInUnit(), 19.2f);
        // Scrolls until the hold's bottom is at most 4.5 above the screen's edge. The press point
        // one unit higher then lies in the perfect band and earns 3 points. The step limit ends
        // the loop if the scroll stalls.
        for (int i = 0; i < 2000 && hold->GetBottomPosition() > Bottom() + 4.5f; ++i)
            player->Step();
        pressAt = {hold->transform().position().x, hold->GetBottomPosition() + 1.0f, 0.0f};
    }
    NoteMulti* hold = nullptr;
    engine::Vector3 pressAt;
};

TEST_F(HoldTest, TheFillGrowsWithTheScrollAndCompletesOnceAtPointNineBelowTheTop) {
    SetUpHold();
    EventCounter holdEvents("TQ_HoldNote");
    EventCounter exits("TQ_ExitNoteHold");
    Down(2, pressAt);
    ASSERT_TRUE(hold->GetFinish());
    EXPECT_EQ(holdEvents.count, 1);
    EXPECT_EQ(player->Score(), 3);
    EXPECT_TRUE(hold->IsHeadShown());
    const float start = hold->FillHeight();
    EXPECT_NEAR(start, 3.0f, 0.2f);  // finger 1 above the bottom, plus 2
    player->Step(10);                // the finger stays down
    // The fill grows as fast as the tiles scroll: at 9.6 units a second, ten steps add 1.6 units.
    EXPECT_NEAR(hold->FillHeight() - start, 10 * SpeedGameController::CurrentRunSpeed / 60.0f, 0.05f);
    EXPECT_FALSE(hold->IsMoveCompleted());
    for (int i = 0; i < 500 && !hold->IsMoveCompleted(); ++i)
        player->Step();
    ASSERT_TRUE(hold->IsMoveCompleted());
    // The fill stops at 19.2 - 0.9 = 18.3, so the player need not hold to the very top.
    EXPECT_FLOAT_EQ(hold->FillHeight(), hold->HeightInUnit() - 0.9f);
    EXPECT_EQ(player->Score(), 3 + 4);  // 2 s of hold scores 4
    EXPECT_EQ(exits.count, 1);
    player->Step(30);  // still holding
    // The exit was posted on completion, so lifting the finger afterwards must add neither points
    // nor a second exit.
    Up(2, pressAt);
    EXPECT_EQ(player->Score(), 7);
    EXPECT_EQ(exits.count, 1);
}

TEST_F(HoldTest, AnEarlyReleaseKeepsOnlyThePressPointsAndPostsTheExitOnce) {
    SetUpHold();
    EventCounter exits("TQ_ExitNoteHold");
    Down(2, pressAt);
    player->Step(5);
    Up(2, pressAt);
    EXPECT_EQ(exits.count, 1);
    EXPECT_FALSE(hold->IsMoveCompleted());
    // The press alone finishes the tile. Letting go early loses the hold's points and freezes the
    // fill, but does not end the run.
    EXPECT_TRUE(hold->GetFinish());
    const float partial = hold->FillHeight();
    player->Step(60);
    EXPECT_EQ(player->Score(), 3);
    EXPECT_EQ(exits.count, 1);
    EXPECT_FLOAT_EQ(hold->FillHeight(), partial);
    EXPECT_EQ(player->Stage(), GameStage::Playing);
}

// Five seconds are ten tiles, or 48 units, drawn as 6 * 4.8 = 28.8. The score still comes from the
// time: 2 * 5 = 10.
TEST_F(PlayFixture, ALongHoldIsDrawnSixTilesHighButScoresItsFullLength) {
    Make();
    std::vector<Ev> events{{1.0f, 6.0f}, {6.5f, 7.0f}};
    Load(Chart(0.5f, events));
    auto* hold = dynamic_cast<NoteMulti*>(Lowest());
    ASSERT_NE(hold, nullptr);
    EXPECT_FLOAT_EQ(hold->HeightInUnit(), 28.8f);
    EXPECT_FLOAT_EQ(hold->Collider()->size.y, 28.8f);
    EXPECT_EQ(hold->Data().score, 10);
}

TEST(HoldHeight, AHoldIsDrawnAtMostSixStandardTilesTallAndTheNextTileKeepsItsTime) {
    struct Case {
        float durationNote;
        float span;  // seconds
        float drawn;
        int score;
    };
    const Case cases[] = {
        {0.5f, 2.9f, 27.84f, 6},                          // 5.8 tiles: drawn in full
        {0.5f, 3.0f, 28.8f, 6},                           // exactly six
        {0.5f, 4.0f, 28.8f, 8},  {0.3f, 1.5f, 24.0f, 3},  // 5 tiles of 0.3 s
        {0.3f, 1.8f, 28.8f, 4},                           // six tiles of 0.3 s
        {0.3f, 3.0f, 28.8f, 6},                           // ten tiles of 0.3 s
    };
    for (const Case& c : cases) {
        testsupport::HeadlessRuntime runtime;
        HeadlessPlayer player(runtime.clock(), {});
        const float next = 1.0f + c.span;
        ASSERT_TRUE(player.LoadChart(Chart(c.durationNote, {{1.0f, next}, {next, next + c.durationNote}})));
        const auto& notes = player.GamePlay()->ActiveNotes();
        ASSERT_EQ(notes.size(), 2u);
        auto* hold = dynamic_cast<NoteMulti*>(notes[0]);
        ASSERT_NE(hold, nullptr) << c.span;
        EXPECT_NEAR(hold->HeightInUnit(), c.drawn, 1e-4f) << c.durationNote << " / " << c.span;
        EXPECT_NEAR(hold->Collider()->size.y, c.drawn, 1e-4f) << c.durationNote << " / " << c.span;
        EXPECT_EQ(hold->Data().score, c.score) << c.durationNote << " / " << c.span;
        EXPECT_FLOAT_EQ(hold->Data().duration, c.span) << "the tile keeps its time length";
        // The following tile stays where its start time puts it, not on top of the drawn hold.
        EXPECT_NEAR(notes[1]->GetBottomPosition() - hold->GetBottomPosition(), c.span * 4.8f / c.durationNote,
                    1e-3f)
            << c.durationNote << " / " << c.span;
    }
}

TEST(HoldScore, RoundsTwiceTheDurationHalfToEven) {
    struct Case {
        float duration;
        int score;
    };
    // Doubled, these are 2.5, 3.5, 4.0 and 1.6. The two ties go to the even neighbour, 2 and 4,
    // where rounding half up would turn 2.5 into 3.
    const Case cases[] = {{1.25f, 2}, {1.75f, 4}, {2.0f, 4}, {0.8f, 2}};
    for (const Case& c : cases) {
        testsupport::HeadlessRuntime runtime;
        HeadlessPlayer player(runtime.clock(), {});
        ASSERT_TRUE(player.LoadChart(Chart(0.5f, {{1.0f, 1.0f + c.duration}, {4.0f, 4.5f}})));
        const auto& tiles = player.GamePlay()->ListTilesData;
        // Tiles longer than 0.65 s load as type 7, which holds for all four cases.
        ASSERT_EQ(tiles[0].type, c.duration > 0.65f ? 7 : 1);
        EXPECT_EQ(tiles[0].score, c.score) << c.duration;
        EXPECT_EQ(tiles[1].score, 1);
    }
}

}  // namespace

/*
 * Drives the speed controller through a play controller that has tile data but nothing on screen.
 * Load puts a stage of a given length into Playing, Consume reports a running total of tiles, and
 * stepping the 1/60 s clock lets delays and ramps run. Consumed tiles earn stars, and stars set
 * the target speed and pitch. LastNoteCompleted then starts a delayed ramp, towards the star
 * target in single play or by a fixed factor in a battle. Tile counts and run speed are static, so
 * Load sets them again for each stage.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"
#include "framework/VelourinEventID.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/UIMainGameController.h"
#include "platform/runtime/GameObject.h"
#include "profile/GameManager.h"
#include "tests/support/FakeBattle.h"
#include "tests/support/Headless.h"

namespace {

// A play controller with a tile list but no tiles on screen, so only the speed controller
// acts while the stage is Playing. Its HUD has only the completed effect and no play
// controller of its own, so stars show nothing and close no run; a battle pass's completion
// shows the effect.
class SpeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlimmersetGamePlay::SECOND_PER_TILE = 0.5f;
        auto chart = std::make_shared<SongMusicDataModel>();
        chart->DurationNote = 0.5f;
        chart->TilePerSecond = 2.0f;
        GameManager::Instance()->CurrentSongMusicData = chart;
        auto* object = engine::GameObject::Create("GamePlay");
        gp = object->AddComponent<GlimmersetGamePlay>();
        speed = object->AddComponent<SpeedGameController>(gp);
        gp->SetSceneReferences(speed, nullptr, nullptr, nullptr);
        hud = engine::GameObject::Create("HUD")->AddComponent<UIMainGameController>();
        hud->m_vfxCompletedSong = engine::GameObject::Create("VfxCompletedSong");
        hud->m_vfxCompletedSong->SetActive(false);
        gp->SetSceneControllers(nullptr, hud);
    }
    bool EffectShown() const { return hud->m_vfxCompletedSong->activeSelf(); }
    // Declared ahead of the service that refers to it and of the runtime, so both are destroyed
    // while the battle object still exists.
    testsupport::FakeBattle battle;
    services::ScopedService<services::IBattle> battleService{battle};

    // Reset turns the tile count into star thresholds and caps speedNotesStar in place, so a test
    // fills in its scene speeds before this call. Reset also puts the run speed back to base, so a
    // test that wants another speed sets it afterwards.
    void Load(int tiles) {
        gp->ListTilesData.assign(static_cast<size_t>(tiles), TileData{});
        GlimmersetGamePlay::CountListTileData = tiles;
        GlimmersetGamePlay::NumTileConsumed = 0;
        gp->CurrentNumStar = 0;
        GameManager::Instance()->Song_CurrentStar = 0;
        speed->Reset();
        gp->CurrentGameStage = GameStage::Playing;
    }
    // `total` replaces the count instead of adding to it, so a test can jump straight to a
    // threshold.
    void Consume(int total) {
        GlimmersetGamePlay::NumTileConsumed = total;
        EventDispatcher::Instance()->PostEvent(VelourinEventID::TQ_OnIncreaseScore, EventParam(3));
    }

    testsupport::HeadlessRuntime runtime{1.0f / 60.0f};
    GlimmersetGamePlay* gp = nullptr;
    SpeedGameController* speed = nullptr;
    UIMainGameController* hud = nullptr;
};

// A standard tile is 4.8 units high, so 4.8 / 0.5 s gives 9.6, and the limit is ten times that.
// With 30 tiles the thresholds step by 10 up to 40, then go to 60 and 90; no run here reaches the
// last one.
TEST_F(SpeedTest, TheBaseSpeedMovesOneStandardTilePerDurationNote) {
    speed->speedNotesStar.fill(FLT_MAX);
    Load(30);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 9.6f);
    EXPECT_FLOAT_EQ(speed->maxRunSpeed, 96.0f);
    EXPECT_EQ(speed->starRecords, (std::array<int, 7>{10, 20, 30, 40, 60, 90, 3000000}));
    EXPECT_FLOAT_EQ(speed->GetSpeedRatio(), 1.0f);
}

TEST_F(SpeedTest, SceneSpeedsAreCappedByThePitchTableAndNeverFall) {
    // Entry 0 stays at 5 and the six caps apply to entries 1 to 6. 100 is cut to 9.6. 8 is lower
    // than the 11 before it and becomes its own cap, 11.52, not 11.
    speed->speedNotesStar = {5.0f, 100.0f, 9.0f, 11.0f, 8.0f, 50.0f, 14.0f};
    Load(30);
    // base 9.6: caps 9.6, 9.6, 11.52, 11.52, 12.96, 14.4
    const std::array<float, 7> expected{5.0f, 9.6f, 9.6f, 11.0f, 11.52f, 12.96f, 14.0f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(speed->speedNotesStar[i], expected[i]) << i;
}

TEST_F(SpeedTest, EachStarSetsItsTargetsAndTheRampWaitsForTheSongsCompletion) {
    speed->speedNotesStar.fill(FLT_MAX);
    Load(30);
    struct Case {
        int consumed;
        int stars;
        float targetSpeed;
        float targetPitch;
    };
    // The targets are base speed times pitch, for example 9.6 * 1.2 = 11.52 at three stars. 15
    // lies between two thresholds and must change nothing.
    const Case cases[] = {
        {9, 0, 10.0f, 1.0f},  // constructor targets until the first star
        {10, 1, 9.6f, 1.0f},   {15, 1, 9.6f, 1.0f},    {20, 2, 9.6f, 1.0f},  {30, 3, 11.52f, 1.2f},
        {40, 4, 11.52f, 1.2f}, {60, 5, 12.96f, 1.35f}, {90, 6, 14.4f, 1.5f},
    };
    for (const Case& c : cases) {
        Consume(c.consumed);
        EXPECT_EQ(gp->CurrentNumStar, c.stars) << c.consumed;
        EXPECT_FLOAT_EQ(speed->TargetSpeed(), c.targetSpeed) << c.consumed;
        EXPECT_FLOAT_EQ(speed->TargetPitch(), c.targetPitch) << c.consumed;
    }
    EXPECT_EQ(GameManager::Instance()->Song_CurrentStar, 6);
    runtime.Step(120);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 9.6f) << "no ramp before the completion";

    speed->LastNoteCompleted();
    // The ramp begins between 1.3 s and 1.5 s after the completion, and 0.6 s more is enough to
    // reach the six-star target.
    runtime.StepSeconds(1.3);
    EXPECT_FALSE(speed->isIncreasingSpeed);
    runtime.StepSeconds(0.2);
    EXPECT_TRUE(speed->isIncreasingSpeed);
    runtime.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 14.4f);
    EXPECT_FLOAT_EQ(speed->CurrentPitch(), 1.5f);
    EXPECT_NEAR(SoundManager::Instance()->CurrentPitch(), 1.5f, 1e-4f);
    EXPECT_FALSE(EffectShown()) << "single play shows no pass completion";
}

TEST_F(SpeedTest, WithoutSceneSpeedsTheCompletionFindsNoHigherTarget) {
    // speedNotesStar keeps the controller's own values here, so the first star gives no target
    // above 9.6 and no ramp may start.
    Load(30);
    Consume(10);
    speed->LastNoteCompleted();
    runtime.StepSeconds(2.0);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 9.6f);
    EXPECT_FALSE(speed->isIncreasingSpeed);
}

TEST_F(SpeedTest, EmptyFirstWindowsEarnNoStar) {
    for (int tiles : {1, 2, 4, 5}) {
        Load(tiles);
        // Passing through every count, not just the last, would reveal a star earned anywhere on
        // the way.
        for (int c = 1; c <= tiles; ++c)
            Consume(c);
        EXPECT_EQ(gp->CurrentNumStar, 0) << tiles;
    }
}

TEST_F(SpeedTest, EachBattlePassRaisesSpeedAndPitchByFifteenPercent) {
    battle.online = true;
    Load(30);
    SoundManager::Instance()->PlaySong(0.0f);
    struct Case {
        float speed;
        float pitch;
    };
    // The raises compound: 9.6 becomes 11.04, then 12.696.
    const Case passes[] = {{9.6f * 1.15f, 1.15f}, {9.6f * 1.15f * 1.15f, 1.15f * 1.15f}};
    for (const Case& c : passes) {
        hud->m_vfxCompletedSong->SetActive(true);  // the previous pass's effect
        speed->LastNoteCompleted();
        runtime.StepSeconds(1.4);
        EXPECT_FALSE(EffectShown()) << "the pass end hides the effect, then shows it anew";
        EXPECT_FALSE(SoundManager::Instance()->IsPlayingSong()) << "the pass end pauses the song";
        // The effect waits 0.3 s divided by the ratio of the previous ramp's start speed,
        // which is the base speed for both passes (a ratio of 1.15 would show it by 1.64 s).
        runtime.StepSeconds(0.25);
        EXPECT_FALSE(EffectShown());
        runtime.StepSeconds(0.05);
        EXPECT_TRUE(EffectShown());
        runtime.StepSeconds(0.3);
        EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, c.speed, 1e-4f);
        EXPECT_NEAR(speed->CurrentPitch(), c.pitch, 1e-4f);
        // The pass end paused the song. Without this restart the next round's check for a paused
        // song would prove nothing.
        SoundManager::Instance()->PlaySong(0.0f);
    }
    EXPECT_NEAR(speed->GetSpeedRatio(), 1.15f, 1e-4f) << "the new ramp's ratio follows";
}

TEST_F(SpeedTest, TheCapStopsTheRampAndTheStars) {
    battle.online = true;
    Load(30);
    // One pass would give 90 * 1.15 = 103.5, so the ramp must stop at 96. Ten tiles of 30 earn a
    // star at normal speed, which makes the zero below meaningful.
    SpeedGameController::CurrentRunSpeed = 90.0f;
    speed->LastNoteCompleted();
    runtime.StepSeconds(2.0);
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 96.0f);
    Consume(10);
    EXPECT_EQ(gp->CurrentNumStar, 0) << "no star at the cap";
}

TEST_F(SpeedTest, RampsRunOnlyWhileThePlayControllerIsPlaying) {
    battle.online = true;
    Load(30);
    gp->CurrentGameStage = GameStage::GameOver;
    speed->LastNoteCompleted();
    runtime.StepSeconds(2.0);
    // The request outlives the wait: the flag is set but the speed stays put until the stage is
    // Playing again.
    EXPECT_TRUE(speed->isIncreasingSpeed) << "requested, waiting for the run";
    EXPECT_FLOAT_EQ(SpeedGameController::CurrentRunSpeed, 9.6f);
    gp->CurrentGameStage = GameStage::Playing;
    runtime.StepSeconds(0.6);
    EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, 9.6f * 1.15f, 1e-4f);
}

}  // namespace

/*
 * Feeds song charts to the level loader through the SoundManager singleton and checks what reaches
 * the play controller, the GameManager singleton and the event bus. The fixture puts controller
 * and loader on one scene object and counts completion events, so a test sets the chart text
 * first, calls LoadLevel, then reads the results.
 */
#include <gtest/gtest.h>

#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"
#include "framework/VelourinEventID.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/LevelLoader.h"
#include "platform/runtime/GameObject.h"
#include "profile/GameManager.h"
#include "tests/support/Headless.h"

namespace {

class LevelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This is a static, so it is set to a known 0.5 for each test; an accepted chart
        // overwrites it and a refused one must leave it alone.
        GlimmersetGamePlay::SECOND_PER_TILE = 0.5f;
        auto* scene = engine::GameObject::Create("MainGame");
        controller = scene->AddComponent<GlimmersetGamePlay>();
        loader = scene->AddComponent<LevelLoader>(controller);
        EventDispatcher::Instance()->RegisterListener(VelourinEventID::TQ_LoadSongCompleted,
                                                      [this](const EventParam&) { ++completed; });
    }
    testsupport::HeadlessRuntime runtime;
    GlimmersetGamePlay* controller = nullptr;
    LevelLoader* loader = nullptr;
    int completed = 0;
};

TEST_F(LevelLoaderTest, LoadsTheSongChartIntoTheControllerAndPostsCompletion) {
    SoundManager::Instance()->SongDataString =
        R"({"SongName":"x","DurationNote":0.4,"eventList":[{"StartTime":1,"EndTime":1.4},)"
        R"({"StartTime":2,"EndTime":3,"IsDuet":true}]})";
    LevelDataModel level;
    level.songInfor.ID = 7;
    EXPECT_TRUE(loader->LoadLevel(level));
    EXPECT_EQ(loader->LevelData.songInfor.ID, 7);
    // The plain event gives one tile and the duet event two.
    ASSERT_EQ(controller->ListTilesData.size(), 3u);
    EXPECT_FLOAT_EQ(GlimmersetGamePlay::SECOND_PER_TILE, 0.4f);
    ASSERT_NE(GameManager::Instance()->CurrentSongMusicData, nullptr);
    EXPECT_FLOAT_EQ(GameManager::Instance()->CurrentSongMusicData->TilePerSecond, 1.0f / 0.4f);
    EXPECT_EQ(completed, 1);
}

TEST_F(LevelLoaderTest, ARejectedChartPostsNothingAndKeepsThePreviousState) {
    testsupport::LogCapture logs;
    // The event is well formed; the tile duration of 0 is what gets the chart refused, since the
    // rate is 1 / duration.
    SoundManager::Instance()->SongDataString = R"({"DurationNote":0,"eventList":[{"StartTime":1,"EndTime":2}]})";
    EXPECT_FALSE(loader->LoadLevel(LevelDataModel{}));
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(controller->ListTilesData.empty());
    EXPECT_FLOAT_EQ(GlimmersetGamePlay::SECOND_PER_TILE, 0.5f);
    EXPECT_EQ(GameManager::Instance()->CurrentSongMusicData, nullptr);
    EXPECT_TRUE(logs.Contains("[LevelLoader]", engine::LogLevel::Warning));
}

}  // namespace

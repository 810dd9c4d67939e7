/*
 * Tests the game configuration component: the frame rate it sets, what its creation changes, and
 * its debug record kept in a save file. Creating the component turns debug mode and logging off
 * while leaving other scene values alone. LoadCachedDebug then reads the stored record once debug
 * mode is on, and writes defaults when there is none or it cannot be read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Screen.h"
#include "platform/storage/SaveFileStore.h"
#include "tests/support/Headless.h"

namespace {

class GameConfigTest : public ::testing::Test {
protected:
    // Creating the component switches logging off for the process, so it has to be turned on again
    // for the tests that follow.
    void TearDown() override { engine::Log::SetEnabled(true); }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(GameConfigTest, FrameRateFollowsTheScreenAboveSixtyHertz) {
    struct Case {
        int refresh;
        int expected;
    };
    // The result is the larger of the refresh rate and 60: 90 Hz gives 90, and 50 Hz is lifted to
    // 60.
    for (Case c : {Case{120, 120}, Case{90, 90}, Case{60, 60}, Case{50, 60}}) {
        engine::Screen::SetRefreshRate(c.refresh);
        CVGameConfig* config = engine::GameObject::Create("cfg")->AddComponent<CVGameConfig>();
        config->FixFPSIssue();
        EXPECT_EQ(engine::Application::targetFrameRate(), c.expected) << c.refresh << " Hz";
        EXPECT_EQ(engine::Application::vSyncCount(), 0);
        // No frame is stepped in this loop, so the object is destroyed on the spot to keep one
        // pass's component from living into the next.
        engine::DestroyImmediate(config->gameObject());
    }
}

TEST_F(GameConfigTest, CreationForcesDebugModeOffKeepsSceneValuesAndTouchesNoDebugFile) {
    testsupport::LogCapture logs;
    CVGameConfigSceneData data;
    data.FirstSongID = 42;
    // Set to true on purpose: creation must override this one value, while FirstSongID and the
    // nested debug record come through unchanged.
    data.IsDebugMode = true;
    data.URLStorages = {"https://storage.example"};
    data.DebugConfig.IsAutoPlay = true;
    auto* config = engine::GameObject::Create("CVGameConfig")->AddComponent<CVGameConfig>(data);
    EXPECT_EQ(CVGameConfig::Instance(), config);
    EXPECT_FALSE(config->IsDebugMode);
    EXPECT_EQ(config->FirstSongID, 42);
    EXPECT_TRUE(config->DebugConfig.IsAutoPlay) << "the scene-set debug record stays";
    EXPECT_FALSE(config->IsSkipAds());
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NEVER_SLEEP);
    EXPECT_TRUE(logs.Contains("[CVFramework] Logger enable: False"));
    EXPECT_FALSE(
        engine::SaveFileStore::FileExists(GameDataFilePath::DEBUG_DATA, CVGameConfig::SaveSetting()));
}

TEST_F(GameConfigTest, DebugModeReadsAndWritesBackTheDebugFile) {
    auto* config = engine::GameObject::Create("CVGameConfig")->AddComponent<CVGameConfig>();
    // This must follow creation, which would reset the flag to false.
    config->IsDebugMode = true;
    config->LoadCachedDebug();  // no file yet: defaults written
    ASSERT_TRUE(engine::SaveFileStore::FileExists(GameDataFilePath::DEBUG_DATA, CVGameConfig::SaveSetting()));
    // Replaces the defaults just written, using the same key, path and setting as the component,
    // so the next load must pick up these two values.
    engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, R"({"IsAutoPlay":true,"CurrentCountry":"VN"})",
                                GameDataFilePath::DEBUG_DATA, CVGameConfig::SaveSetting());
    config->LoadCachedDebug();
    EXPECT_TRUE(config->DebugConfig.IsAutoPlay);
    EXPECT_EQ(config->DebugConfig.CurrentCountry, "VN");

    // The record in memory still has IsAutoPlay true from the previous load, so the false expected
    // below shows that it was replaced and not merely kept.
    engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, "not json", GameDataFilePath::DEBUG_DATA,
                                CVGameConfig::SaveSetting());
    config->LoadCachedDebug();
    EXPECT_FALSE(config->DebugConfig.IsAutoPlay) << "an unreadable file gives a fresh record";
    auto stored = engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, GameDataFilePath::DEBUG_DATA,
                                              CVGameConfig::SaveSetting());
    EXPECT_EQ(stored.status, engine::LoadStatus::Ok);
    // The unreadable text must also have been overwritten in the file, with the fresh record
    // stored as valid JSON.
    EXPECT_NE(stored.value.find("\"IsAutoPlay\":false"), std::string::npos);
}

}  // namespace

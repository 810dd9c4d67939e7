#include <gtest/gtest.h>

#include <string>

#include "app/scenes/BuildList.h"
#include "app/scenes/GameWiring.h"
#include "app/scenes/HeadlessDemo.h"
#include "app/settings/DeploymentSettings.h"
#include "framework/CVGameConfig.h"
#include "framework/SceneID.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "profile/UserDataModel.h"
#include "tests/support/Headless.h"

namespace {

int ActiveScene() {
    return engine::SceneManager::GetActiveScene().buildIndex;
}

class AppFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeploymentSettings settings;
        settings.GameConfig.DebugConfig.IsAutoPlay = true;
        WireGameHooks();
        RegisterBuildList(settings);
    }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(AppFlowTest, TheFirstSongPlaysFromTheStartSceneToItsResultAndTheSavedProfileKeepsIt) {
    // A player who already has a profile.
    ASSERT_TRUE(engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, R"({"Coin":77})", "user_data",
                                            CVGameConfig::SaveSetting()));
    engine::World::Get().SwapScene(SceneID::SplashScreen);
    engine::GameObject::Create("HeadlessDemo")->AddComponent<HeadlessDemo>();
    ASSERT_TRUE(runtime.StepUntil([] { return ActiveScene() == SceneID::MainGame; }, 600));
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm->CurrentSong, nullptr);
    EXPECT_EQ(gm->CurrentSong->ID, 1);
    ASSERT_TRUE(runtime.StepUntil([] { return ActiveScene() == SceneID::GameResult; }, 60 * 240))
        << "the song ends and its outcome is shown";
    EXPECT_EQ(gm->Song_CurrentStar, 3);
    runtime.StepSeconds(1.0);  // the result screen's save goes out
    engine::LoadResult saved =
        engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, "user_data", CVGameConfig::SaveSetting());
    ASSERT_EQ(saved.status, engine::LoadStatus::Ok);
    UserDataModel record;
    ASSERT_TRUE(engine::FromJsonText(saved.value, record));
    EXPECT_EQ(record.Coin, 77) << "the saved profile was loaded, not replaced by a fresh one";
    bool stored = false;
    for (const MuiscSongDataModel& song : record.ListMusicData)
        stored = stored || (song.SongID == 1 && song.HighStar == 3);
    EXPECT_TRUE(stored) << "song 1's three stars are in the saved record";
}

TEST_F(AppFlowTest, TheSongListStartsTheSongTapped) {
    GameManager::Instance()->InitializePiano();  // the catalogue, as the start scene loads it
    engine::World::Get().SwapScene(SceneID::MenuHome);
    runtime.Step();
    engine::Button* second = nullptr;
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        if (b->gameObject()->name() == "Song_2")
            second = b;
    }
    ASSERT_NE(second, nullptr);
    engine::Vector2 at = second->GetComponent<engine::RectTransform>()->ScreenRect().center();
    engine::Input::PushPointer(0, at, engine::PointerAction::Down);
    runtime.Step();
    engine::Input::PushPointer(0, at, engine::PointerAction::Up);
    ASSERT_TRUE(runtime.StepUntil([] { return ActiveScene() == SceneID::MainGame; }, 600));
    EXPECT_EQ(GameManager::Instance()->CurrentSong->ID, 2);
}

}  // namespace

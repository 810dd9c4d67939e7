/*
 * Tests two roles of GameManager: the stack of back-button actions that Escape works through, and
 * the ISongCatalogue service under which other code reaches it. BackButtonTest starts each test in
 * scene 3 with the manager initialised; the tests push actions, press Escape through the input
 * queue, step frames and read from ran what was run and in which order. The service test follows
 * one manager from its creation to the destruction of its game object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "framework/ISongCatalogue.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/support/Headless.h"

namespace {

class BackButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the swap below and the later load, which name the scenes by index; the
        // empty builders leave the scenes without content.
        engine::SceneManager::Register(3, "MainGame", [] {});
        engine::SceneManager::Register(4, "GameResult", [] {});
        engine::World::Get().SwapScene(3);
        gm = GameManager::Instance();
        gm->InitializeBasic();
        runtime.Step();
    }
    // The key is down for one frame and up for the next, so each call counts as a separate press.
    void PressBack() {
        engine::Input::PushKey(engine::KeyCode::Escape, true);
        runtime.Step();
        engine::Input::PushKey(engine::KeyCode::Escape, false);
        runtime.Step();
    }
    testsupport::HeadlessRuntime runtime;
    GameManager* gm = nullptr;
    std::vector<std::string> ran;
};

TEST_F(BackButtonTest, EscapeRunsTheNewestActionFirstOnePerPress) {
    gm->AddButtonBackAction([this] { ran.push_back("A"); });
    gm->AddButtonBackAction([this] { ran.push_back("B"); });
    PressBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"B"}));
    PressBack();
    // The first of these two presses runs A and empties the stack; the second finds nothing to
    // run.
    PressBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "A"}));
}

TEST_F(BackButtonTest, RemovalByPushOrTopAndEmptyActionsAreDropped) {
    // The returned handle allows removal from any depth, without the action being on top.
    auto a = gm->AddButtonBackAction([this] { ran.push_back("A"); });
    gm->AddButtonBackAction([this] { ran.push_back("B"); });
    gm->AddButtonBackAction(nullptr);
    gm->ExecuteButtonBackAction();  // the empty one goes without running
    EXPECT_TRUE(ran.empty());
    gm->RemoveButtonBackAction();  // top: B
    gm->RemoveButtonBackAction(a);
    EXPECT_EQ(gm->ButtonBackActionCount(), 0u);
    gm->ExecuteButtonBackAction();
    EXPECT_TRUE(ran.empty());
}

TEST_F(BackButtonTest, ASceneLoadClearsTheStack) {
    gm->AddButtonBackAction([this] { ran.push_back("leave game"); });
    engine::SceneManager::LoadScene(4);
    // The load takes effect during this frame, and the stack is checked only after it.
    runtime.Step();
    EXPECT_EQ(gm->ButtonBackActionCount(), 0u);
    PressBack();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(GameManager::Instance(), gm) << "the manager is kept across the load";
}

TEST(SongCatalogueService, TheGameManagerServesTheSoundCodeWhileItLives) {
    testsupport::HeadlessRuntime runtime;
    ASSERT_FALSE(services::IsInstalled<ISongCatalogue>()) << "no game manager of an earlier runtime is left";
    GameManager* gm = GameManager::Instance();
    ProfileManager::Instance()->Initialize();
    ISongCatalogue& catalogue = services::Get<ISongCatalogue>();
    ASSERT_EQ(&catalogue, gm);

    SongDataModel locked;
    locked.ID = 31;
    locked.Price = ItemPrice(PriceType::Ads, 1);
    // With a single song in the catalogue, the daily pick has just one candidate, so expecting 31
    // does not depend on chance.
    gm->ListSong.ListSong = {locked};
    ASSERT_NE(catalogue.FindSong(31), nullptr);
    EXPECT_EQ(catalogue.FindSong(32), nullptr);
    RemoteConfigDataModel remote;
    remote.MusicTimeLatency = 0.125f;
    gm->UpdateNewRemoteconfig(remote, false);
    EXPECT_FLOAT_EQ(catalogue.MusicTimeLatency(), 0.125f);

    EXPECT_EQ(catalogue.DailySongToPreview(), 31) << "no song played yet: the daily song";
    gm->UI_EnableSongDaily = false;
    EXPECT_EQ(catalogue.DailySongToPreview(), 0);
    gm->UI_EnableSongDaily = true;
    gm->CurrentSong = std::make_shared<SongDataModel>(locked);
    EXPECT_EQ(catalogue.DailySongToPreview(), 0) << "once a song has been played";

    engine::DestroyImmediate(gm->gameObject());
    EXPECT_FALSE(services::IsInstalled<ISongCatalogue>());
    // The service is fetched again because gm and catalogue refer to a destroyed object by now.
    // With nothing installed, Get still gives an object that can be called and that finds no song.
    EXPECT_EQ(services::Get<ISongCatalogue>().FindSong(31), nullptr);
}

}  // namespace

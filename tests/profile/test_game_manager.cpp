#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "profile/GameManager.h"
#include "tests/support/Headless.h"

namespace {

class BackButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::Register(3, "MainGame", [] {});
        engine::SceneManager::Register(4, "GameResult", [] {});
        engine::World::Get().SwapScene(3);
        gm = GameManager::Instance();
        gm->InitializeBasic();
        runtime.Step();
    }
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
    PressBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "A"}));
}

TEST_F(BackButtonTest, RemovalByPushOrTopAndEmptyActionsAreDropped) {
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
    runtime.Step();
    EXPECT_EQ(gm->ButtonBackActionCount(), 0u);
    PressBack();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(GameManager::Instance(), gm) << "the manager is kept across the load";
}

}  // namespace

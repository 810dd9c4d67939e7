#include <gtest/gtest.h>

#include <string>

#include "framework/CVEventID.h"
#include "framework/CVSceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/LoadingSceneController.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/templates/LoadingScene.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Graphic.h"
#include "tests/support/Headless.h"

namespace {

class LoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what the controller remembers between scenes; otherwise only the first test to
        // run would see the two-second wait.
        LoadingSceneController::ResetForTesting();
        engine::SceneManager::Register(SceneID::SplashScreen, "SplashScreen", [] {});
        engine::SceneManager::Register(SceneID::LoadingScene, "LoadingScene", [] { BuildLoadingScene(); });
        engine::SceneManager::Register(SceneID::MenuHome, "MenuHome", [] {});
        engine::SceneManager::Register(SceneID::MainGame, "MainGame", [] {});
        // Gives every test the same starting scene before the manager is fetched and the first
        // frame runs.
        engine::World::Get().SwapScene(SceneID::SplashScreen);
        scenes = CVSceneManager::Instance();
        runtime.Step();
    }
    int Active() const { return engine::SceneManager::GetActiveScene().buildIndex; }
    LoadingSceneController* Controller() { return engine::FindObjectOfType<LoadingSceneController>(); }
    // Steps until the active scene is `index`; returns the seconds of game time it took.
    double SecondsUntil(int index, double limit = 10.0) {
        double start = engine::Time::timeAsDouble();
        // The limit ends the loop when the scene never arrives. The function does not report that
        // case, so callers check Active() or bound the returned time themselves.
        while (Active() != index && engine::Time::timeAsDouble() - start < limit)
            runtime.Step();
        return engine::Time::timeAsDouble() - start;
    }
    testsupport::HeadlessRuntime runtime{0.05f};
    CVSceneManager* scenes = nullptr;
};

TEST_F(LoadingSceneTest, TheFirstLoadingWithASongThatLoadsAtOnceWaitsTwoSecondsThenActivates) {
    int actionRuns = 0;
    scenes->LoadScene(SceneID::MainGame, [&] {
        ++actionRuns;
        // Posting from inside the action means the controller must already be listening when it
        // runs the action, or the success would be lost and the scene would never change.
        EventDispatcher::Instance()->PostEvent(CVEventID::LoadSongSuccess);  // built-in: during the call
    });
    runtime.Step(2);  // the swap at the end of one frame, the controller's start in the next
    EXPECT_EQ(Active(), SceneID::LoadingScene);
    EXPECT_EQ(actionRuns, 1);
    double took = SecondsUntil(SceneID::MainGame);
    EXPECT_EQ(Active(), SceneID::MainGame);
    // The song is ready at once, so the wait measured here comes from the minimum time; the upper
    // bound leaves half a second for the activation itself.
    EXPECT_GE(took, 2.0);
    EXPECT_LT(took, 2.5);
    EXPECT_EQ(scenes->CurrentSceneSave(), SceneID::MainGame);

    // A later loading without action goes through as soon as the load reaches 0.9.
    scenes->LoadScene(SceneID::MenuHome, {}, true);
    runtime.Step();
    EXPECT_EQ(Active(), SceneID::LoadingScene);
    // Six frames at most, which shows that the two-second minimum is not applied a second time.
    EXPECT_LT(SecondsUntil(SceneID::MenuHome), 0.3);
    EXPECT_EQ(Active(), SceneID::MenuHome);
}

TEST_F(LoadingSceneTest, TheBarShowsTheDownloadWhileAnActionIsAwaited) {
    // The action posts no event, so the loading stays open and the bar can be watched.
    scenes->LoadScene(SceneID::MainGame, [] {});
    runtime.Step(2);
    auto* controller = Controller();
    ASSERT_NE(controller, nullptr);
    struct Case {
        float progress;
        const char* text;
    };
    // The percentage is cut, not rounded: 0.999 shows 99%, so 100% does not appear early. The last
    // case drops back to 0 to show that the bar follows the value down as well.
    for (Case c : {Case{0.4f, "40%"}, Case{0.999f, "99%"}, Case{0.0f, "0%"}}) {
        SoundManager::Instance()->CurrentDownloadProcess = c.progress;
        runtime.Step();
        EXPECT_FLOAT_EQ(controller->m_imgLoadingPercent->fillAmount, c.progress);
        EXPECT_EQ(controller->m_txtLoadingPercent->text, c.text);
    }
    // Well past the two-second minimum, so the missing success event is all that holds the scene
    // back.
    runtime.StepSeconds(5.0);
    EXPECT_EQ(Active(), SceneID::LoadingScene) << "no activation before the song load reports success";
}

TEST_F(LoadingSceneTest, AFailedLoadShowsThePanelAndReloadRunsTheActionAgain) {
    int runs = 0;
    scenes->LoadScene(SceneID::MainGame, [&] { ++runs; });
    runtime.Step(2);
    EventDispatcher::Instance()->PostEvent(CVEventID::LoadSongFailed);
    auto* controller = Controller();
    EXPECT_TRUE(controller->m_objLoadingFailed->activeSelf());
    EXPECT_FALSE(controller->m_objLoading->activeSelf());
    // Time alone must not carry a failed loading on to its target.
    runtime.StepSeconds(3.0);
    EXPECT_EQ(Active(), SceneID::LoadingScene);

    controller->OnButtonReload();
    runtime.Step(2);
    EXPECT_EQ(runs, 2);
    // The controller is looked up again, so the check does not depend on the pointer taken before
    // the reload.
    EXPECT_FALSE(Controller()->m_objLoadingFailed->activeSelf());
    EventDispatcher::Instance()->PostEvent(CVEventID::LoadSongSuccess);
    EXPECT_LT(SecondsUntil(SceneID::MainGame), 0.5) << "the two seconds were spent by the first loading";

    // Back from a failure goes home through the loading scene.
    scenes->LoadScene(SceneID::MainGame,
                      [] { EventDispatcher::Instance()->PostEvent(CVEventID::LoadSongFailed); });
    runtime.Step(2);
    EXPECT_TRUE(Controller()->m_objLoadingFailed->activeSelf());
    Controller()->OnButtonBack();
    runtime.Step();
    EXPECT_EQ(Active(), SceneID::LoadingScene);
    // The stored action must be gone, or the trip home would run the failed load again and wait
    // for its result.
    EXPECT_FALSE(scenes->LoadingAction());
    SecondsUntil(SceneID::MenuHome);
    EXPECT_EQ(Active(), SceneID::MenuHome);
    // The loading scene removed its listeners when it went: the post finds an empty entry and drops it.
    EventDispatcher::Instance()->PostEvent(CVEventID::LoadSongSuccess);
    EXPECT_FALSE(EventDispatcher::Instance()->HasEntry(CVEventID::LoadSongSuccess));
}

TEST_F(LoadingSceneTest, ADirectLoadSkipsTheLoadingSceneAndSceneNamesComeFromTheBuildList) {
    scenes->LoadScene(SceneID::MenuHome, {}, false);
    // One frame is enough for the direct swap, with no stop in the loading scene.
    runtime.Step();
    EXPECT_EQ(Active(), SceneID::MenuHome);
    EXPECT_EQ(CVSceneManager::GetSceneName(SceneID::MainGame), std::optional<std::string>("MainGame"));
    // No scene is registered under index 42, so the lookup gives an empty optional.
    EXPECT_EQ(CVSceneManager::GetSceneName(42), std::nullopt);
}

}  // namespace

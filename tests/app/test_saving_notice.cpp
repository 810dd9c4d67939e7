/*
 * Checks when the player is told that progress is not being saved: once per run, in the first
 * scene that stays long enough to be read and can open the popup. The fixture registers scenes
 * that each build a popup layer and creates one watcher that lives through the scene changes.
 * Tests enter a scene, call Offer by hand, then count the notification objects and the logged
 * warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/SavingDisabledNotice.h"
#include "framework/SceneID.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpNotification.h"
#include "framework/templates/PopupLayer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "tests/support/Headless.h"

namespace {

const std::string REASON = "Your saved progress could not be read, so progress is not saved this time.";

/// The scenes of a launch, each with a popup layer (as the game's scenes beyond the first
/// have), and the run's notice watcher.
class SavingNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFrameworkTemplates();
        for (int scene : {SceneID::SplashScreen, SceneID::LoadingScene, SceneID::MenuHome, SceneID::MainGame})
            engine::SceneManager::Register(scene, "scene" + std::to_string(scene), [] { BuildPopupLayer(); });
        Enter(SceneID::SplashScreen);
        // Created in the first scene but used after later scene loads, so the object has to
        // outlive the scene it was made in.
        notice = engine::GameObject::Create("SavingDisabledNotice")->AddComponent<SavingDisabledNotice>();
    }
    // Steps two frames after the load, so that Offer meets the new scene and its popup layer.
    void Enter(int scene) {
        engine::SceneManager::LoadScene(scene);
        runtime.Step(2);
    }
    // Searched afresh on each call, since popups go away with their scene and a kept pointer would
    // dangle.
    static std::vector<UIPopUpNotification*> ShownNotices() {
        return engine::FindObjectsOfType<UIPopUpNotification>();
    }

    testsupport::HeadlessRuntime runtime;
    SavingDisabledNotice* notice = nullptr;
};

TEST_F(SavingNoticeTest, TheFirstSceneThePlayerSeesShowsTheReasonOnceAndLogsIt) {
    testsupport::LogCapture log;
    for (int scene : {SceneID::SplashScreen, SceneID::LoadingScene}) {
        SCOPED_TRACE(scene);
        Enter(scene);
        notice->Offer(true, REASON);
        EXPECT_FALSE(notice->IsShown()) << "start-up and loading screens pass too quickly to read";
        EXPECT_TRUE(ShownNotices().empty());
    }
    Enter(SceneID::MenuHome);
    notice->Offer(true, REASON);
    ASSERT_TRUE(notice->IsShown());
    std::vector<UIPopUpNotification*> shown = ShownNotices();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_txtTitle->text, SavingDisabledNotice::TITLE);
    EXPECT_EQ(shown[0]->m_txtDescription->text, REASON);
    // The capture covers the whole test, so this also shows that the two earlier offers logged no
    // such warning.
    EXPECT_EQ(log.Count(REASON, engine::LogLevel::Warning), 1);

    // Later scenes of the run say nothing more.
    Enter(SceneID::MainGame);
    notice->Offer(true, REASON);
    EXPECT_TRUE(ShownNotices().empty());
    Enter(SceneID::MenuHome);
    notice->Offer(true, REASON);
    EXPECT_TRUE(ShownNotices().empty());
    EXPECT_EQ(log.Count(REASON, engine::LogLevel::Warning), 1);
}

TEST_F(SavingNoticeTest, NothingIsShownWhileSavingWorks) {
    Enter(SceneID::MenuHome);
    notice->Offer(false, "");
    EXPECT_FALSE(notice->IsShown());
    EXPECT_TRUE(ShownNotices().empty());
}

TEST_F(SavingNoticeTest, ASceneThatCannotOpenTheNoticeLeavesItToTheNext) {
    // Replaces the home scene with one whose popup layer has no notification prefab, so opening
    // the notice fails there.
    engine::SceneManager::Register(SceneID::MenuHome, "bare", [] {
        UIPopUpManager* popups = BuildPopupLayer();
        popups->m_prefBoardNotify.clear();
    });
    Enter(SceneID::MenuHome);
    testsupport::LogCapture log;
    notice->Offer(true, REASON);
    // The second offer in the same scene must not try or warn again; the failed attempt leaves
    // IsShown false, so the next scene gets its turn.
    notice->Offer(true, REASON);
    EXPECT_FALSE(notice->IsShown());
    EXPECT_EQ(log.Count("could not be opened", engine::LogLevel::Warning), 1) << "asked once per scene";
    Enter(SceneID::MainGame);
    notice->Offer(true, REASON);
    EXPECT_TRUE(notice->IsShown());
    ASSERT_EQ(ShownNotices().size(), 1u);
}

}  // namespace

/*
 * Registers the templates and then a builder function for each of five scenes, keyed by scene ID.
 * Nothing is built here: the builders are handed to the scene manager to be run later, so what
 * they need is captured in them.
 */
#include "app/scenes/BuildList.h"

#include "app/scenes/SplashScene.h"
#include "battle/BattleTemplates.h"
#include "framework/CVGameConfig.h"
#include "framework/SceneID.h"
#include "framework/templates/LoadingScene.h"
#include "framework/templates/PopupLayer.h"
#include "gameplay/TQ_ResultController.h"
#include "gameplay/UIPopUpContinue.h"
#include "gameplay/templates/MainGameScene.h"
#include "gameplay/templates/ResultScene.h"
#include "home/templates/HomeScene.h"
#include "home/templates/LeaderboardPopup.h"
#include "home/templates/UserHeader.h"
#include "monetization/MAXMRecFullScreen.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"

void RegisterBuildList(const DeploymentSettings& settings, engine::SdlRenderer* renderer) {
    RegisterFrameworkTemplates();
    RegisterLeaderboardTemplates();
    RegisterPlayPopupTemplates();
    RegisterMonetizationTemplates();
    PhotonPvP::RegisterBattleTemplates();
    // Copied so that the splash builder holds its own configuration and does not depend on the
    // settings reference after this call returns.
    CVGameConfigSceneData gameConfig = settings.GameConfig;
    engine::SceneManager::Register(SceneID::SplashScreen, "SplashScreen",
                                   [gameConfig] { BuildSplashScene(gameConfig); });
    engine::SceneManager::Register(SceneID::LoadingScene, "LoadingScene", [] { BuildLoadingScene(); });
    engine::SceneManager::Register(SceneID::MenuHome, "MenuHome", [] { BuildHomeScene(); });
    // Captured as a plain pointer, so the renderer must outlive any building of this scene.
    engine::SceneManager::Register(SceneID::MainGame, "MainGame",
                                   [renderer] { BuildMainGameScene(renderer); });
    engine::SceneManager::Register(SceneID::GameResult, "GameResult", [] {
        // The result scene comes first because the header is attached to its controller's
        // transform.
        ResultSceneObjects result = BuildResultScene();
        // The player header sits on the result screen too, over its top edge.
        BuildUserInformation(&result.controller->gameObject()->transform());
    });
}

#include "app/scenes/BuildList.h"

#include "framework/CVGameConfig.h"
#include "framework/SceneID.h"
#include "framework/templates/LoadingScene.h"
#include "framework/templates/PopupLayer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"

void RegisterBuildList(const DeploymentSettings& settings) {
    RegisterFrameworkTemplates();
    CVGameConfigSceneData gameConfig = settings.GameConfig;
    engine::SceneManager::Register(SceneID::SplashScreen, "SplashScreen", [gameConfig] {
        engine::GameObject::Create("CVGameConfig")->AddComponent<CVGameConfig>(gameConfig);
    });
    engine::SceneManager::Register(SceneID::LoadingScene, "LoadingScene", [] { BuildLoadingScene(); });
}

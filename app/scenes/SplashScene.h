#pragma once

#include "framework/CVGameConfig.h"

class GameInitializer;

/// Builds the first scene: the scene-set configuration, the title, the loading bar with its
/// percent text, and the start-up controller that runs at the scene's first frame; the first
/// time in a run, also the saving-disabled notice watcher that stays for the run.
GameInitializer* BuildSplashScene(const CVGameConfigSceneData& gameConfig);

#pragma once

#include "framework/CVGameConfig.h"

class GameInitializer;

/// Builds the first scene: the scene-set configuration, the title, the loading bar with its
/// percent text, and the start-up controller that runs at the scene's first frame.
GameInitializer* BuildSplashScene(const CVGameConfigSceneData& gameConfig);

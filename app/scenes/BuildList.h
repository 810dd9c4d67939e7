#pragma once

#include "app/settings/DeploymentSettings.h"

namespace engine {
class SdlRenderer;
}

/// Registers every scene of the game with the scene manager (the build list). Scenes that
/// draw world sprites install them on `renderer` (may be null: nothing is drawn).
void RegisterBuildList(const DeploymentSettings& settings, engine::SdlRenderer* renderer = nullptr);

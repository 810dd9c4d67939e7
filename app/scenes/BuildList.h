#pragma once

#include "app/settings/DeploymentSettings.h"

/// Registers every scene of the game with the scene manager (the build list).
void RegisterBuildList(const DeploymentSettings& settings);

#pragma once

class LoadingScreenManager;

/// Builds the default and ad-break screens (hidden) on a top canvas under the manager.
void BuildLoadingScreens(LoadingScreenManager& manager);

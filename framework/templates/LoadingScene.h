#pragma once

/// Builds the loading scene's objects: background, progress bar with percent, and the failure
/// panel with reload, back and cancel-download buttons, wired to a LoadingSceneController.
void BuildLoadingScene();

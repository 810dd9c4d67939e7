#pragma once

namespace engine {
class Camera;
class SdlRenderer;
class Transform;
}  // namespace engine

class GlimmersetGamePlay;
class LevelLoader;
class MainGameSceneManager;
class NoteStart;
class SpeedGameController;
class TileSkin;
class UIMainGameController;
class UIPopUpManager;

/// The play scene's main objects, for the app's wiring and for tests.
struct MainGameSceneObjects {
    engine::Camera* camera = nullptr;
    GlimmersetGamePlay* gamePlay = nullptr;
    SpeedGameController* speed = nullptr;
    LevelLoader* levelLoader = nullptr;
    NoteStart* startTile = nullptr;
    engine::Transform* tileContainer = nullptr;
    TileSkin* tileSkin = nullptr;
    MainGameSceneManager* sceneManager = nullptr;
    UIMainGameController* hud = nullptr;
    UIPopUpManager* popups = nullptr;
};

/// Half the play camera's view height: four lanes of 2.7 fill a 9:16 portrait screen.
inline constexpr float MAIN_GAME_CAMERA_SIZE = 9.6f;
/// Local height of the tile container: the first tile of a standard length starts at y = 0.
inline constexpr float MAIN_GAME_CONTAINER_Y = -17.4f;

/// Builds the play scene (build index 3): the orthographic camera over four lanes 2.7 apart
/// centred on x = 0, the background and lane lines, the play controller with its speed
/// controller, level loader, start tile and tile container (tiles dressed with sprites), the
/// scene manager, the HUD canvas and the popup layer. With a renderer, the world sprites are
/// installed as its world drawer.
MainGameSceneObjects BuildMainGameScene(engine::SdlRenderer* renderer = nullptr);

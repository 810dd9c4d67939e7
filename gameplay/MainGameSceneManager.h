#pragma once

#include <string>

#include "framework/EventDispatcher.h"
#include "framework/records/SongDataModel.h"
#include "platform/runtime/Component.h"
#include "profile/GameManager.h"

namespace engine {
class GameObject;
}

class GlimmersetGamePlay;
class LevelLoader;
class UIMainGameController;

/// The play scene's manager: loads the level at the scene's first frame, puts a player's
/// first play scene (or the tutorial song) into tutorial mode, routes the end of a run to the
/// tutorial's retry, the continue popup or the end, and closes the run (result scene, or the
/// battle's finish). A song whose tiles were all pressed without a third star closes the run.
/// Popups open from their template paths; when the tutorial popup cannot be opened, a miss in
/// tutorial mode is routed as any other miss. From its first frame until the first tile starts
/// the song, the back key leaves for home.
class MainGameSceneManager : public engine::Component {
public:
    /// Default template paths of the continue popup and the tutorial popup.
    static constexpr const char* CONTINUE_POPUP_PATH = "Prefabs/UI_PopUp_Continue";
    static constexpr const char* TUTORIAL_POPUP_PATH = "Prefabs/UI_PopUp_Tutorial";

    // Scene-set.
    GlimmersetGamePlay* m_gameController = nullptr;
    UIMainGameController* m_uiController = nullptr;
    LevelLoader* m_levelLoader = nullptr;
    std::string uiPopUpContinue = CONTINUE_POPUP_PATH;
    std::string uiPopUpTip = TUTORIAL_POPUP_PATH;

    /// Hands the song's level to the level loader; false when its chart is rejected.
    bool LoadLevel(const SongDataModel& song);
    /// On "TQ_GameOver": the end of a song completed without a third star, the tutorial retry,
    /// the end of the run, or the continue popup.
    void OnGameOver(const EventParam& sender);
    /// Opens the continue popup; ends the run when it cannot be opened.
    void CreatePopUpContinue();
    /// Closes the run: stops the song, logs its end and leaves for the result (or the battle's
    /// finish). A second call in the same scene does nothing.
    void EndGame();
    /// The back action until the song starts: home through the loading scene.
    void OnLevaveGame();

    /// Percent of the tiles pressed: consumed × 100 / count in single precision, rounded to
    /// the nearest integer with halves to even; 0 for an empty tile list.
    static int SongEndPercent(int tilesConsumed, int tileCount);

    bool IsGameEnded() const { return m_isGameEnded; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::GameObject* OpenTutorialPopup();

    ListenerToken m_gameOverListener;
    GameManager::BackActionId m_backAction = 0;
    bool m_isGameEnded = false;
};

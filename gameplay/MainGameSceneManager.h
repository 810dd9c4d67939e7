#pragma once

#include <functional>
#include <string>

#include "framework/EventDispatcher.h"
#include "gameplay/GamePlayHooks.h"
#include "platform/runtime/Component.h"
#include "profile/GameManager.h"
#include "framework/records/SongDataModel.h"

namespace engine {
class GameObject;
}

class GlimmersetGamePlay;
class LevelLoader;
class UIMainGameController;

/// The play scene's manager: loads the level at the scene's first frame, puts a player's
/// first play scene (or the tutorial song) into tutorial mode, routes the end of a run to the
/// tutorial's retry, the continue popup or the end, and closes the run (result scene, or the
/// battle's finish). From its first frame until the first tile starts the song, the back key
/// leaves for home.
class MainGameSceneManager : public engine::Component {
public:
    /// Calls into parts of the game built elsewhere (themes, tutorial and continue popups,
    /// analytics); each may be unset.
    struct SceneHooks {
        /// Theme controller: show and initialise the scene's themes.
        std::function<void(bool isFirstTime)> SetupThemes;
        /// Tutorial popup: set it up with the play controller (the hand on the start tile).
        std::function<void(engine::GameObject* popup, GlimmersetGamePlay* gamePlay)> SetupTutorialPopup;
        /// Tutorial popup: move to its second tip (after a miss in tutorial mode).
        std::function<void(engine::GameObject* popup)> NextTutorial;
        /// Continue popup: set it up with the play controller.
        std::function<void(engine::GameObject* popup, GlimmersetGamePlay* gamePlay)> SetupContinuePopup;
        /// Analytics: the song ended at `percent` of its tiles with `tilesConsumed` pressed.
        std::function<void(const SongDataModel* song, int percent, int tilesConsumed)> LogSongEnd;
        /// Base hooks of the play controller (haptics, themes, analytics); the scene adds the
        /// HUD's and its own on top.
        GamePlayHooks GamePlay;
    };
    static inline SceneHooks Hooks;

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
    /// On "TQ_GameOver": tutorial retry, the end of the run, or the continue popup.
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

#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/records/TileData.h"
#include "gameplay/GameOverReason.h"
#include "gameplay/GameStage.h"
#include "gameplay/LevelDataModel.h"
#include "gameplay/TouchCover.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/ObjectPool.h"
#include "platform/runtime/Routine.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class LevelLoader;
class MainGameSceneManager;
class NoteMulti;
class NoteSimple;
class NoteStart;
class SpeedGameController;
class UIMainGameController;

/// The play controller of the play scene. It owns the run: its stage, the tiles on screen,
/// the touch record of each finger and the run's counters. Once the level is loaded it spawns
/// twenty tiles; while playing it reads the touches, moves the tiles at the speed
/// controller's speed, ends the run on a miss or a wrong tap, and recycles tiles that left
/// the screen, spawning one new tile for each. Its process-wide counters outlive the scene:
/// the result screen reads them.
class GlimmersetGamePlay : public engine::Component {
public:
    static constexpr float DEFAULT_SIZE_TILE_X = 2.7f;
    static constexpr float DEFAULT_SIZE_TILE_Y = 4.8f;
    static constexpr float DEFAULT_SCALE_NOTE = 1.0f;
    static constexpr float SIZE_TAIL_X = 2.7f;
    static constexpr float PERFECT_POSITION_TILE = 0.8f;
    static constexpr int TILE_COLUMN = 4;
    static constexpr float OFFSET_POSITION = 2.7f;
    static constexpr std::string_view NOTE_NORMAL = "NoteNormal";
    static constexpr std::string_view NOTE_LONG = "NoteLong";
    static constexpr std::string_view NOTE_BIG = "NoteBig";
    static constexpr std::string_view START = "Start";
    static constexpr double TOLERANCE = 0.000001;
    /// Edges of the perfect band above the screen's bottom edge: 0.8 and 1.8 standard tiles.
    static constexpr float PERFECT_BAND_LOW = 3.84f;
    static constexpr float PERFECT_BAND_HIGH = 8.64f;
    /// Tiles spawned when a level is loaded.
    static constexpr int INITIAL_TILES = 20;

    /// Length of a standard tile for the run in seconds (the chart's DurationNote).
    static inline float SECOND_PER_TILE = 0.5f;
    static inline bool IsTutorialFirstGame = false;
    static inline bool IsEndGame = false;
    static inline int NumTileConsumed = 0;
    static inline int NumPerfectTiles = 0;
    static inline int CountListTileData = 0;
    static inline bool IsNotShowAdsFirstTime = false;

    /// The run's tiles, in play order.
    std::vector<TileData> ListTilesData;

    GameStage CurrentGameStage = GameStage::None;
    int CurrentNumStar = 0;
    int NumContinue = 1;
    float maxRectTouch = 4.8f;
    float startSpeedToOverlap = 10.0f;
    float maxSpeedOverlapRect = 35.0f;

    /// Scene references: the speed controller, the start tile, the object the tiles are
    /// spawned under, and the level loader.
    void SetSceneReferences(SpeedGameController* speedController, NoteStart* noteStart,
                            engine::Transform* poolContainer, LevelLoader* levelLoader);
    /// The scene manager (closes the run after the tutorial song) and the HUD (status bar,
    /// stars, completion sequence). Either may be null: a play field without a HUD shows
    /// nothing and closes no run by itself.
    void SetSceneControllers(MainGameSceneManager* sceneController, UIMainGameController* uiController);
    /// The scene manager while it lives, else null.
    MainGameSceneManager* SceneController() const {
        return m_sceneControllerAlive.IsAlive() ? m_sceneController : nullptr;
    }
    /// The start tile of the play field, or null.
    NoteStart* StartTile() const { return m_noteStart; }
    engine::ObjectPool& Pool() { return m_pool; }

    /// Points for a press at world height `posY` with the screen's bottom edge at `bottomY`:
    /// 3 from 0.8 to 1.8 standard tiles above the bottom (ends included), 2 below that band or
    /// up to half a tile above it, 1 higher up.
    static int ScoreForPress(float posY, float bottomY);

    // Run control.
    void PrepareNewGame();
    void ResetGame();
    void StartGame(float startTime);
    void PauseGame();
    bool CanContinue();
    void ContinueGame();
    void ProcessEndGame();
    /// Mode 1 skips to three stars (the endless switch; nothing in the game calls it).
    void ChangeModeGame(int mode);

    // Calls from the tiles.
    void OnVibrate();
    void StartAutoPlayMusic(engine::Vector3 position);
    void TileFinished();
    void IncreaseScore(float posY);
    void IncreaseScore(int score);
    void LastNoteCompleted();
    void CacheTouchForNote(TouchCover* touch, NoteMulti* tile);

    // Queries.
    NoteSimple* GetNoteNeedTouch() const;
    engine::Vector3 GetFirstNoteWrong() const;
    float GetCurrentSongPercentChallenge() const;
    float GetCurrentSongPercent() const;
    float GetSpeedRatio() const;
    bool CanTouchNote(const NoteSimple* note) const;
    engine::Camera* MainCamera();
    /// World y of the screen's bottom edge.
    float BottomOfScreenY();
    const std::vector<NoteSimple*>& ActiveNotes() const { return m_listNoteActive; }
    int NumTileGenerated() const { return numTileGenerated; }
    int LastGeneratedTileColumn() const { return lastGeneratedTileColumn; }
    GameOverReason LastGameOverReason() const { return m_gameOverReason; }
    NoteSimple* NotePressWrong() const { return m_notePressWrong; }
    engine::Transform* PoolContainer() const { return poolContainer; }
    SpeedGameController* SpeedController() const { return m_speedController; }
    /// The scene's HUD while it exists, else null.
    UIMainGameController* UIController() const;
    /// Whether the run was closed as a completion without its third star (every tile pressed
    /// while the third star could no longer come).
    bool IsCompletedWithoutThirdStar() const { return m_completedWithoutThirdStar; }
    /// The level last loaded by the scene's level loader, or null.
    const LevelDataModel* CurrentLevelData() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool pause) override;

private:
    void OnProcessInputControl();
    void ProcessControlTouch(TouchCover& touch);
    void OnHoldTouch(TouchCover& touch);
    void ResetTouch(TouchCover& touch);
    void MoveNote();
    bool CheckMissingNote();
    void CheckGenerateNewTile();
    bool CheckGameOver(const TouchCover& touch);
    void GenerateNextTile();
    void CreateNewNote(const TileData& data, engine::Vector3 position, int column, bool isFirst, bool isLast);
    NoteSimple* FirstClickable() const;
    NoteSimple* FirstUnfinished() const;
    /// Moves the tiles so that `note`'s bottom sits on the judgement line.
    void AlignToJudgementLine(const NoteSimple* note);
    void StopContainerMove();
    /// In single play, once every tile is pressed and the third star can no longer come, the
    /// run is closed as a completion with the stars it has (the HUD's completion sequence).
    void CheckCompletedWithoutThirdStar();

    engine::Routine EndGameByMissing(NoteSimple* noteDie);
    engine::Routine EndGameByPressWrong(engine::Vector3 touchPos);
    engine::Routine IEMoveContainer(float deltaY, float duration);
    engine::Routine IEBlink(engine::GameObject* object);
    engine::Routine IEEndTutorialSong();

    SpeedGameController* m_speedController = nullptr;
    NoteStart* m_noteStart = nullptr;
    engine::Transform* poolContainer = nullptr;
    LevelLoader* m_levelLoader = nullptr;
    MainGameSceneManager* m_sceneController = nullptr;
    engine::LifetimeToken m_sceneControllerAlive;
    UIMainGameController* m_uiController = nullptr;
    engine::LifetimeToken m_uiControllerAlive;
    engine::Camera* m_mainCamera = nullptr;
    engine::ObjectPool m_pool;

    std::vector<NoteSimple*> m_listNoteActive;
    std::map<int, TouchCover> dicTouchCover;
    std::map<int, NoteMulti*> dicTouch;
    int numTileGenerated = 0;
    int lastGeneratedTileColumn = 0;
    int lastDualTileIndex = -1;
    engine::Vector2 cacheDeltaMove;
    engine::Vector3 bottomOfScreenPosition;
    bool m_bottomKnown = false;
    double timeBetweenPause = 0.0;
    bool m_pausedWhilePlaying = false;
    bool m_songPlayingAtPause = false;
    NoteSimple* m_notePressWrong = nullptr;
    bool m_isFirstTime = false;
    float m_timeCountFirstTime = 0.0f;
    GameOverReason m_gameOverReason = GameOverReason::None;
    bool m_completedWithoutThirdStar = false;
    engine::RoutineHandle m_containerMove;
    ListenerToken m_loadListener;
    ListenerToken m_gameOverListener;
};

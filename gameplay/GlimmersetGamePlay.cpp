/*
 * Runs the falling-tile loop of a song: it spawns tiles into lanes, moves them down, turns touches
 * into presses and ends or resumes the run. A finished song load resets the state and spawns the
 * first tiles, and after that each tile that leaves the screen asks for the next one.
 * CurrentGameStage gates the frame: tiles move, spawn and can be missed only while Playing, yet
 * touches are read in every stage because a tap also starts or resumes a run. The active list
 * stays in spawn order, and the searches for the next tile to press rely on that.
 */
#include "gameplay/GlimmersetGamePlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/CVGameConfig.h"
#include "framework/SoundManager.h"
#include "framework/VelourinEventID.h"
#include "framework/services/Services.h"
#include "gameplay/LayersMask.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteMulti.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/NoteStart.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/UIMainGameController.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Physics2D.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

constexpr std::string_view TAG = "[GamePlay]";
// Analytics events of the run.
constexpr std::string_view FIRST_GAME_START = "first_game_start";
constexpr std::string_view FIRST_USER_START = "first_user_start";
constexpr std::string_view GAME_START_THEME = "game_start_theme";
// The id of the theme in use: the default theme.
constexpr std::string_view CURRENT_THEME_ID = "0";

// Where a resumed or ended run puts the lowest tile: the bottom of the perfect band.
constexpr float JUDGEMENT_LINE_OFFSET =
    GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y * GlimmersetGamePlay::PERFECT_POSITION_TILE;
constexpr float BLINK_SECONDS = 0.08f;
constexpr int BLINK_COUNT = 5;
// Used both for the container move and for the wait after it in EndGameByPressWrong, so the end is
// announced once the move has had its time.
constexpr float CONTAINER_MOVE_SECONDS = 0.3f;
// Extra height for the very first tile of a run, added on top of the height derived from its
// duration.
constexpr float FIRST_PASS_OFFSET = 15.0f;
constexpr float FIRST_USER_SECONDS = 15.0f;
constexpr double SHORT_PAUSE_SECONDS = 0.1;
constexpr float TUTORIAL_END_SECONDS = 3.0f;

bool Contains(const std::string& name, std::string_view part) {
    return name.find(part) != std::string::npos;
}

SoundManager* Sound() {
    return SoundManager::Instance();
}

}  // namespace

void GlimmersetGamePlay::Awake() {
    // A static flag shared by all instances; the TQ_GameOver listener sets it, so a new scene has
    // to clear it.
    IsEndGame = false;
    // The checks leave a template that is already registered in place.
    if (!m_pool.HasTemplate(NOTE_NORMAL))
        m_pool.RegisterTemplate(std::string(NOTE_NORMAL), [](engine::Transform* parent) {
            return NoteSimple::BuildTemplate<NoteSimple>(NOTE_NORMAL, parent);
        });
    if (!m_pool.HasTemplate(NOTE_LONG))
        m_pool.RegisterTemplate(std::string(NOTE_LONG), [](engine::Transform* parent) {
            return NoteSimple::BuildTemplate<NoteMulti>(NOTE_LONG, parent);
        });
}

void GlimmersetGamePlay::SetSceneReferences(SpeedGameController* speedController, NoteStart* noteStart,
                                            engine::Transform* container, LevelLoader* levelLoader) {
    m_speedController = speedController;
    m_noteStart = noteStart;
    poolContainer = container;
    m_levelLoader = levelLoader;
}

void GlimmersetGamePlay::SetSceneControllers(MainGameSceneManager* sceneController,
                                             UIMainGameController* uiController) {
    m_sceneController = sceneController;
    // The token is kept beside the raw pointer because the controller may be destroyed while this
    // object still holds its address, for example during the wait in IEEndTutorialSong.
    m_sceneControllerAlive = sceneController != nullptr ? sceneController->Token() : engine::LifetimeToken{};
    m_uiController = uiController;
    m_uiControllerAlive = uiController != nullptr ? uiController->Token() : engine::LifetimeToken{};
}

UIMainGameController* GlimmersetGamePlay::UIController() const {
    return m_uiControllerAlive.IsAlive() ? m_uiController : nullptr;
}

void GlimmersetGamePlay::OnEnable() {
    // PrepareNewGame runs only through this event, so tiles appear only after a song load
    // completes while this component is enabled. The returned handles are stored because OnDisable
    // needs them to unregister.
    m_loadListener = EventDispatcherExtension::RegisterListener(
        this, VelourinEventID::TQ_LoadSongCompleted, [this](const EventParam&) { PrepareNewGame(); });
    m_gameOverListener = EventDispatcherExtension::RegisterListener(
        this, VelourinEventID::TQ_GameOver, [](const EventParam&) { IsEndGame = true; });
}

void GlimmersetGamePlay::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_loadListener);
    EventDispatcherExtension::RemoveListener(this, m_gameOverListener);
}

void GlimmersetGamePlay::Start() {
    if (GameManager* gm = GameManager::Instance()) {
        m_isFirstTime = gm->IsFirstTime;
        if (m_isFirstTime)
            services::Analytics().LogEvent(FIRST_GAME_START);
    }
    if (SoundManager* sound = Sound())
        sound->UpdateMusicLatency();
    if (m_noteStart != nullptr) {
        if (services::Battle().IsBattleOnline())
            m_noteStart->gameObject()->SetActive(false);
        else
            m_noteStart->SetupGameController(this);
    }
    // The result is dropped; the call fills the cached bottom edge before the first frame needs
    // it.
    BottomOfScreenY();
}

engine::Camera* GlimmersetGamePlay::MainCamera() {
    // The camera is looked up again once the cached one is destroyed, so callers should use this
    // getter and not the field, and must still handle null.
    if (m_mainCamera == nullptr || m_mainCamera->IsDestroyed())
        m_mainCamera = engine::Camera::main();
    return m_mainCamera;
}

float GlimmersetGamePlay::BottomOfScreenY() {
    // The edge is computed once and then kept, so later camera moves or size changes do not reach
    // it. Without a camera the flag stays false and the next call tries again.
    if (!m_bottomKnown) {
        if (engine::Camera* cam = MainCamera()) {
            bottomOfScreenPosition = {0.0f, cam->transform().position().y - cam->orthographicSize, 10.0f};
            m_bottomKnown = true;
        }
    }
    return bottomOfScreenPosition.y;
}

// Rates a press by its height above the bottom edge. With the bottom at -10 the perfect band runs
// from -6.16 to -1.36 and gives 3. A press at -7, below the band, gives 2, as does one above it up
// to -6.16 + 7.2 = 1.04; higher presses give 1.
int GlimmersetGamePlay::ScoreForPress(float posY, float bottomY) {
    // The band edges are added to the bottom as the decimals 3.84 and 8.64, so that a finger
    // placed at bottom + 3.84 or bottom + 8.64 is inside the band whatever the bottom is
    // (4.8f * 0.8f rounds up to 3.8400002, which put bottom + 3.84 below the band for about
    // two bottoms in five).
    const float a = bottomY + PERFECT_BAND_LOW;
    const float h = DEFAULT_SIZE_TILE_Y;
    if (posY >= a && posY <= bottomY + PERFECT_BAND_HIGH)
        return 3;
    if (posY < a)
        return 2;
    if (posY <= a + 1.5f * h)
        return 2;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Frame

void GlimmersetGamePlay::Update() {
    // Input comes before movement, so a hold grows by the step cached in the previous frame.
    // Outside Playing that step is zeroed, so a finger still resting on a hold adds no height.
    OnProcessInputControl();
    if (CurrentGameStage != GameStage::Playing) {
        cacheDeltaMove = {};
        return;
    }
    // Tiles move first so that the miss check sees this frame's positions. A miss returns at once,
    // which keeps a run that just ended from spawning or completing in the same frame.
    MoveNote();
    if (CheckMissingNote())
        return;
    CheckGenerateNewTile();
    CheckCompletedWithoutThirdStar();
    // This counts only time spent in Playing, and ResetGame does not clear it, so several short
    // runs add up to the 15 seconds.
    if (m_isFirstTime) {
        m_timeCountFirstTime += engine::Time::deltaTime();
        if (m_timeCountFirstTime >= FIRST_USER_SECONDS) {
            services::Analytics().LogEvent(FIRST_USER_START);
            m_isFirstTime = false;
            if (GameManager* gm = GameManager::Instance())
                gm->IsFirstUserStart = true;
        }
    }
}

void GlimmersetGamePlay::OnProcessInputControl() {
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    for (const engine::Touch& t : touches) {
        // An entry is created only for a new finger; a known one is reused and refreshed.
        // ProcessControlTouch may erase the entry, so the iterator must not be used after that
        // call.
        auto it = dicTouchCover.try_emplace(t.fingerId, TouchCover(t.fingerId)).first;
        it->second.position = {t.position.x, t.position.y, 0.0f};
        it->second.phase = t.phase;
        ProcessControlTouch(it->second);
    }
    // Keeps an entry for finger 0 while nothing touches the screen; the automatic press in
    // CheckMissingNote looks it up.
    if (touches.empty())
        dicTouchCover.try_emplace(0, TouchCover(0));
}

void GlimmersetGamePlay::ProcessControlTouch(TouchCover& touch) {
    switch (touch.phase) {
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            OnHoldTouch(touch);
            return;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            ResetTouch(touch);
            return;
        case engine::TouchPhase::Began:
            break;
    }
    engine::Camera* cam = MainCamera();
    if (cam == nullptr)
        return;
    const engine::Vector3 p = cam->ScreenToWorldPoint(touch.position);
    // Maps the run speed to 0..1, from startSpeedToOverlap to maxSpeedOverlapRect. The cast then
    // reaches that share of maxRectTouch below the finger, so at high speed a tap still finds a
    // tile that has just slid under it. Halfway between the two speeds the reach is half of
    // maxRectTouch.
    float s = (SpeedGameController::CurrentRunSpeed - startSpeedToOverlap) /
              (maxSpeedOverlapRect - startSpeedToOverlap);
    s = std::clamp(s, 0.0f, 1.0f);
    // The small x shift keeps the segment from shrinking to a point when s is 0.
    const engine::Vector2 q{p.x + 0.001f, p.y - maxRectTouch * s};
    engine::RaycastHit2D hit = engine::Physics2D::Linecast(p.xy(), q, LayersMask::TileNote);
    if (hit) {
        engine::GameObject* object = hit.collider->gameObject();
        const std::string& name = object->name();
        if (CurrentGameStage == GameStage::Continue) {
            // Resuming always starts the audio at the lowest pressable tile, which the resume
            // puts on the judgement line, so tiles and audio stay in step.
            StartGame(-1.0f);
        }
        // The stage is read afresh because StartGame above may just have changed it: the tap that
        // resumes a run also presses the tile it hit.
        if (CurrentGameStage == GameStage::Playing) {
            if (Contains(name, NOTE_NORMAL)) {
                NoteSimple* note = object->GetComponent<NoteSimple>();
                if (note != nullptr && CanTouchNote(note)) {
                    note->OnPress(&touch, p);
                }
            } else if (Contains(name, NOTE_LONG)) {
                NoteMulti* note = object->GetComponent<NoteMulti>();
                if (note != nullptr && CanTouchNote(note)) {
                    note->OnPress(&touch, p);
                    note->OnShowUIWhenPress(p);
                }
            }
        } else if (Contains(name, START)) {
            if (NoteStart* start = object->GetComponent<NoteStart>())
                start->OnPress(nullptr, std::nullopt);
        }
        return;
    }
    // Reached only when the cast hit nothing. CheckGameOver also stores the tile that should have
    // been pressed, which EndGameByPressWrong reads, so the two belong together.
    if (CurrentGameStage == GameStage::Playing && CheckGameOver(touch))
        StartRoutine(EndGameByPressWrong(p));
    // A tap on empty space resumes a waiting run too, without pressing a tile.
    if (CurrentGameStage == GameStage::Continue)
        StartGame(-1.0f);
}

void GlimmersetGamePlay::OnHoldTouch(TouchCover& touch) {
    // Only fingers registered through CacheTouchForNote are found here; a finger resting anywhere
    // else is ignored.
    auto it = dicTouch.find(touch.fingerId);
    if (it == dicTouch.end())
        return;
    NoteMulti* note = it->second;
    if (note->IsMoveCompleted()) {
        // A completed hold lets the finger go; it is not released a second time.
        ResetTouch(touch);
        return;
    }
    note->OnKeepTouch();
    note->IncreaseActiveHeight(cacheDeltaMove.y);
}

void GlimmersetGamePlay::ResetTouch(TouchCover& touch) {
    // The id is copied because touch usually refers to the entry in dicTouchCover that the last
    // line erases. Callers must not use their reference after this method.
    const int finger = touch.fingerId;
    auto it = dicTouch.find(finger);
    if (it != dicTouch.end()) {
        NoteMulti* note = it->second;
        // The link is removed before the tile is told, so the finger no longer maps to it while
        // OnKeepTouchEnd runs.
        dicTouch.erase(it);
        note->OnKeepTouchEnd();
    }
    dicTouchCover.erase(finger);
}

void GlimmersetGamePlay::MoveNote() {
    const float v = SpeedGameController::CurrentRunSpeed;
    const float dt = engine::Time::smoothDeltaTime();
    const float worldStep = v * dt;
    // Tiles move in the container's local space, so the world step is divided by its scale: with a
    // scale of 2, a world step of 0.1 becomes 0.05 locally. A scale of 0 is replaced by 1 to avoid
    // dividing by zero.
    float containerScale = poolContainer != nullptr ? poolContainer->lossyScale().y : 1.0f;
    if (containerScale == 0.0f)
        containerScale = 1.0f;
    for (NoteSimple* note : m_listNoteActive)
        note->transform().localPosition.y -= worldStep / containerScale;
    float speedFactor = m_speedController != nullptr ? m_speedController->speedFactor : 1.0f;
    if (speedFactor == 0.0f)
        speedFactor = 1.0f;
    // Holds grow by the step with the speed factor taken out: a step of 0.3 at a factor of 1.5 is
    // cached as 0.2.
    cacheDeltaMove = {0.0f, worldStep / speedFactor};
}

bool GlimmersetGamePlay::CheckMissingNote() {
    const float bottom = BottomOfScreenY();
    const CVGameConfig* config = CVGameConfig::HasInstance() ? CVGameConfig::Instance() : nullptr;
    const bool autoPlay = config != nullptr && config->DebugConfig.IsAutoPlay;
    // Walks from the oldest tile up and skips finished ones. The first unfinished tile whose top
    // is still at or above the bottom edge ends the search, since later tiles are not looked at.
    // In auto play the loop goes on after a press, so one frame can handle several tiles.
    for (size_t i = 0; i < m_listNoteActive.size(); ++i) {
        NoteSimple* note = m_listNoteActive[i];
        if (note->GetFinish())
            continue;
        if (bottom <= note->GetTopHeightForPass())
            return false;
        if (autoPlay) {
            auto cover = dicTouchCover.find(0);
            TouchCover* touch = cover != dicTouchCover.end() ? &cover->second : nullptr;
            note->OnPress(touch, std::nullopt);
            if (auto* hold = dynamic_cast<NoteMulti*>(note))
                hold->OnShowUIWhenPress({0.0f, note->GetTopHeightForPass(), 0.0f});
            // A press by the game scores no points but counts toward the stars.
            IncreaseScore(0);
            continue;
        }
        StartRoutine(EndGameByMissing(note));
        return true;
    }
    return false;
}

void GlimmersetGamePlay::CheckGenerateNewTile() {
    const float bottom = BottomOfScreenY();
    // The tiles are collected first because the second loop erases from and appends to the active
    // list, which would invalidate an iteration over it.
    std::vector<NoteSimple*> gone;
    for (NoteSimple* note : m_listNoteActive) {
        if (note->GetFinish() && note->GetTopHeightForReset() < bottom)
            gone.push_back(note);
    }
    for (NoteSimple* note : gone) {
        std::erase(m_listNoteActive, note);
        // Fingers still linked to the tile are dropped before it returns to the pool; otherwise a
        // held finger would go on driving the tile after its reuse.
        std::erase_if(dicTouch, [note](const auto& entry) { return entry.second == note; });
        if (m_notePressWrong == note)
            m_notePressWrong = nullptr;
        note->Reset();
        m_pool.Despawn(note->gameObject());
        // One new tile is requested per removed tile, which keeps the number of active tiles
        // steady until GenerateNextTile has no more to give.
        GenerateNextTile();
    }
}

bool GlimmersetGamePlay::CheckGameOver(const TouchCover& touch) {
    // Cleared first so that a tile from an earlier wrong tap cannot survive a tap that ends
    // nothing.
    m_notePressWrong = nullptr;
    engine::Camera* cam = MainCamera();
    if (cam == nullptr)
        return false;
    const float y = cam->ScreenToWorldPoint(touch.position).y;
    NoteSimple* first = FirstClickable();
    if (first == nullptr)
        return false;
    // Only the vertical span of the lowest pressable tile counts, whatever the lane. With its
    // bottom at -5 and a height of 4.8, a missed tap between -5 and -0.2 ends the run, while one
    // above or below is ignored.
    if (first->GetBottomPosition() <= y && y <= first->GetBottomPosition() + first->HeightInUnit()) {
        m_notePressWrong = first;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Spawning

void GlimmersetGamePlay::GenerateNextTile() {
    const int n = numTileGenerated;
    const int count = CountListTileData;
    if (count <= 0)
        return;
    // Outside an online battle the list is played once. In a battle the index wraps: with 200
    // tiles, n = 200 spawns tile 0 again.
    if (n / count >= 1 && !services::Battle().IsBattleOnline())
        return;
    const int i = n % count;
    TileData& d = ListTilesData[static_cast<size_t>(i)];
    const bool firstOfPass = i == 0;
    const bool lastOfList = i != 0 && i == count - 1;

    float offset = 0.0f;
    // The first tile of a pass gets extra space. On a repeat that space grows with the speed
    // ratio, so the pause does not shrink as the tiles get faster.
    if (i == 0) {
        offset = n == 0 ? FIRST_PASS_OFFSET : GetSpeedRatio() * 2.0f * DEFAULT_SIZE_TILE_Y / SECOND_PER_TILE;
    }

    const int dual = static_cast<int>(TileType::Dual);
    int lane = 0;
    float y = 0.0f;
    if (n == 0 || m_listNoteActive.empty()) {
        lane = 0;
        y = d.duration * DEFAULT_SIZE_TILE_Y * DEFAULT_SCALE_NOTE;
    } else {
        NoteSimple* prev = m_listNoteActive.back();
        const TileData& pd = prev->Data();
        const float prevY = prev->transform().localPosition.y;
        // Two neighbouring dual tiles share a height and lie two lanes apart. The index distance
        // stops a third one from joining the pair: with duals at 5, 6, 7 and 8, tile 6 pairs with
        // 5, tile 7 is only 1 past 6 and is placed by time, and tile 8 pairs with 7.
        if (pd.subType == dual && d.subType == dual && n - lastDualTileIndex >= 2) {
            lastDualTileIndex = n;
            lane = (lastGeneratedTileColumn + 2) % TILE_COLUMN;
            y = prevY;
        } else {
            if (pd.subType == dual || d.subType == dual) {
                // Next to a dual tile the lane changes by an odd step, 1 or 3, wrapped by the lane
                // count.
                const int k = engine::Random::Range(0, 2) == 0 ? 1 : 3;
                lane = (lastGeneratedTileColumn + k) % TILE_COLUMN;
            } else {
                lane = engine::Random::Range(0, TILE_COLUMN);
                // A draw that repeats the previous lane is shifted by another random step.
                if (lane == lastGeneratedTileColumn)
                    lane = (lane + engine::Random::Range(1, 3)) % TILE_COLUMN;
            }
            // The distance follows the time between the two starts: two times SECOND_PER_TILE
            // gives two tile heights before scaling. It is not positive when starts coincide or
            // when a battle wraps to the start of the list; the previous tile's height then keeps
            // the two from overlapping.
            float gap = (d.startTime - pd.startTime) * DEFAULT_SIZE_TILE_Y / SECOND_PER_TILE;
            if (gap <= 0.0f)
                gap = prev->HeightInUnit();
            y = prevY + gap * DEFAULT_SCALE_NOTE;
        }
    }
    lastGeneratedTileColumn = lane;
    if (d.type == static_cast<int32_t>(TileType::LongNote))
        d.score = static_cast<int32_t>(std::nearbyint(d.duration * 2.0f));
    else
        d.score = 1;
    // The index advances even if CreateNewNote finds an unknown type and spawns nothing, so such
    // an entry is passed over and not tried forever.
    numTileGenerated = n + 1;
    CreateNewNote(d, {0.0f, offset + y, 0.0f}, lane, firstOfPass, lastOfList);
}

void GlimmersetGamePlay::CreateNewNote(const TileData& data, engine::Vector3 position, int column,
                                       bool isFirst, bool isLast) {
    std::string_view name;
    if (data.type == static_cast<int32_t>(TileType::Normal))
        name = NOTE_NORMAL;
    else if (data.type == static_cast<int32_t>(TileType::LongNote))
        name = NOTE_LONG;
    else
        return;
    engine::GameObject* object = m_pool.Spawn(name, {}, poolContainer);
    if (object == nullptr)
        return;
    NoteSimple* note = object->GetComponent<NoteSimple>();
    if (note == nullptr) {
        m_pool.Despawn(object);
        return;
    }
    note->SetUp(this, data, position, column, data.duration);
    m_listNoteActive.push_back(note);
    note->SetUpNote(isFirst, isLast);
}

// ---------------------------------------------------------------------------------------------
// Run control

void GlimmersetGamePlay::PrepareNewGame() {
    // The order matters: the reset returns the old tiles and sets the index to 0, and the count
    // must be set before the loop because GenerateNextTile does nothing while it is 0.
    ResetGame();
    if (m_speedController != nullptr)
        m_speedController->PrepareNewGame();
    CountListTileData = static_cast<int>(ListTilesData.size());
    for (int k = 0; k < INITIAL_TILES; ++k)
        GenerateNextTile();
}

void GlimmersetGamePlay::ResetGame() {
    CurrentGameStage = GameStage::Initialized;
    // Tiles go back to the pool before the list is cleared, since the list is what leads to them
    // here.
    for (NoteSimple* note : m_listNoteActive) {
        note->Reset();
        m_pool.Despawn(note->gameObject());
    }
    m_listNoteActive.clear();
    dicTouchCover.clear();
    dicTouch.clear();
    m_notePressWrong = nullptr;
    NumContinue = 1;
    NumTileConsumed = 0;
    NumPerfectTiles = 0;
    numTileGenerated = 0;
    lastGeneratedTileColumn = 0;
    // With -1 the very first two tiles can form a dual pair: at n = 1 the distance is 1 - (-1) =
    // 2, which just passes the check in GenerateNextTile.
    lastDualTileIndex = -1;
    CurrentNumStar = 0;
    m_gameOverReason = GameOverReason::None;
    m_completedWithoutThirdStar = false;
    if (GameManager* gm = GameManager::Instance()) {
        gm->Song_CurrentStar = 0;
        gm->Song_CurrentScore = 0;
    }
}

// Enters Playing from any stage; only Initialized and Continue do extra work. A startTime of -1
// means that no time is given, so the song resumes at the start time of the lowest pressable tile.
// If there is no such tile either, the song is left as it is.
void GlimmersetGamePlay::StartGame(float startTime) {
    if (CurrentGameStage == GameStage::Initialized) {
        if (m_noteStart != nullptr && m_noteStart->gameObject()->activeSelf())
            m_noteStart->gameObject()->SetActive(false);
        if (UIMainGameController* hud = UIController())
            hud->OffStatusBar(true);
        services::Analytics().LogEvent(GAME_START_THEME, CURRENT_THEME_ID);
    } else if (CurrentGameStage == GameStage::Continue) {
        NoteSimple* first = FirstClickable();
        if (first != nullptr)
            AlignToJudgementLine(first);
        std::optional<float> resumeAt;
        if (std::fabs(static_cast<double>(startTime) + 1.0) > TOLERANCE)
            resumeAt = startTime;
        else if (first != nullptr)
            resumeAt = first->Data().startTime;
        SoundManager* sound = Sound();
        if (resumeAt.has_value() && sound != nullptr)
            sound->ResumeSong(*resumeAt);
    }
    m_gameOverReason = GameOverReason::None;
    CurrentGameStage = GameStage::Playing;
}

void GlimmersetGamePlay::PauseGame() {
    // Unlike ProcessEndGame, this posts no TQ_GameOver, so listeners do not treat the pause as the
    // end of the run.
    CurrentGameStage = GameStage::GameOver;
    m_gameOverReason = GameOverReason::Paused;
    if (SoundManager* sound = Sound())
        sound->SetPauseSong(true);
}

bool GlimmersetGamePlay::CanContinue() {
    // This query changes state: while the flag is set, the first call clears it and refuses. Later
    // calls need a score other than 0 and at most two stars.
    if (IsNotShowAdsFirstTime) {
        IsNotShowAdsFirstTime = false;
        return false;
    }
    const GameManager* gm = GameManager::Instance();
    const int score = gm != nullptr ? gm->Song_CurrentScore : 0;
    return score != 0 && CurrentNumStar <= 2;
}

void GlimmersetGamePlay::ContinueGame() {
    // Only waits: the tiles stay still until a tap reaches StartGame. NumContinue starts at 1, so
    // it reads 2 after the first continue.
    CurrentGameStage = GameStage::Continue;
    ++NumContinue;
}

void GlimmersetGamePlay::ProcessEndGame() {
    CurrentGameStage = GameStage::GameOver;
    // A reason set earlier, such as Missed or WrongTap, is kept; Ended is only the fallback.
    if (m_gameOverReason == GameOverReason::None)
        m_gameOverReason = GameOverReason::Ended;
    EventDispatcherExtension::PostEvent(this, VelourinEventID::TQ_GameOver);
}

void GlimmersetGamePlay::ChangeModeGame(int mode) {
    if (mode != 1 || m_speedController == nullptr)
        return;
    m_speedController->SkipStar();
    // Adds the score of a perfect press for every tile of the list: 200 tiles give 600 points. The
    // integer argument selects the overload that adds points directly.
    IncreaseScore(3 * CountListTileData);
}

const LevelDataModel* GlimmersetGamePlay::CurrentLevelData() const {
    return m_levelLoader != nullptr ? &m_levelLoader->LevelData : nullptr;
}

void GlimmersetGamePlay::OnApplicationPause(bool pause) {
    SoundManager* sound = Sound();
    if (pause) {
        if (CurrentGameStage == GameStage::Playing) {
            // A pause from the system parks the run in Continue, so after a longer absence the
            // player resumes with a tap. Whether the song was playing has to be read before it is
            // paused below.
            CurrentGameStage = GameStage::Continue;
            timeBetweenPause = engine::Time::realtimeSinceStartup();
            m_pausedWhilePlaying = true;
            m_songPlayingAtPause = sound != nullptr && sound->IsPlayingSong();
        }
        if (sound != nullptr)
            sound->SetPauseSong(true);
        return;
    }
    // m_pausedWhilePlaying tells this Continue from one set by ContinueGame, which must keep
    // waiting for a tap. An absence of 0.05 seconds goes straight back to Playing; one of 2
    // seconds does not.
    if (CurrentGameStage == GameStage::Continue && m_pausedWhilePlaying &&
        engine::Time::realtimeSinceStartup() - timeBetweenPause < SHORT_PAUSE_SECONDS) {
        // A pause this short leaves the run and the song going.
        CurrentGameStage = GameStage::Playing;
        if (sound != nullptr && m_songPlayingAtPause)
            sound->SetPauseSong(false);
    }
    m_pausedWhilePlaying = false;
}

void GlimmersetGamePlay::AlignToJudgementLine(const NoteSimple* note) {
    if (poolContainer == nullptr || note == nullptr)
        return;
    // A running move writes the container's height every frame and would undo the position set
    // here.
    StopContainerMove();
    const float target = BottomOfScreenY() + JUDGEMENT_LINE_OFFSET;
    engine::Vector3 pos = poolContainer->position();
    // The whole container shifts, so the gaps between tiles stay as they are. With the bottom edge
    // at -10 the line is at -6.16; a tile whose bottom is at -12 lifts everything by 5.84.
    pos.y += target - note->GetBottomPosition();
    poolContainer->SetPosition(pos);
}

void GlimmersetGamePlay::StopContainerMove() {
    if (m_containerMove) {
        StopRoutine(m_containerMove);
        m_containerMove = {};
    }
}

// ---------------------------------------------------------------------------------------------
// Calls from the tiles

void GlimmersetGamePlay::OnVibrate() {
    services::Device().LightImpactHaptic();
}

void GlimmersetGamePlay::StartAutoPlayMusic(engine::Vector3 /*position*/) {
    if (GameManager* gm = GameManager::Instance())
        gm->ClearButtonBackAction();
    if (ListTilesData.empty())
        return;
    if (SoundManager* sound = Sound())
        sound->PlaySong(ListTilesData.front().startTime);
}

void GlimmersetGamePlay::TileFinished() {
    ++NumTileConsumed;
    if (IsTutorialFirstGame && !GameManager::IsPlayingTutorialSong)
        IsTutorialFirstGame = false;
}

// This overload takes the height of a press and works out the points; the integer one takes the
// points themselves. The type of the argument decides, so 0 and 0.0f do different things.
void GlimmersetGamePlay::IncreaseScore(float posY) {
    const int points = ScoreForPress(posY, BottomOfScreenY());
    if (points == 3)
        ++NumPerfectTiles;
    if (GameManager* gm = GameManager::Instance())
        gm->Song_CurrentScore += points;
    EventDispatcherExtension::PostEvent(this, VelourinEventID::TQ_OnIncreaseScore, EventParam(points));
}

void GlimmersetGamePlay::IncreaseScore(int score) {
    if (score < 0)
        return;
    if (GameManager* gm = GameManager::Instance())
        gm->Song_CurrentScore += score;
    // Posted without a value, unlike the overload above, and also for 0 points, so listeners still
    // hear of the press.
    EventDispatcherExtension::PostEvent(this, VelourinEventID::TQ_OnIncreaseScore);
}

void GlimmersetGamePlay::LastNoteCompleted() {
    if (m_speedController != nullptr)
        m_speedController->LastNoteCompleted();
    if (GameManager::IsPlayingTutorialSong)
        StartRoutine(IEEndTutorialSong());
}

void GlimmersetGamePlay::CacheTouchForNote(TouchCover* touch, NoteMulti* tile) {
    // A press without a finger leaves no link. A finger holds one tile at a time: a new entry
    // replaces the old one.
    if (touch != nullptr)
        dicTouch[touch->fingerId] = tile;
}

// ---------------------------------------------------------------------------------------------
// Queries

NoteSimple* GlimmersetGamePlay::FirstClickable() const {
    for (NoteSimple* note : m_listNoteActive) {
        if (note->IsClickable())
            return note;
    }
    return nullptr;
}

NoteSimple* GlimmersetGamePlay::FirstUnfinished() const {
    for (NoteSimple* note : m_listNoteActive) {
        if (!note->GetFinish())
            return note;
    }
    return nullptr;
}

bool GlimmersetGamePlay::CanTouchNote(const NoteSimple* note) const {
    size_t index = m_listNoteActive.size();
    for (size_t k = 0; k < m_listNoteActive.size(); ++k) {
        if (m_listNoteActive[k]->IsClickable()) {
            index = k;
            break;
        }
    }
    // An index equal to the size means that no tile is pressable.
    if (index == m_listNoteActive.size())
        return false;
    const NoteSimple* first = m_listNoteActive[index];
    if (note == first)
        return true;
    // Normally only the lowest pressable tile accepts a press. If it is a dual tile, its direct
    // neighbours in the list are accepted as well, so either half of a pair can be pressed first.
    if (first->Data().subType != static_cast<int32_t>(TileType::Dual))
        return false;
    if (index > 0 && m_listNoteActive[index - 1] == note)
        return true;
    return index + 1 < m_listNoteActive.size() && m_listNoteActive[index + 1] == note;
}

NoteSimple* GlimmersetGamePlay::GetNoteNeedTouch() const {
    if (NoteSimple* note = FirstUnfinished())
        return note;
    // When every active tile is finished the oldest one is returned; null comes back only for an
    // empty list.
    return m_listNoteActive.empty() ? nullptr : m_listNoteActive.front();
}

engine::Vector3 GlimmersetGamePlay::GetFirstNoteWrong() const {
    NoteSimple* note = FirstUnfinished();
    return note != nullptr ? note->transform().position() : engine::Vector3::zero();
}

float GlimmersetGamePlay::GetCurrentSongPercentChallenge() const {
    if (CountListTileData <= 0)
        return 0.0f;
    // Capped because a battle repeats the list: 50 of 200 tiles give 0.25, and 250 of 200 give 1.
    return std::min(1.0f, static_cast<float>(NumTileConsumed) / static_cast<float>(CountListTileData));
}

float GlimmersetGamePlay::GetCurrentSongPercent() const {
    return m_speedController != nullptr ? m_speedController->GetCurrentPercentSong() : 0.0f;
}

float GlimmersetGamePlay::GetSpeedRatio() const {
    return m_speedController != nullptr ? m_speedController->GetSpeedRatio() : 1.0f;
}

void GlimmersetGamePlay::CheckCompletedWithoutThirdStar() {
    if (m_completedWithoutThirdStar || CountListTileData <= 0 || NumTileConsumed < CountListTileData)
        return;
    // Three stars close the run through the HUD already; a battle repeats the list; the
    // tutorial song closes itself after its last tile.
    if (CurrentNumStar >= 3 || services::Battle().IsBattleOnline() || GameManager::IsPlayingTutorialSong)
        return;
    // Every tile is pressed, so no press is left to open the third star's window.
    m_completedWithoutThirdStar = true;
    engine::Log::Info(TAG, engine::Concat("every tile is pressed with ", CurrentNumStar,
                                          " stars; the third cannot come, so the song ends here"));
    if (UIMainGameController* hud = UIController())
        hud->DisplaySongCompleted();
}

// ---------------------------------------------------------------------------------------------
// Routines

engine::Routine GlimmersetGamePlay::IEMoveContainer(float deltaY, float duration) {
    if (poolContainer == nullptr)
        co_return;
    const float startY = poolContainer->localPosition.y;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
        const float t = std::min(1.0f, elapsed / duration);
        // The height is computed from the starting value and not accumulated, and t is capped at
        // 1, so the move ends exactly at startY + deltaY whatever the frame times are.
        poolContainer->localPosition.y = startY + deltaY * t;
    }
    // Clears the handle so that StopContainerMove does not stop a routine that has already
    // finished.
    m_containerMove = {};
}

engine::Routine GlimmersetGamePlay::IEBlink(engine::GameObject* object) {
    // The object can be destroyed during any of the waits, so the token is checked after each one
    // before the object is touched. Five rounds of two 0.08 second waits take about 0.8 seconds.
    engine::LifetimeToken alive = object->Token();
    for (int k = 0; k < BLINK_COUNT; ++k) {
        NoteSimple* note = object->GetComponent<NoteSimple>();
        if (note != nullptr)
            note->DisplayNoteView(false);
        co_await engine::WaitForSeconds(BLINK_SECONDS);
        if (!alive.IsAlive())
            co_return;
        note = object->GetComponent<NoteSimple>();
        if (note != nullptr)
            note->DisplayNoteView(true);
        co_await engine::WaitForSeconds(BLINK_SECONDS);
        if (!alive.IsAlive())
            co_return;
    }
}

engine::Routine GlimmersetGamePlay::EndGameByMissing(NoteSimple* noteDie) {
    if (SoundManager* sound = Sound()) {
        sound->PlaySound(SoundManager::ERROR_PIANO);
        sound->SetPauseSong(true);
    }
    // Set before the first wait, so that Update stops moving and checking tiles while the blink
    // runs.
    CurrentGameStage = GameStage::GameOver;
    m_gameOverReason = GameOverReason::Missed;
    const float delta = BottomOfScreenY() + JUDGEMENT_LINE_OFFSET - noteDie->GetBottomPosition();
    StopContainerMove();
    m_containerMove = StartRoutine(IEMoveContainer(delta, CONTAINER_MOVE_SECONDS));
    // The blink takes longer than the 0.3 second container move started above, so the tile
    // normally rests on the judgement line before the end is announced.
    co_await IEBlink(noteDie->gameObject());
    ProcessEndGame();
}

engine::Routine GlimmersetGamePlay::EndGameByPressWrong(engine::Vector3 touchPos) {
    if (SoundManager* sound = Sound())
        sound->SetPauseSong(true);
    CurrentGameStage = GameStage::GameOver;
    m_gameOverReason = GameOverReason::WrongTap;
    float x = 0.0f;
    for (int i = 1; i <= TILE_COLUMN; ++i) {
        // Finds the tapped lane from its right edge and takes its centre. With a lane width of w,
        // a tap at 0.4w fails i = 2 (edge 0) and passes i = 3 (edge w), which gives 0.5w. A tap
        // right of the last lane leaves x at 0.
        if (touchPos.x <= (static_cast<float>(i) - 2.0f) * OFFSET_POSITION) {
            x = (static_cast<float>(i) - 2.5f) * OFFSET_POSITION;
            break;
        }
    }
    if (SoundManager* sound = Sound())
        sound->PlaySound(SoundManager::ERROR_PIANO);
    if (m_notePressWrong != nullptr && poolContainer != nullptr) {
        // A copy of the tile that should have been pressed shows in the tapped lane.
        NoteSimple* wrong = m_notePressWrong;
        std::string_view name = dynamic_cast<NoteMulti*>(wrong) != nullptr ? NOTE_LONG : NOTE_NORMAL;
        engine::GameObject* copy = dynamic_cast<NoteMulti*>(wrong) != nullptr
                                       ? NoteSimple::BuildTemplate<NoteMulti>(name, poolContainer)
                                       : NoteSimple::BuildTemplate<NoteSimple>(name, poolContainer);
        copy->SetName(std::string(name) + "_Wrong");
        // The copy's name still contains the tile name that ProcessControlTouch searches for;
        // without a collider no touch can hit it.
        if (auto* collider = copy->GetComponent<engine::BoxCollider2D>())
            collider->SetEnabled(false);
        if (NoteSimple* view = copy->GetComponent<NoteSimple>()) {
            view->SetUp(this, wrong->Data(), wrong->transform().localPosition, wrong->Column(),
                        wrong->Data().duration);
        }
        // Must follow SetUp, which is given the original tile's position and column; only x
        // changes, to the tapped lane.
        copy->transform().localPosition = {x, wrong->transform().localPosition.y,
                                           wrong->transform().localPosition.z};
        co_await IEBlink(copy);
        // The copy was built directly and is in neither the pool nor the active list, so it is
        // destroyed here and not despawned.
        engine::Destroy(copy);
    }
    co_await engine::WaitForSeconds(0.1f);
    // The tile is looked up only now, after the waits, so the move is based on the active list as
    // it stands at this point.
    if (NoteSimple* first = FirstUnfinished()) {
        const float delta = BottomOfScreenY() + JUDGEMENT_LINE_OFFSET - first->GetBottomPosition();
        StopContainerMove();
        m_containerMove = StartRoutine(IEMoveContainer(delta, CONTAINER_MOVE_SECONDS));
    }
    co_await engine::WaitForSeconds(CONTAINER_MOVE_SECONDS);
    ProcessEndGame();
}

engine::Routine GlimmersetGamePlay::IEEndTutorialSong() {
    co_await engine::WaitForSeconds(TUTORIAL_END_SECONDS);
    GameManager::IsPlayingTutorialSong = false;
    if (ProfileManager* profile = ProfileManager::Instance()) {
        profile->SetIsTutorialSongPlaying(false);
        profile->SetIsTutorialSongCompleted(true);
    }
    // Three seconds have passed since the last tile, so the scene manager may be gone; its token
    // is checked before the pointer is used.
    if (m_sceneControllerAlive.IsAlive() && m_sceneController != nullptr)
        m_sceneController->EndGame();
}

/*
 * Builds a small play field under one root object and drives it frame by frame, with touches taken
 * from a queue rather than a device. A caller loads a chart, taps the start tile, then steps; each
 * step feeds the due touches, advances the manual clock and runs one engine frame. The run's rules
 * stay in the play controller, and the queries here only read its state. Counters, score and
 * settings live in process-wide objects, so two players in one process share them.
 */
#include "gameplay/HeadlessPlayer.h"

#include <algorithm>
#include <cfloat>

#include "framework/CVGameConfig.h"
#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"
#include "framework/VelourinEventID.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/NoteStart.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/UIMainGameController.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "profile/GameManager.h"

namespace {
engine::TouchPhase ReleasePhase() {
    return engine::TouchPhase::Ended;
}

// Resting fingers are reported as moves, so a held touch keeps producing input. The return after
// the switch covers a value outside the enumeration.
engine::PointerAction ToAction(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return engine::PointerAction::Down;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            return engine::PointerAction::Move;
        case engine::TouchPhase::Ended:
            return engine::PointerAction::Up;
        case engine::TouchPhase::Canceled:
            return engine::PointerAction::Cancel;
    }
    return engine::PointerAction::Cancel;
}
}  // namespace

HeadlessPlayer::HeadlessPlayer(engine::ManualClock& clock, Options options)
    : m_clock(clock), m_options(options) {
    // Written even when false, because the configuration outlives this player and an earlier one
    // may have left autoplay on.
    if (CVGameConfig* config = CVGameConfig::Instance())
        config->DebugConfig.IsAutoPlay = options.autoPlay;
    // This static keeps the last chart's value. It is put back to the default here and replaced by
    // the chart's own duration when a level loads.
    GlimmersetGamePlay::SECOND_PER_TILE = 0.5f;

    m_root = engine::GameObject::Create("MainGame");
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera", &m_root->transform());
    cameraObject->tag = "MainCamera";
    cameraObject->transform().localPosition = {0.0f, 0.0f, -10.0f};
    m_camera = cameraObject->AddComponent<engine::Camera>();
    m_camera->orthographicSize = CAMERA_SIZE;

    engine::GameObject* field = engine::GameObject::Create("PlayField", &m_root->transform());
    engine::GameObject* tiles = engine::GameObject::Create("Tiles", &field->transform());
    tiles->transform().localPosition = {0.0f, CONTAINER_Y, 0.0f};

    engine::GameObject* controllerObject = engine::GameObject::Create("GamePlay", &field->transform());
    m_gamePlay = controllerObject->AddComponent<GlimmersetGamePlay>();
    m_speed = controllerObject->AddComponent<SpeedGameController>(m_gamePlay);
    if (options.tableStarSpeeds)
        m_speed->speedNotesStar.fill(FLT_MAX);
    m_loader = controllerObject->AddComponent<LevelLoader>(m_gamePlay);

    engine::GameObject* start =
        NoteSimple::BuildTemplate<NoteStart>(GlimmersetGamePlay::START, &field->transform());
    const float bottom = -CAMERA_SIZE;
    // Leftmost lane: x = -1.5 × 2.7 = -4.05. The tile's lower edge is one tile above the bottom of
    // the view: y = -9.6 + 4.8 = -4.8.
    start->transform().localPosition = {-1.5f * GlimmersetGamePlay::OFFSET_POSITION,
                                        bottom + GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y, 0.0f};
    m_start = start->GetComponent<NoteStart>();
    if (auto* collider = m_start->Collider()) {
        collider->size = {GlimmersetGamePlay::DEFAULT_SIZE_TILE_X, GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y};
        // The tile's origin is its lower edge, so the box is raised by half its height and covers
        // y from -4.8 to 0. TapStart aims at the same centre, y = -2.4.
        collider->offset = {0.0f, GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y / 2.0f};
    }
    m_gamePlay->SetSceneReferences(m_speed, m_start, &tiles->transform(), m_loader);

    // The root can be destroyed by someone else before the player is; the destructor asks this
    // token before it touches the pointer.
    m_rootAlive = m_root->Token();
    if (options.endAfterThirdStar) {
        engine::GameObject* hudObject = engine::GameObject::Create("HUD", &m_root->transform());
        m_hud = hudObject->AddComponent<UIMainGameController>();
        m_hud->m_gameController = m_gamePlay;
        // The scene manager is left null, so a game over opens no popup and loads no result scene.
        m_gamePlay->SetSceneControllers(nullptr, m_hud);
    }
    // The callback captures `this`, so it also holds a weak reference that expires once the
    // destructor starts. An event delivered after that leaves the counter alone.
    std::weak_ptr<int> alive = m_alive;
    m_gameOverListener = EventDispatcher::Instance()->RegisterListener(VelourinEventID::TQ_GameOver,
                                                                       [this, alive](const EventParam&) {
                                                                           if (!alive.expired())
                                                                               ++m_gameOverEvents;
                                                                       });
}

// The order matters: expiring m_alive first silences the listener while the field is torn down.
// The dispatcher is asked for only if it still exists, and the root is destroyed only if nothing
// else has done so.
HeadlessPlayer::~HeadlessPlayer() {
    m_alive.reset();
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(m_gameOverListener);
    if (m_rootAlive.IsAlive() && !m_root->IsDestroyed())
        engine::DestroyImmediate(m_root);
}

bool HeadlessPlayer::LoadChart(std::string_view chartJson) {
    // The loader reads the chart from the sound manager, not from the level, so the text must be
    // in place before LoadLevel. The level itself can stay default-constructed.
    SoundManager::Instance()->SongDataString = std::string(chartJson);
    LevelDataModel level;
    return m_loader->LoadLevel(level);
}

void HeadlessPlayer::TapStart() {
    engine::Vector3 p = m_start->transform().position();
    engine::Vector2 screen = WorldToScreen({p.x, p.y + GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y / 2.0f, 0.0f});
    // Press and release fall on successive frames, so the tap needs two steps to finish: called at
    // frame 10, it begins on 10 and ends on 11. The screen point is fixed now and does not follow
    // the tile. A scripted touch with finger id 90 on those frames would mix with it.
    Script({m_frame, 90, screen, engine::TouchPhase::Began});
    Script({m_frame + 1, 90, screen, ReleasePhase()});
}

void HeadlessPlayer::Script(ScriptedTouch touch) {
    m_script.push_back(touch);
}

void HeadlessPlayer::Touch(int fingerId, engine::Vector2 screen, engine::TouchPhase phase) {
    engine::Input::PushPointer(fingerId, screen, ToAction(phase));
}

void HeadlessPlayer::ApplyScript() {
    // Uses "at or before" rather than "equal", so a touch queued for a frame already past is
    // applied on the next step instead of staying in the queue.
    auto due = [this](const ScriptedTouch& t) { return t.frame <= m_frame; };
    for (const ScriptedTouch& t : m_script) {
        if (due(t))
            Touch(t.fingerId, t.screen, t.phase);
    }
    // m_frame has not changed since the loop, so exactly the touches just pushed are removed.
    // Those due together were pushed in the order they were queued.
    std::erase_if(m_script, due);
}

// Touches go in before the engine runs so that this frame reads them, and the clock moves first so
// that the frame sees its new time. The counter rises last: a touch for frame 0 is applied by the
// first step.
void HeadlessPlayer::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        ApplyScript();
        m_clock.Advance(m_options.frameDelta);
        engine::Engine::Step();
        ++m_frame;
    }
}

void HeadlessPlayer::StepSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame. At 1/60 s, 0.1 s comes out just under 6 in floating
    // point and would be cut to 5 without it. A very short time such as 0.001 s gives 0 and is
    // raised to one frame.
    const int frames = static_cast<int>(seconds / static_cast<double>(m_options.frameDelta) + 0.5);
    Step(std::max(frames, 1));
}

// The state is checked before each step, so a finished run is not stepped further, and once more
// at the end to count the last frame.
bool HeadlessPlayer::StepUntilGameOver(int maxFrames) {
    for (int i = 0; i < maxFrames && !IsGameOver(); ++i)
        Step();
    return IsGameOver();
}

engine::Vector2 HeadlessPlayer::WorldToScreen(engine::Vector3 world) const {
    engine::Vector3 s = m_camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

engine::Vector3 HeadlessPlayer::ScreenToWorld(engine::Vector2 screen) const {
    return m_camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
}

int HeadlessPlayer::Score() const {
    return GameManager::Instance()->Song_CurrentScore;
}
int HeadlessPlayer::Stars() const {
    return m_gamePlay->CurrentNumStar;
}
// This and the next two read static counters, which belong to the process rather than to this
// player.
int HeadlessPlayer::NumTileConsumed() const {
    return GlimmersetGamePlay::NumTileConsumed;
}
int HeadlessPlayer::NumPerfectTiles() const {
    return GlimmersetGamePlay::NumPerfectTiles;
}
int HeadlessPlayer::CountListTileData() const {
    return GlimmersetGamePlay::CountListTileData;
}
GameStage HeadlessPlayer::Stage() const {
    return m_gamePlay->CurrentGameStage;
}
// Needs both the stage and at least one counted TQ_GameOver event. The count is not reset when a
// run continues, so from the second ending on, the stage alone decides.
bool HeadlessPlayer::IsGameOver() const {
    return m_gamePlay->CurrentGameStage == GameStage::GameOver && m_gameOverEvents > 0;
}
GameOverReason HeadlessPlayer::Reason() const {
    return m_gamePlay->LastGameOverReason();
}

#include "app/scenes/HeadlessDemo.h"

#include "app/scenes/Screenshots.h"

#include <algorithm>
#include <vector>

#include "framework/SceneID.h"
#include "gameplay/GameStage.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/NoteMulti.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/NoteStart.h"
#include "gameplay/TQ_ResultController.h"
#include "gameplay/UIPopupMaingameTutorial.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "profile/GameManager.h"

namespace {
constexpr int START_FINGER = 9;
/// Tile fingers take ids from here on, in a range of their own (the window's mouse is 0 and
/// its touches start at 1).
constexpr int FIRST_TILE_FINGER = 2000;
constexpr int TILE_FINGERS = 64;
constexpr int SETTLE_FRAMES = 30;  // let the level load and the tiles stand before the tap
}  // namespace

void HeadlessDemo::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void HeadlessDemo::Shoot(const char* stage) {
    if (Screenshot)
        Screenshot(stage);
}

void HeadlessDemo::Update() {
    if (m_releaseFrame >= 0 && engine::Time::frameCount() >= m_releaseFrame) {
        m_releaseFrame = -1;
        engine::Input::PushPointer(START_FINGER, m_lastTap, engine::PointerAction::Up);
    }
    const int scene = engine::SceneManager::GetActiveScene().buildIndex;
    if (scene != m_scene) {
        // The tiles went with the scene they were in.
        LiftAllFingers();
        m_scene = scene;
        m_framesInScene = 0;
        m_tapped = false;
    }
    ++m_framesInScene;
    switch (scene) {
        case SceneID::SplashScreen:
            if (m_framesInScene == LOADING_FRAMES)
                Shoot("loading");
            break;
        case SceneID::MainGame:
            if (m_framesInScene == PLAY_FRAMES)
                Shoot("play");
            // A first game opens with the tutorial's hand on the start tile.
            if (m_framesInScene == SETTLE_FRAMES - 1) {
                auto* tutorial = engine::FindObjectOfType<UIPopupMaingameTutorial>();
                if (tutorial != nullptr && tutorial->gameObject()->activeInHierarchy())
                    Shoot("tutorial");
            }
            if (!m_tapped && m_framesInScene >= SETTLE_FRAMES)
                TapStartTile();
            if (m_tapped)
                PlayTiles();
            break;
        case SceneID::GameResult:
            if (m_framesInScene == 1) {
                const GameManager* gm = GameManager::Instance();
                m_result = Result{gm->Song_CurrentScore, gm->Song_CurrentStar, GlimmersetGamePlay::NumPerfectTiles,
                                  GlimmersetGamePlay::CountListTileData};
                if (ResultShown)
                    ResultShown(*m_result);
            }
            if (m_framesInScene == RESULT_FRAMES) {
                Shoot("result");
                if (!DrivesMenus)
                    break;
                if (auto* result = engine::FindObjectOfType<TQ_ResultController>(); result != nullptr) {
                    result->OnButtonHome();
                } else {
                    engine::Application::Quit();
                }
            }
            break;
        case SceneID::MenuHome:
            if (m_framesInScene == HOME_FRAMES) {
                Shoot("home");
                // Then the leaderboard's two pages, and the run ends.
                auto* stage = gameObject()->AddComponent<LeaderboardScreenshotStage>();
                stage->Screenshot = Screenshot;
                if (DrivesMenus)
                    stage->Finished = [] { engine::Application::Quit(); };
            }
            break;
        default:
            break;
    }
}

void HeadlessDemo::TapStartTile() {
    NoteStart* start = engine::FindObjectOfType<NoteStart>();
    engine::Camera* camera = engine::Camera::main();
    if (start == nullptr || camera == nullptr)
        return;
    // The tile's place is its bottom edge; tap its middle.
    engine::Vector3 p = start->transform().position();
    m_lastTap =
        camera->WorldToScreenPoint({p.x, p.y + GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y / 2.0f, 0.0f}).xy();
    if (m_lastTap.y < 0 || m_lastTap.y > static_cast<float>(engine::Screen::height()))
        return;
    engine::Input::PushPointer(START_FINGER, m_lastTap, engine::PointerAction::Down);
    m_releaseFrame = engine::Time::frameCount() + 3;
    m_tapped = true;
}

void HeadlessDemo::PlayTiles() {
    auto* gp = engine::FindObjectOfType<GlimmersetGamePlay>();
    engine::Camera* camera = engine::Camera::main();
    if (gp == nullptr || camera == nullptr) {
        LiftAllFingers();
        return;
    }
    const std::vector<NoteSimple*>& active = gp->ActiveNotes();
    // Lift the fingers of taps made last frame (their press has been read by now) and of
    // holds that are complete or gone.
    for (auto it = m_fingers.begin(); it != m_fingers.end();) {
        NoteSimple* note = it->second.note;
        const bool present = std::find(active.begin(), active.end(), note) != active.end();
        auto* hold = present ? dynamic_cast<NoteMulti*>(note) : nullptr;
        if (hold == nullptr || hold->IsMoveCompleted()) {
            engine::Input::PushPointer(it->first, it->second.at, engine::PointerAction::Up);
            it = m_fingers.erase(it);
        } else {
            ++it;
        }
    }
    if (gp->CurrentGameStage != GameStage::Playing && gp->CurrentGameStage != GameStage::Continue)
        return;
    const float bottom = gp->BottomOfScreenY();
    // Tiles are listed lowest first; only the lowest pressable one (and a dual partner in its
    // row) can be pressed, so stop at the first that is not low enough yet.
    for (NoteSimple* note : active) {
        if (!note->IsClickable())
            continue;
        if (note->GetBottomPosition() > bottom + PRESS_BELOW)
            break;
        const bool held = std::any_of(m_fingers.begin(), m_fingers.end(),
                                      [note](const auto& finger) { return finger.second.note == note; });
        if (held)
            continue;
        int id = FIRST_TILE_FINGER + m_nextFinger;
        while (m_fingers.contains(id)) {
            m_nextFinger = (m_nextFinger + 1) % TILE_FINGERS;
            id = FIRST_TILE_FINGER + m_nextFinger;
        }
        m_nextFinger = (m_nextFinger + 1) % TILE_FINGERS;
        const engine::Vector2 at =
            camera->WorldToScreenPoint({note->transform().position().x, bottom + FINGER_ABOVE, 0.0f}).xy();
        engine::Input::PushPointer(id, at, engine::PointerAction::Down);
        m_fingers[id] = {note, at};
        ++m_presses;
    }
}

void HeadlessDemo::LiftAllFingers() {
    for (const auto& [id, finger] : m_fingers)
        engine::Input::PushPointer(id, finger.at, engine::PointerAction::Up);
    m_fingers.clear();
}

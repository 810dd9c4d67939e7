#include "app/scenes/HeadlessDemo.h"

#include "framework/SceneID.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/NoteStart.h"
#include "gameplay/TQ_ResultController.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"

namespace {
constexpr int DEMO_FINGER = 9;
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
        engine::Input::PushPointer(DEMO_FINGER, m_lastTap, engine::PointerAction::Up);
    }
    const int scene = engine::SceneManager::GetActiveScene().buildIndex;
    if (scene != m_scene) {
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
            if (!m_tapped && m_framesInScene >= SETTLE_FRAMES)
                TapStartTile();
            break;
        case SceneID::GameResult:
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
                if (DrivesMenus)
                    engine::Application::Quit();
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
    engine::Input::PushPointer(DEMO_FINGER, m_lastTap, engine::PointerAction::Down);
    m_releaseFrame = engine::Time::frameCount() + 3;
    m_tapped = true;
}

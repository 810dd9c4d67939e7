#include "app/scenes/HeadlessDemo.h"

#include "app/scenes/Screenshots.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleResultManager.h"
#include "battle/PvPConstant.h"
#include "battle/UIPlayerFinished.h"
#include "battle/UITextBox.h"
#include "battle/UI_PopUp_PvPNotification.h"
#include "platform/ui/Graphic.h"
#include "battle/UI_PopUp_BattleOnline.h"
#include "battle/UI_PopUp_FirstBattle.h"
#include "battle/UI_PopUp_Lobby.h"
#include "framework/GameConfig.h"
#include "framework/services/Services.h"
#include "platform/sdk/rooms/RedisBackend.h"
#include "platform/ui/Button.h"
#include "profile/ProfileManager.h"

#include "framework/SceneID.h"
#include "gameplay/GameStage.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/NoteMulti.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/NoteStart.h"
#include "gameplay/TQ_ResultController.h"
#include "gameplay/UIPopUpContinue.h"
#include "gameplay/UIPopupMaingameTutorial.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/ads/AdsStandIn.h"
#include "profile/GameManager.h"

namespace {
constexpr int START_FINGER = 9;
/// Tile fingers take ids from here on, in a range of their own (the window's mouse is 0 and
/// its touches start at 1).
constexpr int FIRST_TILE_FINGER = 2000;
constexpr int TILE_FINGERS = 64;
constexpr int SETTLE_FRAMES = 30;  // let the level load and the tiles stand before the tap
constexpr const char* TAG = "[HeadlessDemo]";

/// The clock the ad stand-ins run on (unscaled game time: full-screen ads stop the scaled one).
double AdSeconds() {
    return engine::Time::unscaledTimeAsDouble();
}

/// Seconds of real time from an arbitrary start.
double RealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool EnvironmentFlag(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::string_view(value) == "1";
}

/// The active button of that name, or null.
engine::Button* FindButton(std::string_view name) {
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>())
        if (button->gameObject()->name() == name && button->gameObject()->activeInHierarchy())
            return button;
    return nullptr;
}
}  // namespace

void HeadlessDemo::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    if (EnvironmentFlag("VELOURIN_DEMO_MISS_ONCE"))
        MissOnce = true;
    if (EnvironmentFlag("VELOURIN_DEMO_BATTLE"))
        Battle = true;
}

void HeadlessDemo::Shoot(const char* stage) {
    if (!m_shot.insert(stage).second)
        return;
    if (Screenshot)
        Screenshot(stage);
}

void HeadlessDemo::WatchAds() {
    using engine::sdk::ads::AdsStandIn;
    if (AdsStandIn::IsFullScreenShowing()) {
        if (m_adSince < 0.0)
            m_adSince = AdSeconds();
        else if (AdSeconds() - m_adSince >= AD_SECONDS)
            Shoot("ad_overlay");
    } else {
        m_adSince = -1.0;
    }
    m_bannerFrames = AdsStandIn::IsBannerShowing() ? m_bannerFrames + 1 : 0;
    if (m_bannerFrames == BANNER_FRAMES)
        Shoot("banner");
}

void HeadlessDemo::WatchContinue() {
    auto* offer = engine::FindObjectOfType<UIPopUpContinue>();
    if (offer == nullptr || !offer->gameObject()->activeInHierarchy() || offer->IsClosed()) {
        m_continueFrames = 0;
        return;
    }
    if (++m_continueFrames != CONTINUE_FRAMES)
        return;
    Shoot("continue");
    // Without a rewarded ad the popup shows a notice and its countdown closes it.
    engine::Log::Info(TAG, "the continue popup is open; asking for the rewarded revive");
    offer->OnButtonReviveAds();
}

void HeadlessDemo::LeaveResult() {
    auto* result = engine::FindObjectOfType<TQ_ResultController>();
    if (result == nullptr) {
        m_leftResult = true;
        engine::Application::Quit();
        return;
    }
    // The buttons do nothing while the result screen waits for its interstitial.
    if (engine::sdk::ads::AdsStandIn::IsFullScreenShowing() || result->IsWaitInterstitialAds())
        return;
    m_leftResult = true;
    if (MissOnce && !m_replayed) {
        m_replayed = true;
        result->OnButtonReplay();
    } else {
        result->OnButtonHome();
    }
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
        m_pressesAtSceneStart = m_presses;
        m_missNote = nullptr;
        m_leftResult = false;
        m_continueFrames = 0;
    }
    ++m_framesInScene;
    if (m_paceBattle && m_battleStep != BattleStep::None && m_battleStep != BattleStep::Done)
        PaceBattleFrame();
    if (m_battleStep != BattleStep::None && m_battleStep != BattleStep::Done &&
        ++m_battleStepFrames > BATTLE_STEP_FRAMES) {
        static constexpr const char* STEPS[] = {"none", "panel", "play entry", "lobby", "battle", "result", "re-duel", "done"};
        const std::string why = std::string("the battle's ") + STEPS[static_cast<int>(m_battleStep)] +
                                " step took too long (scene " + std::to_string(scene) + ")";
        FinishBattle(why.c_str());
        return;
    }
    WatchAds();
    switch (scene) {
        case SceneID::SplashScreen:
            if (m_framesInScene == LOADING_FRAMES)
                Shoot("loading");
            break;
        case SceneID::MainGame:
            if (PhotonPvP::BattleManager::IsBattleOnline && m_battleStep == BattleStep::Lobby) {
                m_battleStep = BattleStep::Play;
                m_battleStepFrames = 0;
            }
            if (m_framesInScene == PLAY_FRAMES)
                Shoot(m_battleStep == BattleStep::Play ? "battle" : "play");
            // Both sides of the re-duel have loaded its song and the battle starts again: the
            // demo ends here.
            if (PhotonPvP::BattleManager::IsBattleOnline && m_battleStep == BattleStep::Reduel) {
                const int song = PhotonPvP::BattleManager::CurrentSongData ? PhotonPvP::BattleManager::CurrentSongData->ID : 0;
                std::printf("velourin: battle: re-duel on song %d\n", song);
                std::fflush(stdout);
                FinishBattle(nullptr);
                break;
            }
            // The battle screen starts the run itself after its count-in.
            if (m_battleStep == BattleStep::Play) {
                m_tapped = true;
                // An opponent who finished behind the local score: the run stops with a notice,
                // whose button goes on to the result.
                if (auto* won = engine::FindObjectOfType<PhotonPvP::UI_PopUp_AlreadyWon>(); won != nullptr && won->canClick) {
                    engine::Log::Info(TAG, "the battle is already won; going on to the result");
                    won->OnButtonClose();
                }
            }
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
            WatchContinue();
            break;
        case SceneID::GameResult:
            if (m_framesInScene == 1) {
                const GameManager* gm = GameManager::Instance();
                m_result = Result{gm->Song_CurrentScore, gm->Song_CurrentStar, GlimmersetGamePlay::NumPerfectTiles,
                                  GlimmersetGamePlay::CountListTileData};
                if (ResultShown)
                    ResultShown(*m_result);
            }
            if (m_framesInScene == RESULT_FRAMES)
                Shoot("result");
            if (m_framesInScene >= RESULT_FRAMES && DrivesMenus && !m_leftResult)
                LeaveResult();
            break;
        case SceneID::MenuHome:
            if (m_battleStep != BattleStep::None) {
                DriveBattleFromHome();
                break;
            }
            if (m_framesInScene == HOME_FRAMES && Battle) {
                Shoot("home");
                m_battleStep = BattleStep::OpenPanel;
                m_battleStepFrames = 0;
                DriveBattleFromHome();
                break;
            }
            if (m_framesInScene == HOME_FRAMES) {
                Shoot("home");
                // Then the leaderboard's two pages, and the run ends.
                auto* stage = gameObject()->AddComponent<LeaderboardScreenshotStage>();
                stage->Screenshot = Screenshot;
                if (DrivesMenus)
                    stage->Finished = [] { engine::Application::Quit(); };
            }
            break;
        case SceneID::BattleResult:
            WatchChat();
            if (m_battleStep == BattleStep::Reduel)
                WatchReduel();
            else
                WatchBattleResult();
            break;
        default:
            break;
    }
}

void HeadlessDemo::DriveBattleFromHome() {
    ProfileManager* profile = ProfileManager::Instance();
    switch (m_battleStep) {
        case BattleStep::OpenPanel: {
            engine::Button* open = FindButton("ButtonBattle");
            if (open == nullptr || profile == nullptr) {
                FinishBattle("home has no battle button");
                return;
            }
            // The panel's lock reads the stars as it opens; they are put back once its play
            // entry has been pressed.
            m_lentStars = profile->UserData.StarCollected;
            profile->UserData.StarCollected = std::max(*m_lentStars, GameConfig::BATTLE_ONLINE_REQUIRED);
            engine::Log::Info(TAG, "opening the battle panel");
            open->onClick.Invoke();
            m_battleStep = BattleStep::PressPlay;
            m_battleStepFrames = 0;
            return;
        }
        case BattleStep::PressPlay: {
            auto* panel = engine::FindObjectOfType<PhotonPvP::UI_PopUp_BattleOnline>();
            if (panel == nullptr || !panel->gameObject()->activeInHierarchy())
                return;
            // The panel has started (and read the stars) by its second frame.
            if (m_lentStars && profile != nullptr && m_battleStepFrames >= LEND_STAR_FRAMES) {
                profile->UserData.StarCollected = *m_lentStars;
                m_lentStars.reset();
            }
            if (m_battleStepFrames < PANEL_FRAMES)
                return;
            if (panel->objLocked != nullptr && panel->objLocked->activeSelf()) {
                FinishBattle("the battle panel is locked");
                return;
            }
            m_totalPointBefore = profile != nullptr ? profile->TotalPoint() : 0;
            m_paceBattle = dynamic_cast<engine::sdk::rooms::RedisBackend*>(&services::Rooms().GetBackend()) != nullptr;
            m_lastFrameEnd = RealSeconds();
            engine::Log::Info(TAG, m_paceBattle ? "pressing play: matchmaking over Redis, frames paced to real time"
                                                : "pressing play: matchmaking in process");
            panel->OnButtonPlay();
            m_battleStep = BattleStep::Lobby;
            m_battleStepFrames = 0;
            return;
        }
        case BattleStep::Lobby: {
            auto* lobby = engine::FindObjectOfType<PhotonPvP::UI_PopUp_Lobby>();
            // Shot once an opponent shows in it (a match can close it within a few frames), or
            // after LOBBY_FRAMES while it waits.
            const bool opponent = !services::Rooms().PlayerListOthers().empty();
            if ((opponent || m_battleStepFrames >= LOBBY_FRAMES) && lobby != nullptr &&
                lobby->gameObject()->activeInHierarchy())
                Shoot("lobby");
            return;
        }
        default:
            return;
    }
}

void HeadlessDemo::WatchBattleResult() {
    if (m_battleStep != BattleStep::Play && m_battleStep != BattleStep::Result)
        return;
    if (m_battleStep == BattleStep::Play) {
        m_battleStep = BattleStep::Result;
        m_battleStepFrames = 0;
        m_settledFrames = 0;
    }
    auto* manager = engine::FindObjectOfType<PhotonPvP::BattleResultManager>();
    if (manager == nullptr || manager->Settlements() == 0)
        return;
    ++m_settledFrames;
    // A first battle's result opens with its own popup over the cards; it is shot and closed.
    auto* first = engine::FindObjectOfType<PhotonPvP::UI_PopUp_FinishFirstBattle>();
    if (first != nullptr && first->gameObject()->activeInHierarchy()) {
        if (m_settledFrames >= RESULT_FRAMES) {
            Shoot("battle_first");
            first->OnButtonClosePopUp();
            m_settledFrames = 0;
        }
        return;
    }
    if (m_settledFrames < RESULT_FRAMES)
        return;
    Shoot("battle_result");
    const PhotonPvP::UIPlayerFinished* local = manager->UILocalPlayer();
    const PhotonPvP::UIPlayerFinished* other = manager->uiOtherPlayer;
    const bool hasOpponent = other != nullptr && other->Model().has_value();
    const int localScore = local != nullptr ? local->Score() : 0;
    const int otherScore = hasOpponent ? other->Score() : 0;
    // A battle nobody else played is no win.
    const char* outcome = !hasOpponent || localScore < otherScore ? "lost"
                          : localScore > otherScore             ? "won"
                                                                : "draw";
    const char* opponent = PhotonPvP::BattleManager::Bot ? "bot" : hasOpponent ? "player" : "nobody";
    const ProfileManager* profile = ProfileManager::Instance();
    const int points = profile != nullptr ? profile->TotalPoint() - m_totalPointBefore : 0;
    std::printf("velourin: battle: %s %d-%d vs %s points %d\n", outcome, localScore, otherScore, opponent, points);
    std::fflush(stdout);
    // Against a player over the network both sides go on to chat and a re-duel.
    if (!m_paceBattle || PhotonPvP::BattleManager::Bot || !hasOpponent) {
        FinishBattle(nullptr);
        return;
    }
    m_battleStep = BattleStep::Reduel;
    m_battleStepFrames = 0;
    m_reduelFrames = 0;
}

void HeadlessDemo::WatchReduel() {
    auto* manager = engine::FindObjectOfType<PhotonPvP::BattleResultManager>();
    if (manager == nullptr)
        return;
    ++m_reduelFrames;
    if (manager->Client().IsMasterClient()) {
        // The room's master says a line, then asks for the re-duel.
        if (m_reduelFrames == 1) {
            engine::Log::Info(TAG, "sending a chat line to the opponent");
            manager->SendMessage(0, CHAT_SENTENCE);
        } else if (m_reduelFrames == CHAT_FRAMES) {
            engine::Log::Info(TAG, "asking for a re-duel");
            manager->OnButtonReduel(true);
        }
        return;
    }
    // The other accepts the re-duel once its notice is open.
    for (auto* notice : engine::FindObjectsOfType<PhotonPvP::UI_PopUp_PvPNotification>()) {
        if (notice->txtTitle == nullptr || notice->txtTitle->text != PhotonPvP::PvPConstant::REDUEL_CONFIRM_TITLE)
            continue;
        if (++m_noticeFrames == NOTICE_FRAMES) {
            Shoot("battle_reduel");
            engine::Log::Info(TAG, "accepting the re-duel");
            notice->OnButtonConfirm();
        }
        return;
    }
}

void HeadlessDemo::WatchChat() {
    auto* manager = engine::FindObjectOfType<PhotonPvP::BattleResultManager>();
    if (manager == nullptr || m_chatSeen || manager->uiOtherPlayer == nullptr ||
        manager->uiOtherPlayer->TextBox() == nullptr || !manager->uiOtherPlayer->TextBox()->IsShown())
        return;
    if (++m_chatFrames < CHAT_SHOT_FRAMES)
        return;
    m_chatSeen = true;
    Shoot("battle_chat");
    const PhotonPvP::UITextBox* box = manager->uiOtherPlayer->TextBox();
    const std::string said = box->txtMsg != nullptr ? box->txtMsg->text : std::string();
    std::printf("velourin: battle: the opponent said \"%s\"\n", said.c_str());
    std::fflush(stdout);
}

void HeadlessDemo::FinishBattle(const char* why) {
    if (why != nullptr) {
        engine::Log::Warning(TAG, std::string("the battle demo stops: ") + why);
        Shoot("battle_stopped");
        std::printf("velourin: battle: not finished (%s)\n", why);
        std::fflush(stdout);
    }
    if (m_lentStars) {
        if (ProfileManager* profile = ProfileManager::Instance())
            profile->UserData.StarCollected = *m_lentStars;
        m_lentStars.reset();
    }
    m_battleStep = BattleStep::Done;
    if (DrivesMenus)
        engine::Application::Quit();
}

/// Holds the frame to a sixtieth of a second of real time (a headless frame steps the clock by
/// that much), so game time keeps pace with a peer's.
void HeadlessDemo::PaceBattleFrame() {
    constexpr double FRAME = 1.0 / 60.0;
    const double target = m_lastFrameEnd + FRAME;
    const double now = RealSeconds();
    if (now < target)
        std::this_thread::sleep_for(std::chrono::duration<double>(target - now));
    // A frame that ran long is not made up by shorter ones.
    m_lastFrameEnd = std::max(target, now);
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
    if (gp->CurrentGameStage != GameStage::Playing && gp->CurrentGameStage != GameStage::Continue) {
        // The tile let pass has ended the run (or asked for the continue): nothing more is missed.
        if (m_missNote != nullptr) {
            m_missNote = nullptr;
            m_missed = true;
        }
        return;
    }
    const float bottom = gp->BottomOfScreenY();
    // Tiles are listed lowest first; only the lowest pressable one (and a dual partner in its
    // row) can be pressed, so stop at the first that is not low enough yet.
    for (NoteSimple* note : active) {
        if (!note->IsClickable())
            continue;
        if (note->GetBottomPosition() > bottom + PRESS_BELOW)
            break;
        // A battle repeats the song's tiles until a miss: once they have all been played, the
        // demo lets the next one pass.
        // Against a player the room's master ends its run early, once the battle is shot, so the
        // two scores differ and the other side meets the already-won notice.
        const bool battleListDone = m_battleStep == BattleStep::Play && GlimmersetGamePlay::CountListTileData > 0 &&
                                    GlimmersetGamePlay::NumTileConsumed >= GlimmersetGamePlay::CountListTileData;
        const bool battleMasterDone = m_battleStep == BattleStep::Play && m_paceBattle &&
                                      !PhotonPvP::BattleManager::Bot && services::Rooms().IsMasterClient() &&
                                      m_framesInScene > PLAY_FRAMES;
        if ((battleListDone || battleMasterDone) && m_missNote == nullptr) {
            m_missNote = note;
            engine::Log::Info(TAG, "letting one tile of the battle pass");
        }
        if (MissOnce && m_replayed && !m_missed && m_missNote == nullptr && !GlimmersetGamePlay::IsTutorialFirstGame &&
            m_presses - m_pressesAtSceneStart >= MISS_AFTER_PRESSES) {
            m_missNote = note;
            engine::Log::Info(TAG, "letting one tile pass");
        }
        // The lowest tile is let pass, and nothing above it can be pressed before it.
        if (note == m_missNote)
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

/*
 * Connects one run of a song to the scenes and popups around it. At the first frame it registers
 * the back action, loads the current song's level and turns on tutorial mode when needed. After
 * that it acts on the game-over event, which leads to a tutorial retry, a continue offer or
 * EndGame. Failed popups fall through to a path that still closes the run, so the player is not
 * left on a stopped board. The tutorial flag and the tile counters are static and shared with the
 * play controller.
 */
#include "gameplay/MainGameSceneManager.h"

#include <cmath>

#include "framework/services/Services.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/VelourinEventID.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/UIMainGameController.h"
#include "gameplay/UIPopUpContinue.h"
#include "gameplay/UIPopupMaingameTutorial.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"

namespace {
constexpr const char* TAG = "[MainGameSceneManager]";
constexpr float POPUP_APPEAR_SECONDS = 0.4f;
}  // namespace

void MainGameSceneManager::OnEnable() {
    m_gameOverListener = EventDispatcherExtension::RegisterListener(
        this, VelourinEventID::TQ_GameOver, [this](const EventParam& p) { OnGameOver(p); });
}

void MainGameSceneManager::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_gameOverListener);
}

void MainGameSceneManager::Start() {
    GameManager* gm = GameManager::Instance();
    // The back action goes on at the first frame: a scene load empties the back-button stack
    // after the scene's objects were made, which would drop an action pushed when enabled.
    if (gm != nullptr) {
        // The game manager holds this action and may outlive the scene, so the callback checks the
        // token before using `this`.
        engine::LifetimeToken alive = Token();
        m_backAction = gm->AddButtonBackAction([this, alive] {
            if (alive.IsAlive())
                OnLevaveGame();
        });
    }
    // Clears the duration left by an earlier song. A successful load overwrites it; a rejected
    // chart leaves it at this default.
    GlimmersetGamePlay::SECOND_PER_TILE = 0.5f;
    const SongDataModel* song = gm != nullptr ? gm->CurrentSong.get() : nullptr;
    if (song == nullptr)
        engine::Log::Warning(TAG, "no current song; playing the chart that was loaded last");
    // A default song is enough here, because the tiles come from the chart text already loaded and
    // not from the song record.
    if (!LoadLevel(song != nullptr ? *song : SongDataModel{})) {
        engine::Log::Error(TAG, "the song's chart cannot be played; back to the home scene");
        OnLevaveGame();
        // Leaving here keeps the first-play mark unset, so a chart that fails to load does not use
        // up the player's tutorial.
        return;
    }
    // A missing key reads as 0 and so counts as the first play. It must be read before the mark is
    // written below.
    const bool firstPlayScene =
        engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 0) == 0;
    // The tutorial song enters tutorial mode every time, even after the first play has been
    // marked.
    if (!firstPlayScene && !GameManager::IsPlayingTutorialSong)
        return;
    GlimmersetGamePlay::IsTutorialFirstGame = true;
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 1);
    if (engine::GameObject* tip = OpenTutorialPopup()) {
        if (auto* tutorial = tip->GetComponent<UIPopupMaingameTutorial>())
            tutorial->Setup(m_gameController);
    } else {
        engine::Log::Warning(TAG, "the tutorial popup '" + uiPopUpTip + "' cannot be opened");
    }
    if (m_uiController != nullptr)
        m_uiController->OffStatusBar(false);
}

bool MainGameSceneManager::LoadLevel(const SongDataModel& song) {
    if (m_levelLoader == nullptr)
        return false;
    LevelDataModel level;
    level.songInfor = song;
    return m_levelLoader->LoadLevel(level);
}

// Shared by the scene's start and the retry after a miss. Null means that no popup could be shown,
// and each caller has its own fallback.
engine::GameObject* MainGameSceneManager::OpenTutorialPopup() {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr)
        return nullptr;
    return popups->CreatePopUp(uiPopUpTip, PopUpAppearType::None, POPUP_APPEAR_SECONDS,
                               engine::Vector3::zero(), false, false, false);
}

// The order of the checks decides the outcome. A completed song comes first, since it must not
// reach the retry or the continue offer; the tutorial comes next, and only then the limit on
// continues and the online battle.
void MainGameSceneManager::OnGameOver(const EventParam& /*sender*/) {
    if (m_gameController == nullptr)
        return;
    if (m_gameController->IsCompletedWithoutThirdStar()) {
        // Every tile was pressed: there is nothing to retry or continue.
        EndGame();
        return;
    }
    if (GlimmersetGamePlay::IsTutorialFirstGame) {
        // The stage changes only once the popup exists; otherwise the run would wait for a tap
        // with no hint on screen.
        if (engine::GameObject* tip = OpenTutorialPopup()) {
            // The tutorial never ends a run: the next tap resumes it.
            m_gameController->CurrentGameStage = GameStage::Continue;
            if (auto* tutorial = tip->GetComponent<UIPopupMaingameTutorial>())
                tutorial->NextTutorial();
            return;
        }
        // Without the popup the player would face a stopped board with nothing to say why.
        engine::Log::Warning(TAG, "the tutorial popup '" + uiPopUpTip +
                                      "' cannot be opened; the miss ends the run as outside the tutorial");
        // With the flag cleared, this miss and later ones go through the ordinary checks below.
        GlimmersetGamePlay::IsTutorialFirstGame = false;
    }
    // An online battle gets no continue offer, even when the controller would allow one.
    if (!m_gameController->CanContinue() || services::Battle().IsBattleOnline()) {
        EndGame();
        return;
    }
    CreatePopUpContinue();
}

void MainGameSceneManager::CreatePopUpContinue() {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    engine::GameObject* popup =
        popups != nullptr ? popups->CreatePopUp(uiPopUpContinue, PopUpAppearType::None, POPUP_APPEAR_SECONDS,
                                                engine::Vector3::zero(), true, true, false)
                          : nullptr;
    if (popup == nullptr) {
        // Without the popup nothing could resume or close the run.
        engine::Log::Warning(TAG,
                             "the continue popup '" + uiPopUpContinue + "' cannot be opened; ending the run");
        EndGame();
        return;
    }
    if (auto* offer = popup->GetComponent<UIPopUpContinue>())
        offer->Setup(m_gameController);
}

int MainGameSceneManager::SongEndPercent(int tilesConsumed, int tileCount) {
    // Guards the division; EndGame passes 0 when there is no controller or no tiles.
    if (tileCount <= 0)
        return 0;
    const float percent = static_cast<float>(tilesConsumed) * 100.0f / static_cast<float>(tileCount);
    // The default floating-point rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(percent));
}

// Every way of closing a run ends here. The flag is set before anything else happens, so a
// repeated call cannot log the song's end or load the result scene twice.
void MainGameSceneManager::EndGame() {
    if (m_isGameEnded) {
        engine::Log::Info(TAG, "the run is already closed");
        return;
    }
    m_isGameEnded = true;
    if (SoundManager* sound = SoundManager::Instance())
        sound->StopSong();
    // Taken from the controller's tile list, so the percentage is measured against the whole song
    // and not just the tiles spawned so far.
    const int count =
        m_gameController != nullptr ? static_cast<int>(m_gameController->ListTilesData.size()) : 0;
    const int percent = SongEndPercent(GlimmersetGamePlay::NumTileConsumed, count);
    const GameManager* gm = GameManager::Instance();
    if (gm != nullptr && gm->CurrentSong != nullptr)
        services::Analytics().LogSongEnd(*gm->CurrentSong, percent, GlimmersetGamePlay::NumTileConsumed, {});
    // The flag is static and would otherwise carry tutorial mode into the next run.
    GlimmersetGamePlay::IsTutorialFirstGame = false;
    // A battle finishes through its own service, and the return keeps the result scene from being
    // loaded here as well.
    if (services::Battle().IsBattleOnline()) {
        services::Battle().FinshBattleOnline();
        return;
    }
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::CurrentResultSceneID(), {}, true);
}

// Leaves without going through EndGame: no song end is logged and the run is not marked as ended.
void MainGameSceneManager::OnLevaveGame() {
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MenuHome, {}, true);
}

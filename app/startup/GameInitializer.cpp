/*
 * Drives the loading screen from the first frame to either the home scene or the first song. Start
 * sets up the ads service, the manager's basics and the profile, then runs IEWaitToStart, which
 * chooses LoadMenuHome or StartFirstGame. Both paths go through the same wait routines, which poll
 * in small steps and add to one time counter, so time spent in one wait shortens what is left for
 * the next. StartFirstGame can fall back to LoadMenuHome, and m_isWaitsDone keeps the waits from
 * running twice.
 */
#include "app/startup/GameInitializer.h"

#include <string>

#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/SceneID.h"
#include "framework/services/Services.h"
#include "monetization/AdsManager.h"
#include "platform/runtime/AsyncOperation.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/sdk/ads/AdsStandIn.h"
#include "platform/ui/Tween.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {
constexpr float LOADING_BAR_TWEEN = 0.2f;
}  // namespace

void GameInitializer::UpdateLoadingPercent(float percent) {
    m_currentLoadingPercent = percent;
    // The bar eases towards the value while the text below changes at once, so the two can differ
    // briefly.
    if (LoadingBar != nullptr)
        engine::DOFillAmount(*LoadingBar, percent, LOADING_BAR_TWEEN);
    m_txtLoadingPercent = std::to_string(static_cast<int>(percent * 100.0f)) + "%";
    if (TxtLoadingPercent != nullptr)
        TxtLoadingPercent->SetText(m_txtLoadingPercent);
}

void GameInitializer::AddLoadingPercent(float percent) {
    UpdateLoadingPercent(m_currentLoadingPercent + percent);
}

void GameInitializer::Start() {
    UpdateLoadingPercent(0.15f);
    // The ads facade serves the run unless another ads service was installed (tests).
    if (!services::IsInstalled<services::IAds>()) {
        engine::sdk::ads::AdsStandIn::Install();
        AdsManager::InstallAsService();
    }
    if (GameManager* gm = GameManager::Instance())
        gm->InitializeBasic();
    if (ProfileManager* profile = ProfileManager::Instance())
        profile->Initialize();
    // The routine reads the profile to choose its path, so it starts after the profile has been
    // initialized.
    StartRoutine(IEWaitToStart());
}

engine::Routine GameInitializer::IEWaitToStart() {
    UpdateLoadingPercent(0.6f);
    co_await engine::WaitForSeconds(0.3f);
    // An absent key reads as 0 and means a first launch. The value is taken here, before
    // StartFirstGame sets it to 1.
    const bool firstLaunch = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 0) == 0;
    const ProfileManager* profile = ProfileManager::Instance();
    // Sends a later launch down the first-game path again while the tutorial song is still
    // pending.
    const bool tutorialPending = profile != nullptr && profile->IsTutorialSongPlaying();
    if (firstLaunch || tutorialPending)
        co_await StartFirstGame();
    else
        co_await LoadMenuHome();
}

engine::Routine GameInitializer::LoadMenuHome() {
    services::Analytics().LogEventAccumulated("game_open");
    UpdateLoadingPercent(0.5f);
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(SceneID::MenuHome);
    if (op == nullptr) {
        engine::Log::Error(LOG_TAG, "the home scene is not in the build; start-up stops here");
        co_return;
    }
    // Holds the loaded scene back, so that the waits, the catalogue and the ad are finished before
    // the home scene appears.
    op->allowSceneActivation = false;
    // With activation held, the load may never report done, so reaching 0.9 also counts as ready.
    while (!op->isDone() && op->progress() < 0.9f) {
        // Maps load progress onto the bar from 0.5 upwards: progress 0.5 shows as 0.7, and 0.9
        // would be 0.86, just under the 0.9 set after the loop.
        UpdateLoadingPercent(0.5f + op->progress() * 0.4f);
        co_await engine::WaitForSeconds(TIME_STEP_WAITING);
    }
    UpdateLoadingPercent(0.9f);
    // Already true when StartFirstGame fell back to this path; the waits, the catalogue load and
    // the ad are then skipped.
    if (!m_isWaitsDone) {
        co_await IEWaitAdsSDKInitialize();
        co_await IEWaitRemoteConfig();
        if (GameManager* gm = GameManager::Instance())
            gm->InitializePiano();
        co_await IEShowAppOpenAds();
        m_isWaitsDone = true;
    }
    UpdateLoadingPercent(1.0f);
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForSeconds(0.4f);
    // Releases the scene held above; a return before this line would leave it waiting.
    op->allowSceneActivation = true;
}

engine::Routine GameInitializer::StartFirstGame() {
    // This path also runs for a pending tutorial on later launches; the check keeps
    // first_game_open to one event per stored preference.
    if (engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 0) == 0) {
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);
        services::Analytics().LogEvent("first_game_open");
    }
    UpdateLoadingPercent(0.8f);
    co_await IEWaitAdsSDKInitialize();
    co_await IEWaitRemoteConfig();
    GameManager* gm = GameManager::Instance();
    // Has to come before StartSongFirstGame, which looks its song up in the catalogue, and after
    // the remote-configuration wait.
    if (gm != nullptr)
        gm->InitializePiano();
    // Two switches must both be on for an ad here: this one, and AppOpenEnableGameOpen inside
    // IEShowAppOpenAds.
    if (gm != nullptr && gm->RemoteConfigData().AppOpenEnableFirstTime)
        co_await IEShowAppOpenAds();
    // Set before the song is tried, so that the fallback to home does not repeat the waits.
    m_isWaitsDone = true;
    co_await engine::WaitForEndOfFrame{};
    if (!StartSongFirstGame()) {
        engine::Log::Warning(LOG_TAG, "no first song in the catalogue; opening the home scene instead");
        co_await LoadMenuHome();
    }
}

bool GameInitializer::StartSongFirstGame() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr)
        return false;
    const RemoteConfigDataModel& remote = gm->RemoteConfigData();
    const SongDataModel* song = gm->GetSongData(remote.FirstSongID);
    if (song == nullptr && CVGameConfig::HasInstance())
        song = gm->GetSongData(CVGameConfig::Instance()->FirstSongID);
    if (song == nullptr)
        return false;
    // A copy, so the play call does not depend on a pointer into the manager's own song data.
    const SongDataModel first = *song;
    if (remote.NeedTutorialSong)
        gm->PlaySongTutorial(first);
    else
        gm->PlaySongWithMode(first);
    return true;
}

engine::Routine GameInitializer::IEWaitAdsSDKInitialize() {
    for (;;) {
        co_await engine::WaitForSeconds(TIME_STEP_WAITING);
        // Tested before the step is counted, so the poll that finds the SDK ready adds nothing to
        // the shared time.
        if (services::Ads().IsInitSDKSuccess())
            co_return;
        // A failed SDK start is never retried, so this wait shares the start-up budget.
        m_timeWaiting += TIME_STEP_WAITING;
        // At 0.2 s a step, a budget of 6.8 s is used up after about 34 polls. The flag set here
        // also makes IEShowAppOpenAds skip its wait.
        if (m_timeWaiting > TIME_WAITING) {
            m_isWithoutAds = true;
            engine::Log::Warning(LOG_TAG, "the ads SDK did not start in time; going on without ads");
            co_return;
        }
    }
}

engine::Routine GameInitializer::IEWaitRemoteConfig() {
    bool wait = true;
    // Used when no configuration component exists; otherwise the scene's own values replace both
    // defaults.
    float limit = 5.0f;
    if (CVGameConfig::HasInstance()) {
        const CVGameConfig* config = CVGameConfig::Instance();
        wait = config->IsWaitRemoteConfigLoaded;
        limit = config->TimeWaitLoadRemoteConfig;
    }
    if (!wait) {
        co_await engine::NextFrame{};
        co_return;
    }
    for (;;) {
        co_await engine::WaitForSeconds(TIME_STEP_WAITING);
        m_timeWaiting += TIME_STEP_WAITING;
        // The limit is compared with the shared total, not with this wait's own time: if the ads
        // wait used 4 s and the limit is 5, about 1 s remains. With the total already past the
        // limit, one poll still takes place.
        if (services::Analytics().IsLoadRemoteCompleted() || m_timeWaiting >= limit)
            co_return;
    }
}

engine::Routine GameInitializer::IEShowAppOpenAds() {
    GameManager* gm = GameManager::Instance();
    const bool enabled = gm != nullptr && gm->RemoteConfigData().AppOpenEnableGameOpen;
    if (!enabled || m_isWithoutAds) {
        co_await engine::NextFrame{};
        co_return;
    }
    for (;;) {
        co_await engine::WaitForSeconds(TIME_STEP_WAITING);
        m_timeWaiting += TIME_STEP_WAITING;
        if (services::Ads().IsAppOpenAdsLoaded()) {
            services::Ads().ShowAppOpenAds();
            co_return;
        }
        // Out of time: start-up goes on without showing an ad.
        if (m_timeWaiting > TIME_WAITING)
            co_return;
    }
}

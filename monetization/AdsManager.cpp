/*
 * Decides whether and when ads may show, and passes the permitted requests to one ad controller.
 * SetupConfig stores the remote values and on its first call starts the controller and the event
 * hooks; later calls only update it. Interstitials are held back by timers and a play count that
 * the show calls and the close hook keep up to date. A rewarded request either shows at once or
 * waits in a routine for a load, and its outcome reaches the caller once, through the main-thread
 * queue. Calls that need a controller create it on demand, while queries report "nothing" without
 * one.
 */
#include "monetization/AdsManager.h"

#include <memory>
#include <utility>

#include "framework/CVEventID.h"
#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/LoadingScreenManager.h"
#include "framework/ScriptLocalization.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "monetization/AdsController.h"
#include "monetization/CVAdsEvent.h"
#include "monetization/MAXAdsController.h"
#include "monetization/MAXMRecFullScreen.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

// A function-local static is built on first use, so the factory can be set before any manager
// exists and regardless of static initialisation order.
AdsManager::ControllerFactory& Factory() {
    static AdsManager::ControllerFactory factory;
    return factory;
}

void PauseMusicBackground() {
    if (SoundManager* sound = SoundManager::HasInstance() ? SoundManager::Instance() : nullptr)
        sound->IOSPauseMusicBackground();
}

void Log(const std::string& text) {
    engine::Log::Info(AdsManager::LOG_TAG, text);
}

}  // namespace

// Affects only controllers made after this call; DetectAdsMediation keeps one that is already
// alive.
void AdsManager::SetControllerFactory(ControllerFactory factory) {
    Factory() = std::move(factory);
}

// Returns null, and installs nothing, when there is no manager instance.
AdsManager* AdsManager::InstallAsService() {
    AdsManager* ads = Instance();
    if (ads != nullptr)
        services::Install<services::IAds>(ads);
    return ads;
}

void AdsManager::InitSingleton() {
    m_remoteData = RemoteConfigDataModel{};
}

// When the ads status changes, for instance through a purchase that removes ads, the removal flag
// is worked out again from IsAdsAvailable, so skipping ads by configuration counts as removed too.
void AdsManager::OnEnable() {
    m_adsStatusListener = EventDispatcherExtension::RegisterListener(this, CVEventID::AdsStatusChange,
                                                                     [this](const EventParam&) {
                                                                         DetectAdsMediation();
                                                                         CVAds::SetIsRemoveAds(!IsAdsAvailable());
                                                                     });
}

void AdsManager::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_adsStatusListener);
}

void AdsManager::OnDestroy() {
    RemoveHubListeners();
    // Withdraws the service only if it is still this manager, so another one installed since then
    // stays in place.
    if (&services::Ads() == static_cast<services::IAds*>(this))
        services::Install<services::IAds>(nullptr);
    // The controller lives on this object and goes with it; clearing the pointer makes the next
    // DetectAdsMediation build a new one.
    if (CurrentAdsController != nullptr && CurrentAdsController->gameObject() == gameObject())
        CurrentAdsController = nullptr;
    SingletonMono<AdsManager>::OnDestroy();
}

// Ensures a live controller and is called before most uses of it. A living one is kept; otherwise
// the factory gets the first chance, and the MAX controller is added if there is no factory or it
// returns null. After this call the pointer can be used without a null check.
void AdsManager::DetectAdsMediation() {
    if (CurrentAdsController != nullptr && CurrentAdsController->Token().IsAlive())
        return;
    CurrentAdsController = nullptr;
    if (Factory())
        CurrentAdsController = Factory()(gameObject());
    if (CurrentAdsController == nullptr)
        CurrentAdsController = gameObject()->AddComponent<MAXAdsController>();
}

float AdsManager::Now() {
    return engine::Time::time();
}

bool AdsManager::IsSkipAds() const {
    return CVGameConfig::HasInstance() && CVGameConfig::Instance()->IsSkipAds();
}

// Prefers the game manager's values and falls back to the copy given to SetupConfig. The banner
// rules and the reward skip read from here, while the interstitial timing reads m_remoteData
// directly.
const RemoteConfigDataModel& AdsManager::GameRemoteData() const {
    GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    return gm != nullptr ? gm->RemoteConfigData() : m_remoteData;
}

// ---------------------------------------------------------------------------------------------
// Set-up and status

void AdsManager::InitConsent(bool manualConsentCheck) {
    DetectAdsMediation();
    // The consent step may finish after this manager is destroyed, so both callbacks test the
    // token before writing a flag.
    engine::LifetimeToken alive = Token();
    CurrentAdsController->InitializeConsent(
        [this, alive] {
            if (alive.IsAlive())
                m_isConsentCompleted = true;
        },
        [this, alive] {
            if (alive.IsAlive())
                m_isConsentShowing = true;
        },
        manualConsentCheck);
}

// The first call goes through SetupSetting and installs the hooks; later ones pass on the three
// values UpdateSetting takes. The values are stored first because Initialize reads them from
// m_remoteData.
void AdsManager::SetupConfig(const RemoteConfigDataModel& remoteConfigData) {
    m_remoteData = remoteConfigData;
    if (!m_isInit) {
        Initialize();
        return;
    }
    DetectAdsMediation();
    CurrentAdsController->UpdateSetting(m_remoteData.BannerPosition, m_remoteData.AppOpenEnable,
                                        m_remoteData.UseBannerAdmob);
}

void AdsManager::Initialize() {
    m_isInit = true;
    DetectAdsMediation();
    CurrentAdsController->SetupSetting(*CVAdsSettings::Instance(), m_remoteData.BannerPosition,
                                       m_remoteData.AppOpenEnable, m_remoteData.InterstitialLoadBackup,
                                       m_remoteData.UseBannerAdmob);
    engine::LifetimeToken alive = Token();
    const CVAdsListenerId id = CVAdsEvent::OnSDKInitializeSuccessEvent.Add([this, alive] {
        if (!alive.IsAlive())
            return;
        m_isInitSDKSuccess = true;
        EventDispatcherExtension::PostEvent(this, CVEventID::AdsSDKInitSuccess);
    });
    // Stored with the other removals so that OnDestroy detaches this listener as well.
    m_hubRemovals.push_back([id] { CVAdsEvent::OnSDKInitializeSuccessEvent.Remove(id); });
    AddAutoTrackingEvent();
}

// Without a profile manager ads count as available; only a loaded profile can say that they were
// removed.
bool AdsManager::IsAdsAvailable() const {
    if (IsSkipAds())
        return false;
    const ProfileManager* profile = ProfileManager::HasInstance() ? ProfileManager::Instance() : nullptr;
    return profile == nullptr || !profile->IsRemoveAds();
}

bool AdsManager::IsNetworkNotAvailable() const {
    return engine::net::Reachability::Get() == engine::net::NetworkReachability::NotReachable;
}

// ---------------------------------------------------------------------------------------------
// Interstitial

bool AdsManager::IsInterstitialAdsLoaded() const {
    return CurrentAdsController != nullptr && CurrentAdsController->IsInterstitialAdsLoaded();
}

// Answers from the timing rules alone and does not look at whether an ad is loaded. It is not a
// pure query: when first-time users are to see no interstitial, the first call stores the
// first-time mark and returns false, so later calls go on to the timers.
bool AdsManager::IsEnoughTimeShowInterstitial() {
    if (!IsAdsAvailable())
        return false;
    if (engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 0) == 0 &&
        !m_remoteData.IsFirstUserShowInterstitial) {
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 1);
        return false;
    }
    const float now = Now();
    // Until ShowInterstitialAds has shown its first ad of the run, only the first-show delay
    // counts; play count and rewarded interval are left out.
    if (!m_wasShowAsdFirstTime)
        return now - m_countTimeInterstitialAds >= m_remoteData.InterstitialFirstTimeShow;
    // Enough games played overrides both intervals below.
    if (CountGamePlayAds >= m_remoteData.InterstitialMaxTimePlay)
        return true;
    if (now - m_countTimeInterstitialAds < m_remoteData.InterstitialTimeShow)
        return false;
    // Both intervals must have passed. With InterstitialTimeShow 60 and RewardedTimeShow 30, an
    // interstitial closed 70 s ago passes, but a rewarded request that ended 20 s ago still gives
    // false.
    return now - m_countTimeRewardedAds >= m_remoteData.RewardedTimeShow;
}

// Returns true only when the controller was asked to show. Forcing skips the play count and both
// intervals, but not removed ads, the first-time rule, the first-show delay or the need for a
// loaded ad.
bool AdsManager::ShowInterstitialAds(bool forceShowAds, std::string_view placement) {
    if (!IsAdsAvailable())
        return false;
    DetectAdsMediation();
    m_interstitialPlacement = std::string(placement);
    if (engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 0) == 0) {
        // The mark is stored whether or not the ad may go on, so the first-time refusal happens
        // once per stored preferences, not once per run.
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 1);
        if (!m_remoteData.IsFirstUserShowInterstitial)
            return false;
    }
    const float now = Now();
    if (m_wasShowAsdFirstTime) {
        // An unforced ad is refused only if too few games were played and at least one interval is
        // still running. With a maximum of 3 games, a count of 3 goes through even right after
        // another ad.
        if (!forceShowAds && CountGamePlayAds < m_remoteData.InterstitialMaxTimePlay &&
            (now - m_countTimeInterstitialAds < m_remoteData.InterstitialTimeShow ||
             now - m_countTimeRewardedAds < m_remoteData.RewardedTimeShow))
            return false;
        if (CurrentAdsController->IsInterstitialAdsLoaded()) {
            CountGamePlayAds = 0;
            PauseMusicBackground();
            CurrentAdsController->ShowInterstitialAds();
            return true;
        }
    } else {
        // The first interstitial of a run waits for its delay even when forced.
        if (now - m_countTimeInterstitialAds < m_remoteData.InterstitialFirstTimeShow)
            return false;
        if (CurrentAdsController->IsInterstitialAdsLoaded()) {
            PauseMusicBackground();
            CurrentAdsController->ShowInterstitialAds();
            CountGamePlayAds = 0;
            // Set only when an ad was really requested, so an attempt with nothing loaded leaves
            // the first-show rule in force.
            m_wasShowAsdFirstTime = true;
            return true;
        }
    }
    // Reached only when the timing allowed an ad and none was loaded; refusals by the rules above
    // are not logged as "not ready".
    services::Analytics().LogEventAccumulated("ads_interstitial_show_notready", {});
    return false;
}

// Needs only a loaded interstitial; the timers and play count of ShowInterstitialAds are not
// consulted. True means the show was started or scheduled, not that the ad has appeared.
bool AdsManager::InterstitialForceShow(std::function<void()> onClose, std::string_view placement,
                                       bool useBreakAdsScreen, float timeDelayShow, float timeCountdownShow,
                                       bool isDisplayCountdown) {
    if (!IsInterstitialAdsLoaded())
        return false;
    // The routine runs on after this call returns, when the characters behind the view may be
    // gone, so it gets its own string.
    std::string stored(placement);
    if (useBreakAdsScreen) {
        if (LoadingScreenManager* screens = LoadingScreenManager::Instance())
            screens->Show(LoadingScreenType::BreakAds, std::move(onClose), timeCountdownShow, isDisplayCountdown);
        // The ad comes after delay and countdown together: 1 s and 3 s make it show 4 s from now,
        // under the break screen.
        StartRoutine(IEInterstitialForceShow(timeDelayShow + timeCountdownShow, std::move(stored)));
    } else {
        ShowInterstitialStep(stored);
    }
    return true;
}

engine::Routine AdsManager::IEInterstitialForceShow(float delay, std::string placement) {
    co_await engine::WaitForSecondsRealtime(delay);
    ShowInterstitialStep(placement);
}

// The shared last step of the immediate and the delayed path. The placement is stored before the
// show because the show and close hooks report it, and the play count restarts as it does after a
// normal interstitial.
void AdsManager::ShowInterstitialStep(const std::string& placement) {
    m_interstitialPlacement = placement.empty() ? std::string(INTER_DEFAULT) : placement;
    PauseMusicBackground();
    DetectAdsMediation();
    CurrentAdsController->ShowInterstitialAds();
    CountGamePlayAds = 0;
}

// ---------------------------------------------------------------------------------------------
// Rewarded

bool AdsManager::HasVideoRewawrded() const {
    return CurrentAdsController != nullptr && CurrentAdsController->IsRewardedVideoLoaded();
}

// Returns the success and failure callbacks to hand to a controller. Whichever is called first
// queues its work on the main thread; that work closes the loading screen, frees the manager for a
// new request and then calls the caller's function.
std::pair<std::function<void()>, std::function<void()>> AdsManager::WrapRewardedOutcome(
    std::function<void()> success, std::function<void()> failure) {
    // Both wrappers share one mark: the first to run delivers, any later call is dropped.
    auto delivered = std::make_shared<bool>(false);
    engine::LifetimeToken alive = Token();
    auto wrap = [this, alive, delivered](std::function<void()> callback, bool succeeded) {
        return [this, alive, delivered, callback = std::move(callback), succeeded] {
            if (*delivered)
                return;
            *delivered = true;
            engine::MainThreadQueue::Enqueue([this, alive, callback, succeeded] {
                if (LoadingScreenManager::HasInstance())
                    LoadingScreenManager::Instance()->Close();
                // Only the manager's own fields depend on the token; the caller still gets an
                // answer if the manager is gone. The in-flight mark is cleared before the
                // callback, so the callback may itself start the next rewarded request. The time
                // is stamped on failure too, which restarts the rewarded interval either way.
                if (alive.IsAlive()) {
                    m_isRewardedInFlight = false;
                    m_countTimeRewardedAds = Now();
                }
                Log(std::string("rewarded request ended: ") + (succeeded ? "success" : "failure"));
                if (callback)
                    callback();
            });
        };
    };
    return {wrap(std::move(success), true), wrap(std::move(failure), false)};
}

// Only one rewarded request runs at a time, and the wrapped outcome ends it. Every path after the
// in-flight mark is set must therefore reach `success` or `failure`, or later requests would all
// be refused.
void AdsManager::ViewRewardedVideo(std::function<void()> viewAdsSuccess, std::function<void()> viewAdsFailure,
                                   std::string_view placement, bool showAdsNotAvailable) {
    if (m_isRewardedInFlight) {
        engine::Log::Warning(LOG_TAG, "a rewarded request is already in flight; this one (" +
                                          std::string(placement) + ") fails");
        // Queued rather than called directly, so the caller gets its failure after this function
        // has returned, as with the other outcomes.
        if (viewAdsFailure)
            engine::MainThreadQueue::Enqueue(std::move(viewAdsFailure));
        return;
    }
    DetectAdsMediation();
    m_rewardedPlacement = std::string(placement);
    auto [success, failure] = WrapRewardedOutcome(std::move(viewAdsSuccess), std::move(viewAdsFailure));
    m_isRewardedInFlight = true;
    // With ads skipped the reward is granted without an ad.
    if (IsSkipAds()) {
        success();
        return;
    }
    const bool loaded = CurrentAdsController->IsRewardedVideoLoaded();
    // A loaded ad is shown even offline; without one, waiting makes sense only while the network
    // is reachable.
    if (loaded || !IsNetworkNotAvailable()) {
        m_isWaitingAdsRewardedShow = true;
        if (LoadingScreenManager* screens = LoadingScreenManager::Instance())
            screens->Show(LoadingScreenType::Default, {}, 0.0f, false);
        if (loaded) {
            PauseMusicBackground();
            CurrentAdsController->ShowRewardedVideo(success, failure);
            services::Analytics().LogEventAccumulated("ads_rewarded_show_ready", {});
        } else {
            StartRoutine(WaitToShowRewarded(success, failure, showAdsNotAvailable));
        }
        return;
    }
    // The null success keeps NoAdsToShow from granting the reward through RewardedCanSkip to a
    // player who is merely offline.
    NoAdsToShow(nullptr, failure, showAdsNotAvailable);
}

// Polls once per step until an ad is loaded, the load fails or the time runs out. The callbacks
// are taken by value because the routine outlives the call that started it.
engine::Routine AdsManager::WaitToShowRewarded(std::function<void()> success, std::function<void()> failure,
                                               bool showAdsNotAvailable) {
    EventDispatcherExtension::PostEvent(this, CVEventID::AdsStartWaitToShow);
    // A failure reported before this wait belongs to an earlier load.
    m_isRewardedLoadFailed = false;
    float count = 0.0f;
    const float limit = m_remoteData.RewardedAdsTimeWaitLoad;
    const bool keepLoading = m_remoteData.RewardedAdsKeepLoading;
    // Ends the wait without a rewarded ad. `success` is passed along, so the remote skip switch
    // may still grant the reward. The wrapped callbacks only queue their work, so the caller hears
    // of the outcome after the completion event has been posted.
    auto giveUp = [&](const char* why) {
        Log(std::string("no rewarded ad to show: ") + why);
        NoAdsToShow(success, failure, showAdsNotAvailable);
        if (LoadingScreenManager::HasInstance())
            LoadingScreenManager::Instance()->Close();
        EventDispatcherExtension::PostEvent(this, CVEventID::AdsWaitCompleted);
    };
    if (!CurrentAdsController->IsInitCompleted()) {
        giveUp("the ad SDK has not started");
        co_return;
    }
    float waited = 0.0f;
    while (true) {
        count += STEP_TIME_WAIT;
        co_await engine::WaitForSecondsRealtime(STEP_TIME_WAIT);
        waited += STEP_TIME_WAIT;
        // Checked before the failure mark and the limits, so an ad that arrives in the very last
        // step is still shown.
        if (CurrentAdsController->IsRewardedVideoLoaded()) {
            PauseMusicBackground();
            CurrentAdsController->ShowRewardedVideo(success, failure);
            EventDispatcherExtension::PostEvent(this, CVEventID::AdsWaitCompleted);
            services::Analytics().LogEventAccumulated("ads_rewarded_show_ready", {});
            co_return;
        }
        if (m_isRewardedLoadFailed) {
            m_isRewardedLoadFailed = false;
            giveUp("the load failed");
            co_return;
        }
        // The comparison is strict, so the wait runs past the limit by up to one step: with steps
        // of 0.5 s and a limit of 5 s, count 5.0 goes on and 5.5 gives up.
        if (!keepLoading && count > limit) {
            giveUp("the wait ran out");
            co_return;
        }
        // Applies even when the remote values say to keep loading, so the loading screen cannot
        // stay up without end.
        if (waited >= MAX_REWARDED_WAIT) {
            giveUp("the longest wait passed");
            co_return;
        }
    }
}

void AdsManager::NoAdsToShow(std::function<void()> showAdsSuccess, std::function<void()> showAdsFailed,
                             bool showAdsNotAvailable) {
    const RemoteConfigDataModel& remote = GameRemoteData();
    // With a success callback and the skip switch on, the player gets the reward anyway. A loaded
    // interstitial is tried in place of the video, unforced, so its timing rules may refuse it;
    // the reward does not depend on that.
    if (showAdsSuccess && remote.RewardedCanSkip) {
        if (IsInterstitialAdsLoaded())
            ShowInterstitialAds(false, REWARDED);
        showAdsSuccess();
        return;
    }
    if (showAdsFailed)
        showAdsFailed();
    services::Analytics().LogEventAccumulated("ads_rewarded_show_notready", {});
    if (showAdsNotAvailable)
        ShowNoAdsNotice();
}

// Each localised text has an English fallback for when the translation is empty. A missing network
// takes precedence over the "no ads" text, and without a popup manager the notice goes to the log.
void AdsManager::ShowNoAdsNotice() {
    std::string title = ScriptLocalization::FAILED();
    if (title.empty())
        title = "Failed";
    std::string text;
    if (IsNetworkNotAvailable()) {
        text = NO_NETWORK_TEXT;
    } else {
        text = ScriptLocalization::NO_ADS_AVAILABLE();
        if (text.empty())
            text = "No ads available";
    }
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp(title, text, {});
    else
        engine::Log::Warning(LOG_TAG, "no popup manager in this scene for the notice: " + text);
}

// ---------------------------------------------------------------------------------------------
// Banner, medium rectangle, collapsible banner, app-open

bool AdsManager::IsBannerAvailable() const {
    const ProfileManager* profile = ProfileManager::HasInstance() ? ProfileManager::Instance() : nullptr;
    if (profile != nullptr && profile->IsRemoveAds())
        return false;
    return GameRemoteData().BannerPosition != 0;
}

// Height 0 lets a layout close the gap when ads are skipped or no controller exists yet.
int32_t AdsManager::GetBannerHeight() const {
    if (IsSkipAds() || CurrentAdsController == nullptr)
        return 0;
    return CurrentAdsController->GetBannerHeight();
}

void AdsManager::ShowBanner() {
    if (IsAdsAvailable() && GameRemoteData().BannerPosition != 0) {
        DetectAdsMediation();
        CurrentAdsController->ShowBanner();
    }
}

// Asks nothing about availability, unlike ShowBanner: a banner already on screen must still be
// removable after ads have been turned off.
void AdsManager::HideBanner() {
    DetectAdsMediation();
    CurrentAdsController->HideBanner();
}

void AdsManager::InitializeMRec(const CVAdViewConfiguration& adViewConfiguration, bool manualRefresh) {
    DetectAdsMediation();
    CurrentAdsController->InitializeMRec(adViewConfiguration, manualRefresh);
}

bool AdsManager::IsMRecLoaded() const {
    return CurrentAdsController != nullptr && CurrentAdsController->IsMRecLoaded();
}

int32_t AdsManager::GetMRecHeight() const {
    if (IsSkipAds() || CurrentAdsController == nullptr)
        return 0;
    return CurrentAdsController->GetMRecHeight();
}

// Follows the banner's remote switch: position 0 turns the medium rectangle off as well.
void AdsManager::ShowMRec() {
    if (IsAdsAvailable() && GameRemoteData().BannerPosition != 0) {
        DetectAdsMediation();
        CurrentAdsController->ShowMRec();
    }
}

void AdsManager::HideMRec() {
    DetectAdsMediation();
    CurrentAdsController->HideMRec();
}

// Refreshes by loading again through the controller's LoadMRec.
void AdsManager::ManualRefreshMRec() {
    DetectAdsMediation();
    CurrentAdsController->LoadMRec();
}

void AdsManager::ShowMRecFullScreen(std::function<void()> onAdsClose) {
    engine::GameObject* overlay = engine::Templates::Instantiate(PATH_MREC_FULLSCREEN, nullptr);
    auto* screen = overlay != nullptr ? overlay->GetComponent<MAXMRecFullScreen>() : nullptr;
    if (screen == nullptr) {
        engine::Log::Warning(LOG_TAG, std::string("no template '") + PATH_MREC_FULLSCREEN + "'");
        // An overlay without the expected screen component is destroyed, so that it does not stay
        // over the game with nothing to close it.
        if (overlay != nullptr)
            engine::Destroy(overlay);
        return;
    }
    screen->SetupAds(std::move(onAdsClose));
}

// Only for a bottom banner: position 1 qualifies, while another non-zero value, which means top,
// allows a plain banner but not this one. The ad must also be loaded already.
bool AdsManager::IsBannerCollapsibleAvailable() const {
    const ProfileManager* profile = ProfileManager::HasInstance() ? ProfileManager::Instance() : nullptr;
    if (profile != nullptr && profile->IsRemoveAds())
        return false;
    return GameRemoteData().BannerPosition == 1 && CurrentAdsController != nullptr &&
           CurrentAdsController->IsBannerCollapsibleLoaded();
}

bool AdsManager::IsBannerCollapsibleShowing() const {
    return CurrentAdsController != nullptr && CurrentAdsController->IsBannerCollapsibleShowing();
}

void AdsManager::ShowBannerCollapsible() {
    // Repeats the bottom-position rule but not the loaded check, which callers can make through
    // IsBannerCollapsibleAvailable.
    if (IsAdsAvailable() && GameRemoteData().BannerPosition == 1) {
        DetectAdsMediation();
        CurrentAdsController->ShowBannerCollapsible();
    }
}

void AdsManager::HideBannerCollapsible() {
    DetectAdsMediation();
    CurrentAdsController->HideBannerCollapsible();
}

void AdsManager::DestroyBannerCollapsible() {
    DetectAdsMediation();
    CurrentAdsController->DestroyBannerCollapsible();
}

void AdsManager::LoadBannerCollapsible() {
    DetectAdsMediation();
    CurrentAdsController->LoadBannerCollapsible();
}

// Checks only that ads are available; whether an app-open ad is ready, and whether the remote
// switch allows it, is left to the controller.
void AdsManager::ShowAppOpenAds() {
    if (!IsAdsAvailable())
        return;
    DetectAdsMediation();
    CurrentAdsController->ShowAppOpen();
}

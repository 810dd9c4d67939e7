/*
 * Runs interstitial, rewarded, banner and medium-rectangle ads through the mediation SDK, and
 * passes app-open, collapsible and AdMob banner work to helper components. Consent comes first,
 * then the SDK start; that start and SetupSetting may finish in either order, and CheckReady
 * begins loading once both are in. From then on the SDK's callbacks drive the state: they update
 * the loaded and loading flags, forward events to CVAdsEvent and schedule further loads, with
 * growing waits after failures. Callbacks given to the SDKs that touch this object test a lifetime
 * token first, since they can arrive after it is gone.
 */
#include "monetization/MAXAdsController.h"

#include <algorithm>
#include <cmath>

#include "monetization/CVAdFormat.h"
#include "monetization/CVAdsEvent.h"
#include "monetization/MaxAdRecords.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/ads/MobileAds.h"

namespace mediation = engine::sdk::mediation;
namespace mobileads = engine::sdk::mobileads;
using engine::sdk::mediation::MediationSdk;

namespace {
// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}
}  // namespace

// Two to the power of the retry count, held to 0..6: the first retry waits 2 s, the third 8 s, and
// the sixth and later ones 64 s.
float MAXAdsController::GetRetryTime(int32_t retryCount) {
    return std::exp2(static_cast<float>(std::clamp(retryCount, 0, 6)));
}

// The actions passed in capture `this` without a token, so they rely on the routine not outliving
// this controller.
void MAXAdsController::After(float seconds, bool realtime, std::function<void()> action) {
    StartRoutine(AdsAfterSeconds(seconds, realtime, std::move(action)));
}

bool MAXAdsController::CanRequestAds() const {
    return mobileads::ConsentInformation::CanRequestAds();
}

// Needs the option on, the component created and the component itself enabled; otherwise
// ShowBanner and HideBanner work on the mediation banner.
bool MAXAdsController::IsUseBannerAdmob() const {
    return m_isUseBannerAdmob && m_admobBanner != nullptr && m_admobBanner->IsEnable();
}

const std::string& MAXAdsController::BackupUnit() const {
    return CVAdsSettings::Instance()->MAX_AdInterstitialBackupID;
}

// ---- consent and SDK start

void MAXAdsController::InitializeConsent(std::function<void()> onConsentCompleted,
                                         std::function<void()> onConsentShowing, bool manualConsentCheck) {
    const CVAdsSettings& settings = *CVAdsSettings::Instance();
    // A null m_appOpenAd marks the first call, so the components are added once and a repeated
    // call just replaces the two callbacks.
    if (m_appOpenAd == nullptr) {
        // An empty MAX_AppOpenID selects the AdMob app-open ad. m_isAppOpenMAX remembers the
        // choice, because it decides whether CheckReady or CheckAdmob initializes the component.
        if (settings.MAX_AppOpenID.empty()) {
            m_appOpenAd = gameObject()->AddComponent<AdmobAppOpenAds>();
            m_appOpenID = settings.AndroidAppOpenID;
            m_isAppOpenMAX = false;
        } else {
            m_appOpenAd = gameObject()->AddComponent<MAXAppOpenAds>();
            m_appOpenID = settings.MAX_AppOpenID;
            m_isAppOpenMAX = true;
        }
        m_bannerCollapsible = gameObject()->AddComponent<AdmobBannerCollapsible>();
        m_admobBanner = gameObject()->AddComponent<AdmobBannerAds>();
    }
    m_requestConsentCompleted = std::move(onConsentCompleted);
    m_consentFormShowing = std::move(onConsentShowing);
    // The caller hears that consent is settled before the SDK start begins. Both paths below end
    // here.
    auto complete = [this] {
        if (m_requestConsentCompleted)
            m_requestConsentCompleted();
        InitializeMAX();
    };
    if (!manualConsentCheck) {
        After(CONSENT_WAIT, true, complete);
        return;
    }
    // The consent service keeps its stored answer; there is no form to show.
    auto token = Token();
    // The optional text in the answer is ignored, so the start goes on whatever it holds;
    // InitializeMAX then reads CanRequestAds for itself.
    mobileads::ConsentInformation::Update([token, complete](const std::optional<std::string>&) {
        if (token.IsAlive())
            complete();
    });
}

void MAXAdsController::InitializeMAX() {
    // m_isInit has three states: empty means not started or waiting for a retry, false means a
    // start is under way, and true means started. This guard therefore refuses a second start in
    // both of the last two.
    if (m_isInit.has_value())
        return;
    m_isInit = false;
    // Consent and key are handed over before InitializeSdk, so they are in place when the SDK
    // starts.
    MediationSdk::SetHasUserConsent(CanRequestAds());
    MediationSdk::SetSdkKey(CVAdsSettings::Instance()->ApplovinSDKKey);
    auto token = Token();
    MediationSdk::InitializeSdk([this, token](bool success) {
        if (token.IsAlive())
            OnSdkInitialized(success);
    });
}

void MAXAdsController::OnSdkInitialized(bool success) {
    if (!success) {
        // Back to empty, or the guard in InitializeMAX would turn the scheduled retry away. The
        // count is raised before the wait is computed, so the first failure waits 2 s and the
        // second 4 s.
        m_isInit.reset();
        ++m_countRetrySdkStart;
        const float wait = GetRetryTime(m_countRetrySdkStart);
        engine::Log::Warning(LOG_TAG, "ad SDK start failed; retrying in " + std::to_string(static_cast<int>(wait)) + " s");
        After(wait, false, [this] { InitializeMAX(); });
        return;
    }
    // A repeated success report stops here, so the success event and the AdMob start are not run
    // again.
    if (m_isInit == true)
        return;
    m_countRetrySdkStart = 0;
    m_isInit = true;
    m_isInitCompleted = true;
    CVAdsEvent::OnSDKInitializeSuccess();
    auto token = Token();
    mobileads::MobileAds::Initialize([this, token] {
        if (token.IsAlive())
            OnAdmobInitialized();
    });
    // Goes through when SetupSetting has already been called; otherwise SetupSetting makes the
    // same check later.
    CheckReady();
}

void MAXAdsController::OnAdmobInitialized() {
    m_isAdmobInitSuccess = true;
    CheckAdmob();
}

void MAXAdsController::SetupSetting(const CVAdsSettings& adsSettings, int32_t bannerPos, bool appOpenEnable,
                                    bool loadInterstitialBackup, bool useBannerAdmob) {
    // Read before m_isSetupConfig is set. Later calls replace the ids and options, but do not run
    // the two start checks again.
    const bool first = !m_isSetupConfig;
    m_interstitialAdsID = adsSettings.MAX_AdInterstitialID;
    m_rewardVideoID = adsSettings.MAX_AdRewardedID;
    m_bannerID = adsSettings.MAX_AdBannerID;
    m_MRECsID = adsSettings.MAX_MRECsID;
    m_bannerCollapsibleID = adsSettings.AM_AndroidBannerCollapsibleID;
    m_admobBannerID = adsSettings.AndroidBannerID;
    m_isAppOpenEnable = appOpenEnable;
    m_targetBannerPos = bannerPos;
    m_isUseBannerAdmob = useBannerAdmob;
    m_allowLoadInterstitialBackup = loadInterstitialBackup;
    m_isSetupConfig = true;
    if (first) {
        CheckReady();
        CheckAdmob();
    }
}

// Called from both the SDK start and the first SetupSetting, so whichever comes second gets
// through. m_isPreloaded is set before the work, which keeps a nested call from starting the loads
// twice.
void MAXAdsController::CheckReady() {
    if (m_isInit != true || !m_isSetupConfig || m_isPreloaded)
        return;
    m_isPreloaded = true;
    m_isInitCompleted = true;
    // Only the mediation app-open ad starts here; the AdMob one waits for its own SDK in
    // CheckAdmob.
    if (m_isAppOpenMAX && m_appOpenAd) {
        m_appOpenAd->UpdateEnable(m_isAppOpenEnable);
        m_appOpenAd->Initialize(m_appOpenID);
    }
    // For each format the callbacks are installed before its first request, so that an early
    // answer is not missed.
    SubscribeInterstitial();
    // With the backup allowed, the backup unit is the first one requested, after 1 s. The main
    // unit is then requested when an interstitial closes or fails to display.
    if (m_allowLoadInterstitialBackup && !BackupUnit().empty())
        After(1.0f, false, [this] { RequestInterstitialBackup(); });
    else
        RequestInterstitialAds();
    SubscribeRewarded();
    LoadRewarded();
    SubscribeBanner();
    LoadBanner();
    // The list is moved out and cleared before it is run, so an action that adds to
    // OnInitCompleted cannot disturb the loop.
    auto waiting = std::move(OnInitCompleted);
    OnInitCompleted.clear();
    for (auto& action : waiting)
        if (action)
            action();
}

// The AdMob counterpart of CheckReady, also reached from both sides. One null test covers all
// three components, because InitializeConsent creates them together.
void MAXAdsController::CheckAdmob() {
    if (!m_isAdmobInitSuccess || !m_isSetupConfig || m_appOpenAd == nullptr)
        return;
    if (!m_isAppOpenMAX) {
        m_appOpenAd->UpdateEnable(m_isAppOpenEnable);
        m_appOpenAd->Initialize(m_appOpenID);
    }
    m_bannerCollapsible->Initialize(m_bannerCollapsibleID, m_targetBannerPos);
    if (!m_admobBannerID.empty())
        m_admobBanner->Initialize(m_admobBannerID, m_targetBannerPos);
}

void MAXAdsController::UpdateSetting(int32_t bannerPos, bool appOpenEnable, bool useAdmobBanner) {
    UpdateBannerOption(bannerPos);
    if (m_appOpenAd)
        m_appOpenAd->UpdateEnable(appOpenEnable);
    // Set before ShowBanner below, which chooses between the two banners through this option.
    m_isUseBannerAdmob = useAdmobBanner;
    if (useAdmobBanner) {
        // Hidden directly and not through HideBanner, which would clear m_allowBannerShow and so
        // keep the AdMob banner from being shown just after.
        if (m_isInitCompleted && !m_bannerID.empty())
            MediationSdk::HideBanner(m_bannerID);
        if (m_allowBannerShow && m_admobBanner)
            m_admobBanner->Show();
    } else {
        if (m_admobBanner)
            m_admobBanner->Hide();
        if (m_allowBannerShow)
            ShowBanner();
    }
}

// ---- interstitial

void MAXAdsController::SubscribeInterstitial() {
    auto token = Token();
    // One set of callbacks serves both interstitial units. The unit id tells them apart, and any
    // id other than the main one is treated as the backup.
    auto& cb = MediationSdk::InterstitialCallbacks();
    cb.OnAdLoaded = [this, token](const std::string& unit, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        if (unit == m_interstitialAdsID) {
            m_isLoadingInterstitial = false;
            m_countRetryInterstitial = 0;
            m_interstitialInfor = info;
        } else {
            m_isLoadingInterstitialBackup = false;
            m_countRetryInterstitialBackup = 0;
            m_interstitialBackupInfor = info;
        }
        CVAdsEvent::Interstitial::OnAdRequestSuccess(MaxInfoFrom(info));
    };
    cb.OnAdLoadFailed = [this, token](const std::string& unit, const mediation::ErrorInfo& error) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::Interstitial::OnAdRequestFailed(CVAdError(unit, MaxErrorName(error)));
        // Each unit has its own retry count, so a failing backup does not lengthen the main unit's
        // waits. The loading flag must be cleared before the retry, or the request would return at
        // its guard.
        if (unit == m_interstitialAdsID) {
            ++m_countRetryInterstitial;
            m_isLoadingInterstitial = false;
            After(GetRetryTime(m_countRetryInterstitial), false, [this] { RequestInterstitialAds(); });
        } else {
            ++m_countRetryInterstitialBackup;
            m_isLoadingInterstitialBackup = false;
            After(GetRetryTime(m_countRetryInterstitialBackup), false, [this] { RequestInterstitialBackup(); });
        }
    };
    cb.OnAdDisplayed = [token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::Interstitial::OnAdShow(MaxInfoFrom(info));
        CVAdsEvent::Instance()->SetIsShowingAds(true);
    };
    cb.OnAdDisplayFailed = [this, token](const std::string& unit, const mediation::ErrorInfo& error,
                                         const mediation::AdInfo&) {
        if (!token.IsAlive())
            return;
        // The ad that failed to display is forgotten, so IsInterstitialAdsLoaded no longer counts
        // it.
        if (unit == m_interstitialAdsID)
            m_interstitialInfor.reset();
        else
            m_interstitialBackupInfor.reset();
        CVAdsEvent::Interstitial::OnAdShowFailed(CVAdError(unit, MaxErrorName(error)));
        RequestInterstitialAds();
    };
    cb.OnAdHidden = [this, token](const std::string& unit, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::Interstitial::OnAdClosed(MaxInfoFrom(info));
        // Just the backup is cleared by hand; the main unit's info is cleared inside
        // RequestInterstitialAds.
        if (unit != m_interstitialAdsID)
            m_interstitialBackupInfor.reset();
        RequestInterstitialAds();
        // The showing flag outlasts the close by SHOWING_CLEAR_DELAY, so code that reads it right
        // after the ad closes still sees an ad as showing.
        After(SHOWING_CLEAR_DELAY, true, [] { CVAdsEvent::Instance()->SetIsShowingAds(false); });
    };
    cb.OnAdRevenuePaid = [token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdImpressionData data = MaxImpressionFrom(info);
        // Revenue is reported twice on purpose of scope: once to the interstitial's own event and
        // once to the event shared by the formats.
        CVAdsEvent::Interstitial::OnAdPaid(data);
        CVAdsEvent::OnAdPaid(data);
    };
}

// Does nothing while a request is in flight. A request that passes drops the current info, so the
// main unit counts as not loaded until OnAdLoaded stores a new one.
void MAXAdsController::RequestInterstitialAds() {
    if (!m_isInitCompleted || m_isLoadingInterstitial || m_interstitialAdsID.empty())
        return;
    m_interstitialInfor.reset();
    m_isLoadingInterstitial = true;
    MediationSdk::LoadInterstitial(m_interstitialAdsID);
    CVAdsEvent::Interstitial::OnAdRequest();
}

void MAXAdsController::RequestInterstitialBackup() {
    const std::string unit = BackupUnit();
    if (unit.empty() || m_isLoadingInterstitialBackup || !m_isInitCompleted)
        return;
    m_interstitialBackupInfor.reset();
    m_isLoadingInterstitialBackup = true;
    MediationSdk::LoadInterstitial(unit);
    CVAdsEvent::Interstitial::OnAdRequest();
}

bool MAXAdsController::IsInterstitialAdsLoaded() const {
    // A loaded backup counts only while the option is on; after UpdateInterstitialConfig(false)
    // its info may remain but is ignored.
    return m_interstitialInfor.has_value() || (m_interstitialBackupInfor.has_value() && m_allowLoadInterstitialBackup);
}

void MAXAdsController::ShowInterstitialAds() {
    if (!IsInterstitialAdsLoaded())
        return;
    // The backup goes first when it is allowed and loaded. Given the check above, the other branch
    // is reached only with the main unit loaded.
    if (m_allowLoadInterstitialBackup && m_interstitialBackupInfor)
        MediationSdk::ShowInterstitial(BackupUnit());
    else
        MediationSdk::ShowInterstitial(m_interstitialAdsID);
}

void MAXAdsController::UpdateInterstitialConfig(bool isLoadBackupID) {
    // An unchanged option returns here, so repeated settings do not queue further backup requests.
    if (isLoadBackupID == m_allowLoadInterstitialBackup)
        return;
    m_allowLoadInterstitialBackup = isLoadBackupID;
    if (isLoadBackupID && m_isInitCompleted)
        After(1.0f, false, [this] { RequestInterstitialBackup(); });
}

// ---- rewarded

void MAXAdsController::SubscribeRewarded() {
    auto token = Token();
    // The reward and the close may arrive in either order. A reward after the close settles the
    // showing at once; a reward before it is kept in m_isCompletedReward until the grace timer
    // started by the close runs out.
    auto& cb = MediationSdk::RewardedCallbacks();
    cb.OnAdLoaded = [this, token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        m_isLoadingRewarded = false;
        m_countRetryRewarded = 0;
        m_isRewardedLoaded = true;
        CVAdsEvent::Rewarded::OnAdRequestSuccess(MaxInfoFrom(info));
    };
    cb.OnAdLoadFailed = [this, token](const std::string& unit, const mediation::ErrorInfo& error) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::Rewarded::OnAdRequestFailed(CVAdError(unit, MaxErrorName(error)));
        ++m_countRetryRewarded;
        m_isLoadingRewarded = false;
        After(GetRetryTime(m_countRetryRewarded), false, [this] { LoadRewarded(); });
    };
    cb.OnAdDisplayed = [token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdsEvent::Rewarded::OnAdShow(MaxInfoFrom(info));
        CVAdsEvent::Instance()->SetIsShowingAds(true);
    };
    cb.OnAdDisplayFailed = [this, token](const std::string& unit, const mediation::ErrorInfo& error,
                                         const mediation::AdInfo&) {
        if (!token.IsAlive())
            return;
        m_isRewardedLoaded = false;
        // Settles the waiting caller as failed before the next load is requested; without it the
        // showing would stay in flight and ShowRewardedVideo would refuse later requests.
        ReportRewardOutcome(false);
        CVAdsEvent::Rewarded::OnAdShowFailed(CVAdError(unit, MaxErrorName(error)));
        LoadRewarded();
    };
    cb.OnAdReceivedReward = [this, token](const std::string&, const mediation::Reward&, const mediation::AdInfo&) {
        if (!token.IsAlive())
            return;
        m_isCompletedReward = true;
        // Covers the late reward. Once the grace timer has settled the showing,
        // m_isRewardedInFlight is false and a reward that comes later still reports nothing.
        if (m_isCompletedCloseRewardVideo && m_isRewardedInFlight) {
            ReportRewardOutcome(true);
            LoadRewarded();
        }
    };
    cb.OnAdHidden = [this, token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        m_isRewardedLoaded = false;
        m_isCompletedCloseRewardVideo = true;
        // The number ties the timer to this showing. If showing 4 is settled early by a late
        // reward and showing 5 starts before the timer ends, the timer compares 4 with 5 and
        // leaves the new one alone.
        const uint64_t showing = m_rewardShowing;
        After(REWARD_GRACE, true, [this, showing] {
            if (showing == m_rewardShowing && m_isRewardedInFlight)
                ReportRewardOutcome(m_isCompletedReward && m_isCompletedCloseRewardVideo);
            LoadRewarded();
        });
        CVAdsEvent::Rewarded::OnAdClosed(MaxInfoFrom(info));
        After(SHOWING_CLEAR_DELAY, true, [] { CVAdsEvent::Instance()->SetIsShowingAds(false); });
    };
    cb.OnAdRevenuePaid = [token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdImpressionData data = MaxImpressionFrom(info);
        CVAdsEvent::Rewarded::OnAdPaid(data);
        CVAdsEvent::OnAdPaid(data);
    };
}

void MAXAdsController::LoadRewarded() {
    if (!m_isInitCompleted || m_isLoadingRewarded || m_rewardVideoID.empty())
        return;
    m_isLoadingRewarded = true;
    MediationSdk::LoadRewardedAd(m_rewardVideoID);
    CVAdsEvent::Rewarded::OnAdRequest();
}

void MAXAdsController::ShowRewardedVideo(std::function<void()> showSuccess, std::function<void()> showFailed) {
    // The refused request gets its own failure callback, while the callbacks of the ad in flight
    // stay untouched.
    if (m_isRewardedInFlight) {
        engine::Log::Warning(LOG_TAG, "a rewarded ad is already showing; the new request fails");
        if (showFailed)
            showFailed();
        return;
    }
    // The state of this showing is complete before the SDK is called, so its callbacks do not meet
    // flags left by the previous one.
    m_isRewardedInFlight = true;
    ++m_rewardShowing;
    m_isCompletedReward = false;
    m_isCompletedCloseRewardVideo = false;
    m_showRewardVideoSuccess = std::move(showSuccess);
    m_showRewardVideoFailed = std::move(showFailed);
    MediationSdk::ShowRewardedAd(m_rewardVideoID);
}

// Every rewarded outcome ends here. The first report clears the in-flight flag, so a second report
// for the same showing returns at once and the caller gets one answer.
void MAXAdsController::ReportRewardOutcome(bool success) {
    if (!m_isRewardedInFlight)
        return;
    m_isRewardedInFlight = false;
    m_isCompletedReward = false;
    m_isCompletedCloseRewardVideo = false;
    // The callbacks are moved to locals and the members emptied before either is run, so a
    // callback can start another rewarded ad and store new callbacks without overwriting the one
    // being executed.
    auto onSuccess = std::move(m_showRewardVideoSuccess);
    auto onFailed = std::move(m_showRewardVideoFailed);
    m_showRewardVideoSuccess = nullptr;
    m_showRewardVideoFailed = nullptr;
    if (success && onSuccess)
        onSuccess();
    else if (!success && onFailed)
        onFailed();
}

// ---- banner

void MAXAdsController::SubscribeBanner() {
    auto token = Token();
    auto& cb = MediationSdk::BannerCallbacks();
    cb.OnAdLoaded = [this, token](const std::string&, const mediation::AdInfo&) {
        if (!token.IsAlive())
            return;
        m_countRetryBanner = 0;
        // Set before ShowBanner, which would otherwise take its not-loaded branch and call
        // LoadBanner. The last wish is then applied again, so a banner that arrives after
        // HideBanner stays hidden.
        m_isBannerLoaded = true;
        if (m_allowBannerShow)
            ShowBanner();
        else
            HideBanner();
    };
    cb.OnAdLoadFailed = [this, token](const std::string&, const mediation::ErrorInfo&) {
        if (!token.IsAlive())
            return;
        // Lets the retry rebuild the banner at an unchanged position; without it LoadBanner would
        // return at its position test.
        m_isBannerFailedLoad = true;
        ++m_countRetryBanner;
        After(GetRetryTime(m_countRetryBanner), false, [this] { LoadBanner(); });
    };
    cb.OnAdClicked = [token](const std::string&, const mediation::AdInfo& info) {
        if (token.IsAlive())
            CVAdsEvent::Banner::OnAdClicked(MaxInfoFrom(info));
    };
    cb.OnAdRevenuePaid = [token](const std::string&, const mediation::AdInfo& info) {
        if (!token.IsAlive())
            return;
        CVAdImpressionData data = MaxImpressionFrom(info);
        CVAdsEvent::Banner::OnAdPaid(data);
        CVAdsEvent::OnAdPaid(data);
    };
}

void MAXAdsController::LoadBanner() {
    if (!m_isInitCompleted || m_targetBannerPos == 0 || m_bannerID.empty())
        return;
    if (m_targetBannerPos == m_currentBannerPos && !m_isBannerFailedLoad)
        return;
    // IsBannerCreated also catches a banner that was created but has not loaded, so the old view
    // is removed before another is created under the same id.
    if (m_isBannerLoaded || MediationSdk::IsBannerCreated(m_bannerID))
        MediationSdk::DestroyBanner(m_bannerID);
    m_isBannerLoaded = false;
    m_isBannerFailedLoad = false;
    m_currentBannerPos = m_targetBannerPos;
    // Position 1 is the bottom and any other value the top; 0, which stands for no banner, was
    // turned away above.
    MediationSdk::CreateBanner(m_bannerID, m_currentBannerPos == 1 ? mediation::AdViewPosition::BottomCenter
                                                                   : mediation::AdViewPosition::TopCenter);
    MediationSdk::SetBannerExtraParameter(m_bannerID, "adaptive_banner", "true");
    MediationSdk::SetBannerBackgroundColor(m_bannerID, engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    ComputeBannerHeight();
}

void MAXAdsController::ComputeBannerHeight() {
    m_wasCalculateBannerHeight = true;
    // The fraction of the reported height is cut off, and a result of 0 falls back to the fixed
    // tablet or phone height. Pixels are dpi * dp / 160, so 50 dp at 320 dpi gives 100.
    int32_t heightDp = static_cast<int32_t>(MediationSdk::GetAdaptiveBannerHeight());
    if (heightDp == 0)
        heightDp = MediationSdk::IsTablet() ? BANNER_HEIGHT_TABLET_DP : BANNER_HEIGHT_DP;
    m_bannerHeight = RoundHalfEven(static_cast<double>(MediationSdk::ScreenDpi()) * heightDp / 160.0);
}

int32_t MAXAdsController::GetBannerHeight() {
    // Computes the height on demand, so it can be asked for before a banner exists; LoadBanner
    // computes it again for each banner it creates.
    if (!m_wasCalculateBannerHeight)
        ComputeBannerHeight();
    return m_bannerHeight;
}

void MAXAdsController::ShowBanner() {
    // The wish is recorded before the start check, so a call that comes too early is honoured when
    // the banner loads.
    m_allowBannerShow = true;
    if (!m_isInitCompleted)
        return;
    if (IsUseBannerAdmob()) {
        m_admobBanner->Show();
    } else if (m_isBannerLoaded) {
        MediationSdk::ShowBanner(m_bannerID);
    } else {
        LoadBanner();
    }
}

void MAXAdsController::HideBanner() {
    // Recorded first for the same reason: OnAdLoaded reads it to decide whether a newly loaded
    // banner appears.
    m_allowBannerShow = false;
    if (!m_isInitCompleted)
        return;
    if (IsUseBannerAdmob())
        m_admobBanner->Hide();
    else if (!m_bannerID.empty())
        MediationSdk::HideBanner(m_bannerID);
}

void MAXAdsController::UpdateBannerOption(int32_t bannerPos) {
    // Stored even before the SDK has started, so the first LoadBanner uses the latest position.
    // After the start, a new non-zero position rebuilds the banner and 0 destroys a loaded one.
    m_targetBannerPos = bannerPos;
    if (!m_isInitCompleted)
        return;
    if (bannerPos != 0 && bannerPos != m_currentBannerPos) {
        LoadBanner();
    } else if (bannerPos == 0 && m_isBannerLoaded) {
        MediationSdk::DestroyBanner(m_bannerID);
        m_isBannerLoaded = false;
    }
}

// ---- app-open and collapsible banner

void MAXAdsController::ShowAppOpen() {
    // The component does not exist until InitializeConsent has run. Until then this call and the
    // collapsible-banner calls below do nothing, and their queries answer false.
    if (m_appOpenAd)
        m_appOpenAd->Show();
}

bool MAXAdsController::IsAppOpenAdsAvailable() const {
    return m_appOpenAd != nullptr && m_appOpenAd->IsAvailable();
}

void MAXAdsController::LoadBannerCollapsible() {
    if (m_bannerCollapsible)
        m_bannerCollapsible->Load();
}
bool MAXAdsController::IsBannerCollapsibleLoaded() const {
    return m_bannerCollapsible != nullptr && m_bannerCollapsible->IsAvailable();
}
bool MAXAdsController::IsBannerCollapsibleShowing() const {
    return m_bannerCollapsible != nullptr && m_bannerCollapsible->IsShowing();
}
void MAXAdsController::ShowBannerCollapsible() {
    if (m_bannerCollapsible)
        m_bannerCollapsible->Show();
}
void MAXAdsController::HideBannerCollapsible() {
    if (m_bannerCollapsible)
        m_bannerCollapsible->Hide();
}
void MAXAdsController::DestroyBannerCollapsible() {
    if (m_bannerCollapsible)
        m_bannerCollapsible->DestroyAds();
}

// ---- medium rectangle

void MAXAdsController::InitializeMRec(const CVAdViewConfiguration& adViewConfiguration, bool manualRefresh) {
    auto token = Token();
    auto& cb = MediationSdk::MRecCallbacks();
    cb.OnAdLoaded = [this, token](const std::string&, const mediation::AdInfo&) {
        if (!token.IsAlive())
            return;
        m_countRetryMREC = 0;
        m_isMRECLoaded = true;
    };
    cb.OnAdLoadFailed = [token](const std::string& unit, const mediation::ErrorInfo& error) {
        if (token.IsAlive())
            engine::Log::Info(LOG_TAG, "medium rectangle " + unit + " failed to load: " + MaxErrorName(error));
    };
    cb.OnAdClicked = [](const std::string&, const mediation::AdInfo&) {};
    cb.OnAdRevenuePaid = [token](const std::string&, const mediation::AdInfo& info) {
        // Medium-rectangle revenue goes to the shared event alone, unlike the other formats above,
        // which also report to an event of their own.
        if (token.IsAlive())
            CVAdsEvent::OnAdPaid(MaxImpressionFrom(info));
    };
    if (m_isInitCompleted)
        CreateMRec(adViewConfiguration, manualRefresh);
    else
        OnInitCompleted.push_back([this, adViewConfiguration, manualRefresh] { CreateMRec(adViewConfiguration, manualRefresh); });
}

void MAXAdsController::CreateMRec(const CVAdViewConfiguration& configuration, bool manualRefresh) {
    if (!m_isInitCompleted || m_MRECsID.empty())
        return;
    // Cleared before the view is created, so that only OnAdLoaded for an ad that comes afterwards
    // marks it as loaded.
    m_isMRECLoaded = false;
    MediationSdk::CreateMRec(m_MRECsID, configuration.ToMaxAdViewConfiguration());
    m_mrecCreated = true;
    if (manualRefresh)
        MediationSdk::StopMRecAutoRefresh(m_MRECsID);
    // The same dp-to-pixel rule as for the banner: at 160 dpi the result equals MREC_HEIGHT, and
    // at 320 dpi it is twice that.
    m_MRECHeight = RoundHalfEven(static_cast<double>(MediationSdk::ScreenDpi()) * MREC_HEIGHT / 160.0);
}

void MAXAdsController::LoadMRec() {
    // Passes only after OnAdLoaded has set the flag, then clears it, so repeated calls send a
    // single request until the next ad has loaded.
    if (!m_isInitCompleted || m_MRECsID.empty() || !m_isMRECLoaded)
        return;
    m_isMRECLoaded = false;
    MediationSdk::LoadMRec(m_MRECsID);
}

void MAXAdsController::ShowMRec() {
    // Tests the SDK start but not m_isMRECLoaded, so the view can be shown before its ad arrives.
    if (m_isInitCompleted)
        MediationSdk::ShowMRec(m_MRECsID);
}

void MAXAdsController::HideMRec() {
    if (m_isInitCompleted)
        MediationSdk::HideMRec(m_MRECsID);
}

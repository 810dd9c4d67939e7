/*
 * Spreads each attribution report over a list of bridges and guards the time before they are
 * ready. InitSingleton sets up the SDK bridge at once or after the ads SDK has started. Until
 * setup completes, revenue and named events wait in a bounded queue, while level, ad-show and
 * currency reports are dropped. Afterwards both kinds go straight to FanOut, and a delayed routine
 * empties the queue. Conversion data comes back from the bridge through InitConversionData.
 */
#include "monetization/CV_MMPManager.h"

#include <exception>

#include "framework/services/Services.h"
#include "monetization/CV_MMPAttributionBridge.h"
#include "monetization/TrackingEventName.h"
#include "monetization/TrackingManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace {
// Lives outside the manager so that Configure can be called before any instance exists.
CV_MMPSetup& ConfiguredSetup() {
    static CV_MMPSetup setup;
    return setup;
}
// Returns a reference to the pointer, so UseSdk can assign through it. Null makes the bridge
// create its own SDK.
engine::sdk::attribution::AttributionSdk*& ConfiguredSdk() {
    static engine::sdk::attribution::AttributionSdk* sdk = nullptr;
    return sdk;
}
constexpr std::string_view TAG = "[MMPManager]";
}  // namespace

void CV_MMPManager::Configure(CV_MMPSetup setup) {
    ConfiguredSetup() = std::move(setup);
}

const CV_MMPSetup& CV_MMPManager::Setup() {
    return ConfiguredSetup();
}

void CV_MMPManager::UseSdk(engine::sdk::attribution::AttributionSdk* sdk) {
    ConfiguredSdk() = sdk;
}

void CV_MMPManager::InitSingleton() {
    // This copy is what the instance uses: a later Configure does not change its keys or flags.
    m_setup = ConfiguredSetup();
    // Setup waits only when both flags are set; IsManualSetup alone still starts at once.
    if (!m_setup.IsManualSetup || !m_setup.IsWaitCallbackSetup) {
        OnSetupSDK();
        return;
    }
    // Waiting for the ads SDK: when it has already started there is nothing to wait for.
    if (services::Ads().IsInitSDKSuccess()) {
        // Checked before registering, because a start event that has already fired would not reach
        // a new listener.
        OnSetupSDK();
        return;
    }
    m_adsStartedToken = EventDispatcherExtension::RegisterListener(this, CVEventID::AdsSDKInitSuccess,
                                                                   [this](const EventParam&) { OnAdsSdkStarted(); });
}

void CV_MMPManager::OnAdsSdkStarted() {
    // The event may arrive after setup has begun by another path, or more than once.
    if (!m_setupStarted)
        OnSetupSDK();
}

void CV_MMPManager::OnSetupSDK() {
    if (m_setupStarted)
        return;
    // Set before any work, so a repeated or nested call cannot create a second bridge. It stays
    // set when the start fails, so setup is tried once per instance.
    m_setupStarted = true;
    engine::GameObject* child = engine::GameObject::Create("CV_MMPAttributionBridge");
    child->transform().SetParent(&gameObject()->transform());
    auto* bridge = child->AddComponent<CV_MMPAttributionBridge>();
    // Must come before Initialize, which makes an SDK of its own when it finds none.
    bridge->UseSdk(ConfiguredSdk());
    bool initialized = false;
    try {
        // An exception leaves initialized false, so a throwing SDK is treated like one that is off
        // and the manager still finishes its setup.
        initialized = bridge->Initialize(m_setup.AppID, m_setup.DevKey);
    } catch (const std::exception& e) {
        engine::Log::Error(TAG, std::string("the attribution bridge failed to start: ") + e.what());
    }
    // A bridge whose SDK is off would refuse every report: it is left out, said once here.
    if (initialized)
        m_mmpBridge.push_back(bridge);
    else
        engine::Log::Info(TAG, "the attribution SDK is off; its reports are not recorded");
    // Set even when the SDK bridge was left out: bridges added through AddBridge still get
    // reports, and the queue stops growing.
    m_initCompleted = true;
    StartRoutine(IEDrainQueue());
}

engine::Routine CV_MMPManager::IEDrainQueue() {
    // m_initCompleted is already true here, so new reports skip the queue and can reach the
    // bridges ahead of older queued ones. Nothing is added any more, so the loop below ends.
    co_await engine::WaitForSeconds(QUEUE_DRAIN_DELAY);
    while (!m_queueEvents.empty()) {
        // Moved into a local before the pop, since FanOut uses both its text and its function,
        // which must outlive the queue entry.
        QueuedReport queued = std::move(m_queueEvents.front());
        m_queueEvents.pop_front();
        FanOut(queued.operation, queued.report);
    }
}

void CV_MMPManager::AddBridge(IMMPBridge* bridge) {
    // Null is kept out because FanOut dereferences entries unchecked. The list does not own its
    // bridges, and one added twice gets each report twice.
    if (bridge != nullptr)
        m_mmpBridge.push_back(bridge);
}

void CV_MMPManager::RemoveBridge(IMMPBridge* bridge) {
    // Removes every entry of this bridge; an unknown pointer changes nothing.
    std::erase(m_mmpBridge, bridge);
}

void CV_MMPManager::FanOut(std::string_view operation, const std::function<bool(IMMPBridge&)>& report) {
    // A copy: a bridge may add or remove bridges while it reports.
    const std::vector<IMMPBridge*> bridges = m_mmpBridge;
    // A bridge removed during this loop is still called from the copy, so it must stay alive until
    // the loop ends.
    for (IMMPBridge* bridge : bridges) {
        // Caught per bridge, so one that throws does not keep the report from those after it, nor
        // does the exception reach game code.
        try {
            if (!report(*bridge)) {
                engine::Log::Warning(TAG, std::string(bridge->BridgeName()) + " did not take " +
                                              std::string(operation));
            }
        } catch (const std::exception& e) {
            engine::Log::Error(TAG, std::string(bridge->BridgeName()) + " failed on " + std::string(operation) +
                                        ": " + e.what());
        } catch (...) {
            engine::Log::Error(TAG, std::string(bridge->BridgeName()) + " failed on " + std::string(operation));
        }
    }
}

// For reports that must survive a late setup. The function may be stored and run much later, so it
// has to own what it captures.
void CV_MMPManager::QueueOrSend(std::string_view operation, std::function<bool(IMMPBridge&)> report) {
    if (m_initCompleted) {
        FanOut(operation, report);
        return;
    }
    // Making room before the push keeps the queue at its limit, at the cost of the oldest report.
    if (m_queueEvents.size() >= MAX_QUEUED_REPORTS) {
        m_queueEvents.pop_front();
        ++m_droppedReports;
        // Warns on the first drop and then once per full queue's worth: with a limit of 100, at
        // drops 1, 100, 200 and so on.
        if (m_droppedReports == 1 || m_droppedReports % MAX_QUEUED_REPORTS == 0) {
            engine::Log::Warning(TAG, "attribution is not set up and its queue is full: " +
                                          std::to_string(m_droppedReports) + " oldest reports dropped so far");
        }
    }
    m_queueEvents.push_back(QueuedReport{std::string(operation), std::move(report)});
}

// For reports that lose their use when late. Before setup completes they vanish without a log
// line.
void CV_MMPManager::SendOrDrop(std::string_view operation, const std::function<bool(IMMPBridge&)>& report) {
    if (m_initCompleted)
        FanOut(operation, report);
}

void CV_MMPManager::LogAdRevenue(CVAdsMediation adsMediation, std::string_view monetizationNetwork,
                                 double eventRevenue, std::string_view revenueCurrency) {
    // The string views are copied into the function, since the caller's text may be gone by the
    // time the queue is drained.
    QueueOrSend("ad revenue", [adsMediation, network = std::string(monetizationNetwork), eventRevenue,
                               currency = std::string(revenueCurrency)](IMMPBridge& bridge) {
        return bridge.LogAdRevenue(adsMediation, network, eventRevenue, currency);
    });
}

void CV_MMPManager::LogIAPRevenue(std::string_view id, double eventRevenue, std::string_view revenueCurrency,
                                  int level, std::string_view placement) {
    QueueOrSend("purchase revenue", [id = std::string(id), eventRevenue, currency = std::string(revenueCurrency), level,
                                     placement = std::string(placement)](IMMPBridge& bridge) {
        return bridge.LogIAPRevenue(id, eventRevenue, currency, level, placement);
    });
}

void CV_MMPManager::LogEvent(std::string_view eventName) {
    // An empty name is ignored here, before it can take a place in the queue.
    if (eventName.empty())
        return;
    // The event name doubles as the label in the log messages.
    QueueOrSend(eventName, [name = std::string(eventName)](IMMPBridge& bridge) { return bridge.LogEvent(name); });
}

void CV_MMPManager::LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) {
    if (eventName.empty())
        return;
    QueueOrSend(eventName, [name = std::string(eventName), parametersString](IMMPBridge& bridge) {
        return bridge.LogEvent(name, parametersString);
    });
}

void CV_MMPManager::LogEventWithLevel(std::string_view eventName, int level) {
    // Level 7 becomes the pair LEVEL_NAME, "7". Going through LogEvent means this report is queued
    // before setup, unlike the level methods below.
    LogEvent(eventName, {std::string(LEVEL_NAME), TrackingManager::NumberText(level)});
}

void CV_MMPManager::LogEventLevelStart(int level, const std::vector<std::string>& parametersString) {
    // Capturing by reference is fine here and in the methods below: SendOrDrop runs the function
    // before returning and never stores it. Moving one of them to QueueOrSend would require
    // captures by value.
    SendOrDrop("level start", [&](IMMPBridge& bridge) { return bridge.LogEventLevelStart(level, parametersString); });
}

void CV_MMPManager::LogEventLevelFail(int level, const std::vector<std::string>& parametersString) {
    SendOrDrop("level fail", [&](IMMPBridge& bridge) { return bridge.LogEventLevelFail(level, parametersString); });
}

void CV_MMPManager::LogEventLevelCompleted(int level, const std::vector<std::string>& parametersString) {
    SendOrDrop("level completed",
               [&](IMMPBridge& bridge) { return bridge.LogEventLevelCompleted(level, parametersString); });
}

void CV_MMPManager::LogEventUserJourney(std::string_view eventName, int level) {
    SendOrDrop("user journey", [&](IMMPBridge& bridge) { return bridge.LogEventUserJourney(eventName, level); });
}

void CV_MMPManager::LogEventAdsInterstitialShow(int level, std::string_view source) {
    SendOrDrop("interstitial show",
               [&](IMMPBridge& bridge) { return bridge.LogEventAdsInterstitialShow(level, source); });
}

void CV_MMPManager::LogEventAdsRewarded(int level, std::string_view source) {
    SendOrDrop("rewarded show", [&](IMMPBridge& bridge) { return bridge.LogEventAdsRewardedShow(level, source); });
}

void CV_MMPManager::LogCurrencyEarn(std::string_view currency, int value, std::string_view source, int level) {
    SendOrDrop("currency earn",
               [&](IMMPBridge& bridge) { return bridge.LogCurrencyEarn(currency, value, source, level); });
}

void CV_MMPManager::LogCurrencySpend(std::string_view currency, int value, std::string_view source, int level) {
    SendOrDrop("currency spend",
               [&](IMMPBridge& bridge) { return bridge.LogCurrencySpend(currency, value, source, level); });
}

void CV_MMPManager::InitConversionData(std::string_view mediaSource, std::string_view campaign) {
    // Stored whatever the setup says; GetConversionData decides only whether analytics hears of
    // it.
    m_UAMediaSource = std::string(mediaSource);
    m_UACampaign = std::string(campaign);
    if (!m_setup.GetConversionData)
        return;
    // Alternates name and value, and the same list serves as user properties and as the event's
    // parameters.
    const std::vector<std::string> pairs{std::string(TrackingEventParameterName::MEDIA_SOURCE), m_UAMediaSource,
                                         std::string(TrackingEventParameterName::CAMPAIGN), m_UACampaign};
    services::Analytics().SetUserProperty(pairs);
    services::Analytics().LogEvent(TrackingEventName::MMP_ATTRIBUTION, pairs);
}

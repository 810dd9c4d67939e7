#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/SingletonMono.h"
#include "framework/services/IAttribution.h"
#include "monetization/IMMPBridge.h"
#include "platform/runtime/Routine.h"

namespace engine::sdk::attribution {
class AttributionSdk;
}

/// How the attribution wrapper is set up: read from the deployment settings by the app.
struct CV_MMPSetup {
    /// Set-up is not done at creation.
    bool IsManualSetup = true;
    /// With manual set-up: wait until the ads SDK has started (at once when it already has).
    bool IsWaitCallbackSetup = true;
    /// Conversion data becomes analytics user properties and an event.
    bool GetConversionData = true;
    std::string AppID;
    /// The attribution SDK's developer key: a secret, never logged.
    std::string DevKey;
    bool Debug = false;
};

/// The attribution wrapper: every report fans out, in order, to its bridges. Before set-up,
/// revenue reports and named events wait in a queue (at most MAX_QUEUED_REPORTS, the oldest
/// dropped with a log line) and the other reports are dropped. Set-up adds the SDK's bridge
/// and sends the queue 0.5 s later. A bridge that fails a report (returns false or throws)
/// is logged and the others still get it.
class CV_MMPManager : public SingletonMono<CV_MMPManager>, public services::IAttribution {
public:
    static constexpr std::string_view LOG_TAG = "[MMPManager] ";
    static constexpr std::string_view CURRENCY = "currency";
    static constexpr std::string_view VALUE = "value";
    static constexpr std::string_view ID = "id";
    static constexpr std::string_view LEVEL_NAME = "level_name";
    static constexpr std::string_view LEVEL_SUB = "level_sub";
    static constexpr std::string_view SOURCE = "source";
    static constexpr std::size_t MAX_QUEUED_REPORTS = 200;
    /// Game time between set-up and sending the queue.
    static constexpr float QUEUE_DRAIN_DELAY = 0.5f;

    /// The set-up used by wrappers created from now on.
    static void Configure(CV_MMPSetup setup);
    static const CV_MMPSetup& Setup();
    /// The SDK the wrapper's own bridge speaks to (not owned); null: the wrapper makes one.
    static void UseSdk(engine::sdk::attribution::AttributionSdk* sdk);

    /// The ads SDK has started: a wrapper waiting for it sets up now. The ads facade (or the
    /// app) calls it; bus event 6 does the same.
    void OnAdsSdkStarted();
    bool IsInitCompleted() const { return m_initCompleted; }
    /// Adds a receiver of every later report (kept, not owned; it must outlive the wrapper
    /// or be removed).
    void AddBridge(IMMPBridge* bridge);
    void RemoveBridge(IMMPBridge* bridge);
    std::size_t QueuedCount() const { return m_queueEvents.size(); }

    // Queued before set-up.
    void LogAdRevenue(CVAdsMediation adsMediation, std::string_view monetizationNetwork, double eventRevenue,
                      std::string_view revenueCurrency) override;
    void LogIAPRevenue(std::string_view id, double eventRevenue, std::string_view revenueCurrency, int level,
                       std::string_view placement);
    void LogEvent(std::string_view eventName);
    void LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString);
    void LogEventWithLevel(std::string_view eventName, int level);

    // Dropped before set-up.
    void LogEventLevelStart(int level, const std::vector<std::string>& parametersString) override;
    void LogEventLevelFail(int level, const std::vector<std::string>& parametersString) override;
    void LogEventLevelCompleted(int level, const std::vector<std::string>& parametersString) override;
    void LogEventUserJourney(std::string_view eventName, int level) override;
    void LogEventAdsInterstitialShow(int level, std::string_view source) override;
    void LogEventAdsRewarded(int level, std::string_view source) override;
    void LogCurrencyEarn(std::string_view currency, int value, std::string_view source, int level) override;
    void LogCurrencySpend(std::string_view currency, int value, std::string_view source, int level) override;

    /// Conversion data: media source and campaign; with GetConversionData set, analytics user
    /// properties "media_source" and "campaign" and the event "mmp_attribution".
    void InitConversionData(std::string_view mediaSource, std::string_view campaign);
    void UpdateConversionData() {}
    const std::string& UAMediaSource() const { return m_UAMediaSource; }
    const std::string& UACampaign() const { return m_UACampaign; }

protected:
    void InitSingleton() override;

private:
    void OnSetupSDK();
    engine::Routine IEDrainQueue();
    /// Runs `report` on every bridge; a failure is logged and the next bridge still gets it.
    void FanOut(std::string_view operation, const std::function<bool(IMMPBridge&)>& report);
    /// Fans out now when set up; else queues the report.
    void QueueOrSend(std::string_view operation, std::function<bool(IMMPBridge&)> report);
    /// Fans out now when set up; else drops the report.
    void SendOrDrop(std::string_view operation, const std::function<bool(IMMPBridge&)>& report);

    struct QueuedReport {
        std::string operation;
        std::function<bool(IMMPBridge&)> report;
    };

    CV_MMPSetup m_setup;
    std::vector<IMMPBridge*> m_mmpBridge;
    bool m_initCompleted = false;
    bool m_setupStarted = false;
    std::deque<QueuedReport> m_queueEvents;
    std::size_t m_droppedReports = 0;
    std::string m_UAMediaSource;
    std::string m_UACampaign;
    ListenerToken m_adsStartedToken;
};

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/SingletonMono.h"
#include "platform/runtime/Routine.h"

struct RemoteConfigDataModel;

namespace engine::sdk::analytics {
class AnalyticsSdk;
class ConfigValue;
}

/// Starts the analytics and remote-configuration SDK once per run, at its first frame:
/// - offline at start: posts 23 (FirebaseLoadRemoteCompleted) at once and counts the fetch as
///   completed; the SDK is never started, so analytics stays queued for the run;
/// - dependencies available: collection on, the fetch started, IsInitSuccess set, 22
///   (FirebaseInitSuccess) posted; a completed fetch copies the values the SDK holds into the
///   remote-configuration record, applies and saves it (the ads facade gets it), sets
///   IsLoadRemoteCompleted and posts 23; a cancelled or faulted fetch changes nothing;
/// - dependencies not available: posts 23 only.
class FirebaseManager : public SingletonMono<FirebaseManager> {
public:
    FirebaseManager();
    ~FirebaseManager() override;

public:
    static constexpr std::string_view LOG_TAG = "[Firebase]";
    /// Waits for analytics before user properties are dropped, one second of game time each.
    static constexpr int USER_PROPERTY_WAITS = 10;

    /// The SDK to use (not owned; it must outlive the manager); null: the manager makes its
    /// own with no remote values.
    static void UseSdk(engine::sdk::analytics::AnalyticsSdk* sdk);
    /// The SDK in use: the one given, else the manager's own (made by Initialize); null before.
    static engine::sdk::analytics::AnalyticsSdk* Sdk();

    /// The SDK passed its dependency check and collection is on.
    static bool IsInitSuccess();
    bool IsLoadRemoteCompleted() const { return m_isLoadRemoteCompleted; }

    /// The start-up; runs once per object.
    void Initialize();
    bool IsNetworkAvaiable() const;
    void InitializeRemoteConfig();
    void HandleRemoteConfigData();
    /// Name, value pairs, in order, to the SDK's user properties; an odd last entry is ignored.
    void SetUserProperty(const std::vector<std::string>& parametersString);
    /// Sets the properties once analytics is ready, checking every second up to
    /// USER_PROPERTY_WAITS times, then drops them.
    void AwaitSetUserProperty(std::vector<std::string> parametersString);
    /// Screen names are not reported.
    void SetCurrentScreen(std::string_view /*screenName*/) {}

    /// Copies into `record`, field by field through its field table, the SDK's values for
    /// the keys it holds: text, bool, 32-bit integer and float fields. A value that does not
    /// convert, an integer beyond 32 bits or a non-finite or out-of-range float keeps the
    /// field's value (with a log line). Returns the number of fields set.
    static int CopyRemoteValues(const engine::sdk::analytics::AnalyticsSdk& sdk, RemoteConfigDataModel& record);
    /// The same copy from any source of values by key.
    static int CopyRemoteValues(const std::function<engine::sdk::analytics::ConfigValue(std::string_view)>& valueOf,
                                RemoteConfigDataModel& record);

protected:
    void Start() override;

private:
    engine::Routine IEAwaitSetUserProperty(std::vector<std::string> pairs);

    bool m_isInit = false;
    bool m_isInitSuccess = false;
    bool m_isLoadRemoteCompleted = false;
    std::unique_ptr<engine::sdk::analytics::AnalyticsSdk> m_ownSdk;
};

/*
 * Brings analytics up once, then carries remote configuration into the game's record. Start leads
 * to Initialize, which checks the network and then the SDK's dependencies; the answer to that
 * check starts the fetch, and a completed fetch ends in HandleRemoteConfigData. Both asynchronous
 * answers hold a lifetime token, because they may arrive after the manager is gone. User
 * properties that come too early wait in a routine that polls the success flag.
 */
#include "monetization/FirebaseManager.h"

#include <cmath>
#include <limits>

#include "framework/CVEventID.h"
#include "framework/EventDispatcher.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Record.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "profile/GameManager.h"
#include "profile/RemoteConfigDataModel.h"

using engine::sdk::analytics::AnalyticsSdk;
using engine::sdk::analytics::ConfigValue;
using engine::sdk::analytics::DependencyStatus;
using engine::sdk::analytics::FetchStatus;

namespace {
// Returned by reference so that UseSdk can assign through it, and held in a function-local static
// so that an SDK can be given before a manager exists.
AnalyticsSdk*& GivenSdk() {
    static AnalyticsSdk* sdk = nullptr;
    return sdk;
}
}  // namespace

FirebaseManager::FirebaseManager() = default;
FirebaseManager::~FirebaseManager() = default;

void FirebaseManager::UseSdk(AnalyticsSdk* sdk) {
    GivenSdk() = sdk;
}

// Resolved anew on each call: a given SDK wins even when the manager has already made its own.
AnalyticsSdk* FirebaseManager::Sdk() {
    if (GivenSdk() != nullptr)
        return GivenSdk();
    return HasInstance() ? Instance()->m_ownSdk.get() : nullptr;
}

bool FirebaseManager::IsInitSuccess() {
    return HasInstance() && Instance()->m_isInitSuccess;
}

void FirebaseManager::Start() {
    Initialize();
}

bool FirebaseManager::IsNetworkAvaiable() const {
    return engine::net::Reachability::Get() != engine::net::NetworkReachability::NotReachable;
}

void FirebaseManager::Initialize() {
    if (m_isInit)
        return;
    // Set before the network check, so an offline start also uses up the single run and a later
    // call returns at once.
    m_isInit = true;
    if (!IsNetworkAvaiable()) {
        engine::Log::Info(LOG_TAG, "offline at start: analytics stays off for this run");
        EventDispatcherExtension::PostEvent(this, CVEventID::FirebaseLoadRemoteCompleted);
        m_isLoadRemoteCompleted = true;
        return;
    }
    if (GivenSdk() == nullptr)
        m_ownSdk = std::make_unique<AnalyticsSdk>(engine::sdk::analytics::RemoteSource{}, 0.0);
    AnalyticsSdk* sdk = Sdk();
    engine::LifetimeToken self = Token();
    sdk->CheckAndFixDependenciesAsync([this, self](DependencyStatus status) {
        if (!self.IsAlive())
            return;
        if (status == DependencyStatus::Available) {
            // Sdk() is asked again here instead of capturing the earlier pointer, so the answer
            // follows a UseSdk made in between.
            if (AnalyticsSdk* current = Sdk())
                current->SetAnalyticsCollectionEnabled(true);
            InitializeRemoteConfig();
            // Set before the event is posted, so listeners of FirebaseInitSuccess already find
            // IsInitSuccess true.
            m_isInitSuccess = true;
            EventDispatcherExtension::PostEvent(this, CVEventID::FirebaseInitSuccess);
        } else {
            engine::Log::Warning(LOG_TAG, "the analytics SDK's dependencies are not available: analytics stays off");
            EventDispatcherExtension::PostEvent(this, CVEventID::FirebaseLoadRemoteCompleted);
        }
    });
}

void FirebaseManager::InitializeRemoteConfig() {
    AnalyticsSdk* sdk = Sdk();
    if (sdk == nullptr)
        return;
    engine::LifetimeToken self = Token();
    sdk->FetchAndActivate([this, self](FetchStatus status) {
        if (!self.IsAlive())
            return;
        if (status != FetchStatus::Completed) {
            engine::Log::Warning(LOG_TAG, status == FetchStatus::Cancelled
                                              ? "the remote-configuration fetch was cancelled"
                                              : "the remote-configuration fetch failed");
            return;
        }
        HandleRemoteConfigData();
    });
}

int FirebaseManager::CopyRemoteValues(const AnalyticsSdk& sdk, RemoteConfigDataModel& record) {
    // The lambda holds the SDK by reference, which is enough because the copy finishes before this
    // call returns.
    return CopyRemoteValues([&sdk](std::string_view key) { return sdk.GetValue(key); }, record);
}

int FirebaseManager::CopyRemoteValues(const std::function<ConfigValue(std::string_view)>& valueOf,
                                      RemoteConfigDataModel& record) {
    int copied = 0;
    // The field's name is the remote key and its kind picks the conversion. A key without a value
    // is skipped silently; a value that fails to convert is logged.
    for (const engine::FieldInfo<RemoteConfigDataModel>& field : engine::Fields<RemoteConfigDataModel>()) {
        const ConfigValue value = valueOf(field.name);
        if (!value.HasValue())
            continue;
        std::optional<engine::FieldValue> converted;
        switch (field.kind) {
            case engine::FieldKind::String:
                if (auto text = value.StringValue())
                    converted = std::move(*text);
                break;
            case engine::FieldKind::Bool:
                if (auto flag = value.BooleanValue())
                    converted = *flag;
                break;
            case engine::FieldKind::Int32:
                // The number read may be wider than the field, so its range is tested before it is
                // stored: 3000000000 exceeds 2147483647, `converted` stays empty and the field
                // keeps its value.
                if (auto number = value.LongValue();
                    number && *number >= std::numeric_limits<int32_t>::min() &&
                    *number <= std::numeric_limits<int32_t>::max())
                    converted = *number;
                break;
            case engine::FieldKind::Float:
                if (auto number = value.DoubleValue();
                    number && std::isfinite(*number) &&
                    std::fabs(*number) <= static_cast<double>(std::numeric_limits<float>::max()))
                    converted = *number;
                break;
            default:
                // This continues the field loop, not just the switch, so fields of other kinds are
                // neither counted nor logged.
                continue;
        }
        if (converted && field.set(record, *converted)) {
            ++copied;
        } else {
            engine::Log::Warning(LOG_TAG, "remote value of " + std::string(field.name) + " (" +
                                              value.StringValue().value_or("?") +
                                              ") does not fit the field; it keeps its value");
        }
    }
    return copied;
}

void FirebaseManager::HandleRemoteConfigData() {
    GameManager* game = GameManager::Instance();
    AnalyticsSdk* sdk = Sdk();
    if (game != nullptr && sdk != nullptr) {
        // Works on a copy that starts from the game's current values, so keys the SDK does not
        // hold keep them when the whole record is handed back.
        RemoteConfigDataModel record = game->RemoteConfigData();
        CopyRemoteValues(*sdk, record);
        // Set before the update and the event, so code reached from either already sees the load
        // as completed.
        m_isLoadRemoteCompleted = true;
        game->UpdateNewRemoteconfig(record, true);
    } else {
        m_isLoadRemoteCompleted = true;
    }
    EventDispatcherExtension::PostEvent(this, CVEventID::FirebaseLoadRemoteCompleted);
}

void FirebaseManager::SetUserProperty(const std::vector<std::string>& parametersString) {
    AnalyticsSdk* sdk = Sdk();
    if (sdk == nullptr)
        return;
    // Testing i + 1 avoids the unsigned wrap that size() - 1 would give on an empty list. With
    // three entries, the first two form a pair and the third is left out.
    for (std::size_t i = 0; i + 1 < parametersString.size(); i += 2)
        sdk->SetUserProperty(parametersString[i], parametersString[i + 1]);
}

void FirebaseManager::AwaitSetUserProperty(std::vector<std::string> parametersString) {
    if (IsInitSuccess()) {
        SetUserProperty(parametersString);
        return;
    }
    StartRoutine(IEAwaitSetUserProperty(std::move(parametersString)));
}

// The list is taken by value because the coroutine must own it across its waits. Each turn waits
// first and checks afterwards, so the checks fall about 1 s to 10 s after the start.
engine::Routine FirebaseManager::IEAwaitSetUserProperty(std::vector<std::string> pairs) {
    for (int failed = 0; failed < USER_PROPERTY_WAITS; ++failed) {
        co_await engine::WaitForSeconds(1.0f);
        if (IsInitSuccess()) {
            SetUserProperty(pairs);
            co_return;
        }
    }
}

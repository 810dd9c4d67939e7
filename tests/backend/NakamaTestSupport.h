/*
 * Gives backend tests a NakamaManager that talks over HTTP to a fake game server, with a runtime
 * to pump its work. A test calls Launch, starts an operation, waits with Await or Settle, and
 * compares Sequence with the request names at the end of the header. The server and the settings
 * share one key, and launching again on the same fixture acts as a restart of the app.
 */
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/ConnectionConfigurations.h"
#include "backend/NakamaManager.h"
#include "framework/services/Services.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/Headless.h"

namespace nakamatest {

/// A device with a chosen network country and system language.
class Device : public services::IDevice {
public:
    std::string NetworkCountryCode() const override { return country; }
    std::string SystemLanguage() const override { return language; }

    std::string country;
    std::string language = "English";
};

/// A runtime, the fake game server and a manager pointed at it.
class NakamaFixture {
public:
    static constexpr const char* KEY = "test-server-key";

    NakamaFixture() { engine::Log::SetConsole(false); }
    ~NakamaFixture() {
        // Released here, while the server, HTTP client and runtime still exist and before console
        // output comes back on, so messages from its shutdown stay off the console.
        manager.reset();
        engine::Log::SetConsole(true);
    }

    NakamaClient::ConnectionConfigurations Settings(bool manual = false) const {
        NakamaClient::ConnectionConfigurations settings;
        settings.serverUri = server.BaseUrl() + "/";
        settings.serverKey = KEY;
        settings.IsManualSetup = manual;
        // Keeps the pause between authentication retries to about 10 ms, so tests of failed logins
        // finish quickly.
        settings.ReauthBackoffSeconds = 0.01;
        return settings;
    }

    /// A new manager (the previous one goes first: a new launch on the same data folder).
    NakamaClient::NakamaManager& Launch(NakamaClient::ConnectionConfigurations settings) {
        Settle();
        // make_unique would build the new manager before the assignment destroyed the old one,
        // leaving two alive on the same data folder. The explicit reset prevents that.
        manager.reset();
        manager = std::make_unique<NakamaClient::NakamaManager>(std::move(settings), &http);
        Settle();
        return *manager;
    }
    NakamaClient::NakamaManager& Launch() { return Launch(Settings()); }

    /// Pumps until the manager has nothing running.
    bool Settle(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        // Launch calls this before the first manager exists; nothing to wait for counts as
        // settled.
        if (!manager)
            return true;
        return nettest::PumpUntil(runtime, [&] { return !manager->IsBusy(); }, limit);
    }

    template <class T>
    std::optional<T> Await(const engine::Task<T>& task, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        nettest::PumpUntil(runtime, [&] { return task.IsCompleted(); }, limit);
        // A timeout, a failure and a cancellation all give an empty result; a test that must tell
        // them apart has to look at the task itself.
        if (!task.IsCompletedSuccessfully())
            return std::nullopt;
        return task.Result();
    }

    /// "METHOD path" of every request from `from` on.
    std::vector<std::string> Sequence(std::size_t from = 0) const {
        std::vector<std::string> out;
        // One copy is taken for the whole loop, so requests arriving meanwhile do not change its
        // bounds.
        std::vector<testsupport::FakeGameServer::Request> requests = server.Requests();
        for (std::size_t i = from; i < requests.size(); ++i)
            out.push_back(requests[i].Method + " " + requests[i].Path);
        return out;
    }
    std::size_t RequestCount() const { return server.Requests().size(); }

    testsupport::LogCapture log;
    testsupport::HeadlessRuntime runtime;
    Device device;
    // Declared after `device`, so it is uninstalled before the device it refers to is destroyed.
    services::ScopedService<services::IDevice> deviceService{device};
    testsupport::FakeGameServer server{KEY};
    engine::net::HttpClient http;
    std::unique_ptr<NakamaClient::NakamaManager> manager;
};

// These use the same "METHOD path" form as Sequence, so expected lists can be compared directly.
inline const std::string AUTH = "POST /v2/account/authenticate/device";
inline const std::string REFRESH = "POST /v2/account/session/refresh";
inline const std::string GET_ACCOUNT = "GET /v2/account";
inline const std::string PUT_ACCOUNT = "PUT /v2/account";
inline std::string Rpc(const std::string& id) {
    return "POST /v2/rpc/" + id;
}

}  // namespace nakamatest

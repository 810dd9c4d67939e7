#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backend/ConnectionConfigurations.h"
#include "backend/NakamaReplies.h"
#include "framework/services/IGameServer.h"
#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Task.h"
#include "platform/sdk/gameserver/Client.h"

namespace engine::net {
class HttpClient;
}

namespace NakamaClient {

/// The game-server client the game calls (services::GameServer()): device sign-in and session
/// upkeep, the account and its updates, leaderboard pages and score submissions.
///
/// The first manager made registers itself (Instance()); a manager made while another is
/// registered is a duplicate and does nothing. Unless the settings ask for manual set-up, the
/// constructor sets the client up and starts signing in. Every server operation runs on the
/// main thread; fire-and-forget ones report only through their optional callbacks and the log
/// (success and failure callbacks never both run), the others end with their failure value.
/// The manager must outlive the tasks it returns (IsBusy() tells whether any still runs).
class NakamaManager : public services::IGameServer {
public:
    using Callback = std::function<void()>;

    explicit NakamaManager(ConnectionConfigurations settings, engine::net::HttpClient* http = nullptr);
    ~NakamaManager() override;
    NakamaManager(const NakamaManager&) = delete;
    NakamaManager& operator=(const NakamaManager&) = delete;

    /// The registered manager, or null.
    static NakamaManager* Instance();
    bool IsDuplicate() const { return Instance() != this; }

    /// Makes the client and starts signing in. True when it started; false when it is a
    /// duplicate, when the address is not usable (logged; a later call tries again), or when a
    /// sign-in is running or has given a session already.
    bool TrySetupSDK();
    void SetupSDK() override { TrySetupSDK(); }
    bool IsInitialized() const override { return m_client != nullptr && m_session.has_value(); }
    bool HasAccount() const override { return m_account.has_value(); }
    bool IsReady() const override { return IsInitialized() && HasAccount(); }
    /// An operation of this manager is still running.
    bool IsBusy() const { return m_busy > 0; }

    const std::optional<engine::sdk::gameserver::Session>& Session() const { return m_session; }
    const std::optional<engine::sdk::gameserver::Account>& Account() const { return m_account; }
    const engine::sdk::gameserver::Socket* Socket() const { return m_socket.get(); }

    // Sign-in and account.
    /// The start-up sign-in: restore the stored session (refreshed when it ends within a day),
    /// else authenticate the device; then fetch the account.
    engine::Task<void> Authenticate();
    /// Fetches the account; a rejected session (401) re-authenticates the device once.
    engine::Task<void> UpdateAccount(Callback onSuccess, Callback onFailed, engine::CancellationToken token);
    std::map<std::string, std::string> GetUserMetadata() const override;

    // Account updates.
    engine::Task<void> UpdateLocation(engine::CancellationToken token);
    std::string GetCurrentCountryCode() const;
    engine::Task<void> UpdateUserDisplayName(std::string displayName, Callback onSuccess, Callback onFailed,
                                             engine::CancellationToken token);
    engine::Task<void> UpdateUsername(std::string username, Callback onSuccess, Callback onFailed,
                                      engine::CancellationToken token);
    /// -1 leaves a member out.
    engine::Task<void> UpdateAvatarAndFrame(int32_t avatarID, int32_t frameID, Callback onSuccess,
                                            Callback onFailed, engine::CancellationToken token);
    /// 1 or 0; -1 leaves the member out.
    engine::Task<void> UpdateVIPStatus(int32_t isVIP, Callback onSuccess, Callback onFailed,
                                       engine::CancellationToken token);
    engine::Task<void> UpdateMetaDataField(std::string field, std::string value, Callback onSuccess,
                                           Callback onFailed, engine::CancellationToken token);
    void UpdateVIPStatus(int isVIP) override;
    void UpdateAvatarAndFrame(int avatarID, int frameID) override;
    void UpdateDisplayName(const std::string& displayName) override;

    // Leaderboards.
    engine::Task<std::optional<LeaderboardData>> GetLeaderboardData(std::string leaderboardId, int32_t limit,
                                                                    std::string cursor, int32_t defaultScore,
                                                                    bool isLocalLeaderboard,
                                                                    engine::CancellationToken token) override;
    engine::Task<std::optional<LeaderboardData>> GetLeaderboardBattleOnlineData(std::string leaderboardId,
                                                                                int32_t limit, std::string cursor,
                                                                                int32_t defaultScore,
                                                                                engine::CancellationToken token) override;
    engine::Task<std::optional<std::string>> GetLeaderboardMetadata(std::string leaderboardId,
                                                                    engine::CancellationToken token);
    engine::Task<std::pair<int32_t, int32_t>> SubmitLeaderboardScore(int32_t score, std::string leaderboardId,
                                                                     bool isLocalLeaderboard,
                                                                     engine::CancellationToken token) override;
    engine::Task<std::pair<int32_t, int32_t>> SubmitBattleOnlineScore(int32_t score, std::string leaderboardId,
                                                                      engine::CancellationToken token) override;
    /// Submits the live profile's star total to the all-time board when it is above 4.
    void SubmitAllTimeScore() override;

private:
    class Busy;

    bool InitNakamaClient();
    /// The readiness guard: false with the "not available" line.
    bool Available() const;
    engine::Task<void> DoAuthenticateDevice(int reauthBudget);
    engine::Task<void> ReauthenticateDevice(int reauthBudget);
    /// The log lines of one device sign-in: its start, its success and what failed ("Error " + failed + ": ...").
    struct SignInLines {
        const char* start;
        const char* done;
        const char* failed;
    };
    /// A device sign-in that keeps the new session and then fetches the account.
    engine::Task<void> SignInDevice(int reauthBudget, SignInLines lines);
    /// A device session: the stored (or a new) device id and the guest name; a guest name that
    /// is taken is tried once more without a username.
    engine::Task<engine::sdk::gameserver::Result<engine::sdk::gameserver::Session>> AuthenticateDeviceAsync();
    engine::Task<void> RestoreOrRefreshSession(std::string authToken, std::string refreshToken);
    /// Keeps a new session and stores its tokens.
    void TakeSession(engine::sdk::gameserver::Session session);
    engine::Task<void> FetchAccount(Callback onSuccess, Callback onFailed, engine::CancellationToken token,
                                    int reauthBudget);
    /// The stored device id, made and stored on first use; none when the store cannot be used.
    std::optional<std::string> GetDeviceId();
    engine::Task<void> MetadataCall(const char* rpcId, const char* name,
                                    std::vector<std::pair<std::string, std::string>> members, Callback onSuccess,
                                    Callback onFailed, engine::CancellationToken token);
    engine::Task<std::optional<LeaderboardData>> FetchPage(PageForm form, std::string leaderboardId, int32_t limit,
                                                           std::string cursor, int32_t defaultScore,
                                                           bool isLocalLeaderboard, engine::CancellationToken token);
    engine::Task<std::pair<int32_t, int32_t>> Submit(bool allTimeForm, int32_t score, std::string leaderboardId,
                                                     bool isLocalLeaderboard, engine::CancellationToken token);

    ConnectionConfigurations m_settings;
    engine::net::HttpClient* m_http;
    std::unique_ptr<engine::sdk::gameserver::Client> m_client;
    std::unique_ptr<engine::sdk::gameserver::Socket> m_socket;
    std::optional<engine::sdk::gameserver::Session> m_session;
    std::optional<engine::sdk::gameserver::Account> m_account;
    bool m_signingIn = false;
    int m_busy = 0;
};

}  // namespace NakamaClient

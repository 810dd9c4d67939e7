/*
 * Signs a player in to a Nakama game server by device id, holds the session and account, and runs
 * account updates and leaderboard calls with them. Sign-in goes from TrySetupSDK to Authenticate,
 * which restores saved tokens or authenticates the device; once there is a session, FetchAccount
 * fills m_account. Later operations check Available first, then turn server errors and exceptions
 * into log lines. Changes to the display name, location or metadata end in another FetchAccount,
 * so the cached account follows the server. A re-authentication budget handed down the chain keeps
 * a rejected session from looping.
 */
#include "backend/NakamaManager.h"

#include <exception>
#include <utility>

#include "backend/Constants.h"
#include "backend/Helpers.h"
#include "backend/NakamaSecrets.h"
#include "framework/services/Services.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/TaskScheduler.h"
#include "platform/runtime/Time.h"
#include "profile/ProfileManager.h"

namespace NakamaClient {

namespace gs = engine::sdk::gameserver;
using engine::CancellationToken;
using engine::Task;

namespace {

constexpr std::string_view TAG = "[Nakama]";
constexpr int64_t ONE_DAY = 24 * 60 * 60;
constexpr long HTTP_UNAUTHORIZED = 401;
constexpr long HTTP_CONFLICT = 409;

// The first manager constructed while none is registered. The pointer owns nothing; the destructor
// clears it.
NakamaManager* s_instance = nullptr;

void Info(const std::string& line) {
    engine::Log::Info(TAG, line);
}
void Error(const std::string& line) {
    engine::Log::Error(TAG, line);
}

int64_t UtcNowSeconds() {
    return engine::DateTime::UtcNow().ToUnixSeconds();
}

// Internal fetches pass nullptr for both callbacks, so an empty one is simply skipped.
void Call(const NakamaManager::Callback& callback) {
    if (callback)
        callback();
}

std::string ErrorText(const gs::ApiError& error) {
    return "HTTP " + std::to_string(error.httpStatus) + ", code " + std::to_string(error.code) + ": " + error.message;
}

/// What went wrong in a step that may throw (a cancelled token, a failing callback).
std::string Describe(const std::exception_ptr& error) {
    // An exception_ptr cannot be inspected directly, so it is thrown again to reach what(). The
    // text is copied into the returned string before the exception object can go away.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

// Counts one running operation for as long as it lives. As a local of a coroutine it sits in the
// coroutine's frame, so the count holds across suspensions and drops on co_return and on an
// exception alike. Nested steps add up: Authenticate awaiting SignInDevice awaiting FetchAccount
// makes 3.
class NakamaManager::Busy {
public:
    explicit Busy(NakamaManager& manager) : m_manager(manager) { ++m_manager.m_busy; }
    ~Busy() { --m_manager.m_busy; }
    // A copy would lower the count twice for a single increment.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    NakamaManager& m_manager;
};

NakamaManager::NakamaManager(ConnectionConfigurations settings, engine::net::HttpClient* http)
    : m_settings(std::move(settings)), m_http(http) {
    if (s_instance == nullptr)
        s_instance = this;
    // With manual setup, construction ends once the manager is registered. Sign-in then waits for
    // a call to TrySetupSDK, made directly or through Submit.
    if (m_settings.IsManualSetup) {
        Info("Nakama need manual setup SDK");
        return;
    }
    TrySetupSDK();
}

NakamaManager::~NakamaManager() {
    if (m_socket)
        m_socket->Close();
    if (m_busy > 0)
        engine::Log::Warning(TAG, "the manager goes while " + std::to_string(m_busy) + " operations run");
    // A second manager must not clear the pointer while it belongs to the registered one.
    if (s_instance == this)
        s_instance = nullptr;
}

NakamaManager* NakamaManager::Instance() {
    return s_instance;
}

bool NakamaManager::InitNakamaClient() {
    const std::string& uri = m_settings.serverUri;
    if (uri.empty()) {
        Info("No game server address is configured; the client stays off");
        return false;
    }
    const bool http = uri.rfind("http://", 0) == 0 && uri.size() > 7;
    const bool https = uri.rfind("https://", 0) == 0 && uri.size() > 8;
    if (!http && !https) {
        Error("Cannot set up the client: the server address is not an http or https address");
        return false;
    }
    m_client = std::make_unique<gs::Client>(uri, m_settings.serverKey, m_http);
    m_socket = m_client->CreateSocket();
    return true;
}

// May be called repeatedly: it does nothing while a sign-in runs or once a session exists, and it
// reuses a client built by an earlier call. True means only that Authenticate was launched, not
// that the player is signed in.
bool NakamaManager::TrySetupSDK() {
    if (IsDuplicate()) {
        Info("Another NakamaManager is registered; this one stays idle");
        return false;
    }
    if (m_signingIn || m_session)
        return false;
    if (!m_client && !InitNakamaClient())
        return false;
    Authenticate().Forget();
    return true;
}

// The operations below dereference m_session and m_account relying on this check, so it has to
// come before their first use. Each refusal writes an error line; use IsReady to ask without
// logging.
bool NakamaManager::Available() const {
    if (IsReady())
        return true;
    Error("NakamaManager is not available!");
    return false;
}

// ---- Sign-in --------------------------------------------------------------------------------

Task<void> NakamaManager::Authenticate() {
    Busy busy(*this);
    if (!m_client || m_signingIn)
        co_return;
    // A stored 1 turns this sign-in path off; a missing key reads as 0 and lets it go on.
    if (engine::PlayerPrefs::GetInt(Constants::LoggedByCustom, 0) == 1)
        co_return;
    // Set after the early returns, so none of them can leave it on. It stays on until the awaited
    // chain, account fetch included, has ended, which keeps TrySetupSDK from starting a second
    // sign-in meanwhile.
    m_signingIn = true;
    NakamaSecrets::Value auth = NakamaSecrets::Load(Constants::AuthTokenKey);
    NakamaSecrets::Value refresh = NakamaSecrets::Load(Constants::RefreshTokenKey);
    // The auth token alone picks the route: if it is missing, unreadable or empty, the device is
    // authenticated afresh. The refresh token is handed on whatever its status.
    if (auth.status == NakamaSecrets::Status::Ok && !auth.text.empty())
        co_await RestoreOrRefreshSession(std::move(auth.text), std::move(refresh.text));
    else
        co_await DoAuthenticateDevice(1);
    m_signingIn = false;
}

// Returns the stored id, or creates and saves one, so that later runs sign in with the same id.
std::optional<std::string> NakamaManager::GetDeviceId() {
    NakamaSecrets::Value stored = NakamaSecrets::Load(Constants::DeviceIdKey);
    // A store that cannot be read at the moment may still hold an id. Making a new one here would
    // write over it and sign the player in as a different device, so the sign-in fails instead.
    if (stored.status == NakamaSecrets::Status::Unavailable)
        return std::nullopt;
    // Accepts 10 to 128 bytes that are not all whitespace. The 36-byte ids from NewDeviceId pass;
    // a 9-byte value or a run of blanks is replaced by a fresh id.
    const bool usable = stored.status == NakamaSecrets::Status::Ok && stored.text.size() >= 10 &&
                        stored.text.size() <= 128 && stored.text.find_first_not_of(" \t\r\n") != std::string::npos;
    if (usable)
        return stored.text;
    std::string id = Helpers::NewDeviceId();
    NakamaSecrets::Save(Constants::DeviceIdKey, id);
    return id;
}

Task<gs::Result<gs::Session>> NakamaManager::AuthenticateDeviceAsync() {
    std::optional<std::string> id = GetDeviceId();
    if (!id)
        co_return gs::ApiError{0, 0, "the device id cannot be read from the session file"};
    const std::string name = Helpers::GuestName(*id);
    // Fills in the names only where none is stored, so a name saved earlier survives. FetchAccount
    // later replaces both with the server's values.
    if (!engine::PlayerPrefs::HasKey(Constants::Username))
        engine::PlayerPrefs::SetString(Constants::Username, name);
    if (!engine::PlayerPrefs::HasKey(Constants::DisplayName))
        engine::PlayerPrefs::SetString(Constants::DisplayName, name);
    gs::Result<gs::Session> session = co_await m_client->AuthenticateDevice(*id, name, true);
    // Only a conflict earns the second attempt. Other errors go back to the caller as they are,
    // and so does the outcome of the second attempt.
    if (!session && session.Error().httpStatus == HTTP_CONFLICT) {
        // The guest name belongs to another account: let the server choose one.
        Info("Guest name in use; authenticating without a username");
        session = co_await m_client->AuthenticateDevice(*id, {}, true);
    }
    co_return session;
}

// Saves both tokens before the move, because the session object must not be read after it. Keeping
// the pair together in this one place means the stored tokens and m_session change at the same
// time for both device sign-in and refresh.
void NakamaManager::TakeSession(gs::Session session) {
    NakamaSecrets::Save(Constants::AuthTokenKey, session.AuthToken());
    NakamaSecrets::Save(Constants::RefreshTokenKey, session.RefreshToken());
    m_session = std::move(session);
}

Task<void> NakamaManager::DoAuthenticateDevice(int reauthBudget) {
    return SignInDevice(reauthBudget, {"Authenticating device", "Device authenticated", "authenticating device"});
}

Task<void> NakamaManager::ReauthenticateDevice(int reauthBudget) {
    return SignInDevice(reauthBudget,
                        {"Re-authenticating device", "Device re-authenticated", "re-authenticating device"});
}

// Shared body of the first and the repeated device authentication, which differ only in their log
// lines. The budget is not spent here but passed on to FetchAccount, which decides whether a
// rejected session may be replaced once more.
Task<void> NakamaManager::SignInDevice(int reauthBudget, SignInLines lines) {
    Busy busy(*this);
    Info(lines.start);
    // co_await is not allowed inside a catch handler, so the handler only records the text and the
    // follow-up work runs after it. The other operations here use the same pattern.
    std::string failure;
    try {
        gs::Result<gs::Session> session = co_await AuthenticateDeviceAsync();
        if (session) {
            TakeSession(std::move(session.Value()));
            Info(lines.done);
        } else {
            failure = session.Error().message;
        }
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (!failure.empty()) {
        Error(std::string("Error ") + lines.failed + ": " + failure);
        co_return;
    }
    // A session alone is not enough for the later operations, which also read m_account; this
    // fetch fills it.
    co_await FetchAccount(nullptr, nullptr, CancellationToken::None(), reauthBudget);
}

Task<void> NakamaManager::RestoreOrRefreshSession(std::string authToken, std::string refreshToken) {
    Busy busy(*this);
    gs::Result<gs::Session> restored = gs::Session::Restore(std::move(authToken), std::move(refreshToken));
    if (!restored) {
        // A token that cannot be read cannot be refreshed either: forget it and sign in again.
        Error("The stored session cannot be read (" + restored.Error().message + "); authenticating again");
        NakamaSecrets::Delete(Constants::AuthTokenKey);
        NakamaSecrets::Delete(Constants::RefreshTokenKey);
        co_await DoAuthenticateDevice(1);
        co_return;
    }
    // Installed before the expiry check because both branches work on m_session: FetchAccount
    // sends it, and SessionRefresh renews it.
    m_session = restored.Value();
    // Asks whether the session will have expired 86400 seconds from now. One with 23 hours left is
    // refreshed already; one with 25 hours left is used as it is.
    if (!m_session->IsExpired(UtcNowSeconds() + ONE_DAY)) {
        co_await FetchAccount(nullptr, nullptr, CancellationToken::None(), 1);
        co_return;
    }
    Info("Session expired! Refreshing session");
    std::string failure;
    try {
        // A successful refresh goes through TakeSession, so the new tokens replace the stored ones
        // and the next start restores them.
        gs::Result<gs::Session> refreshed = co_await m_client->SessionRefresh(*m_session);
        if (refreshed) {
            TakeSession(std::move(refreshed.Value()));
            Info("Session refreshed");
        } else {
            failure = ErrorText(refreshed.Error());
        }
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (failure.empty()) {
        co_await FetchAccount(nullptr, nullptr, CancellationToken::None(), 1);
        co_return;
    }
    Error("Session refresh error: " + failure);
    // The refresh was the session's second chance; the device authentication uses up the chain's one retry.
    co_await ReauthenticateDevice(0);
}

// ---- Account ------------------------------------------------------------------------------

Task<void> NakamaManager::UpdateAccount(Callback onSuccess, Callback onFailed, CancellationToken token) {
    // A fetch requested from outside may re-authenticate once.
    return FetchAccount(std::move(onSuccess), std::move(onFailed), std::move(token), 1);
}

// Loads the account into m_account and mirrors its id and names to PlayerPrefs. A 401 leads to a
// new device sign-in while the budget lasts: starting at 1, the first 401 calls
// ReauthenticateDevice(0), whose own fetch runs with 0 and stops at a second 401.
Task<void> NakamaManager::FetchAccount(Callback onSuccess, Callback onFailed, CancellationToken token,
                                       int reauthBudget) {
    Busy busy(*this);
    // Tests the members directly instead of calling Available, since during sign-in there is a
    // session but no account yet.
    if (!m_client || !m_session) {
        Error("GetAccountAsync error: there is no session");
        Call(onFailed);
        co_return;
    }
    std::optional<gs::ApiError> apiError;
    std::string failure;
    bool succeeded = false;
    try {
        gs::Result<gs::Account> account = co_await m_client->GetAccount(*m_session, token);
        if (account) {
            m_account = std::move(account.Value());
            const gs::User& user = m_account->user;
            engine::PlayerPrefs::SetString(Constants::UserID, user.id);
            engine::PlayerPrefs::SetString(Constants::Username, user.username);
            engine::PlayerPrefs::SetString(Constants::DisplayName, user.displayName);
            // Not awaited, so onSuccess does not wait for the location upload to finish.
            UpdateLocation(token).Forget();
            // Set before the callback runs. If onSuccess throws, the handler records the text, but
            // the fetch still counts as successful, so onFailed is not called on top of it.
            succeeded = true;
            Call(onSuccess);
            Info("Account retrieved");
        } else {
            apiError = account.Error();
        }
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (succeeded) {
        if (!failure.empty())
            Error("GetAccountAsync error: " + failure);
        co_return;
    }
    if (apiError) {
        Error("GetAccountAsync error: " + ErrorText(*apiError));
        Error("HTTP Status Code: " + std::to_string(apiError->httpStatus));
        if (apiError->httpStatus == HTTP_UNAUTHORIZED) {
            if (reauthBudget > 0) {
                // The pause and the new sign-in do not use the caller's token, so cancelling the
                // fetch does not break off the recovery. A setting of 0 or less skips the pause.
                if (m_settings.ReauthBackoffSeconds > 0)
                    co_await engine::Delay(m_settings.ReauthBackoffSeconds, CancellationToken::None(), true);
                co_await ReauthenticateDevice(reauthBudget - 1);
            } else {
                Error("The server rejected a fresh session; not authenticating again");
            }
        }
    } else {
        Error("GetAccountAsync error: " + failure);
    }
    // Runs even when the re-authentication worked: the fetch inside it has no callbacks, so this
    // caller is told that its own request failed. By then m_account may already be filled again.
    Call(onFailed);
}

// Returns an empty map when the manager is not ready, when there is no metadata and when the text
// cannot be parsed. Callers cannot tell these apart; the first and last leave an error in the log.
std::map<std::string, std::string> NakamaManager::GetUserMetadata() const {
    if (!Available())
        return {};
    const std::string& text = m_account->user.metadata;
    if (text.empty())
        return {};
    std::optional<TextMap> metadata = ReadTextMap(text);
    if (!metadata) {
        Error("The account's metadata is not a JSON object; read as empty");
        return {};
    }
    // The explicit move is needed because `*metadata` is not itself a local variable, so a plain
    // return would copy the map.
    return std::move(*metadata);
}

// ---- Account updates ----------------------------------------------------------------------

std::string NakamaManager::GetCurrentCountryCode() const {
    const std::string iso = services::Device().NetworkCountryCode();
    Info("Native detect location: " + iso);
    // The result is non-empty, since an unknown language still gives "US". A network country of
    // "gb" becomes "GB"; an empty one with the language "English" gives "US".
    const std::string code = Helpers::DetectCountryCode(iso, services::Device().SystemLanguage());
    Info("Final detect location: " + code);
    return code;
}

// Uploads the country code when it differs from the one saved after the last successful upload.
// FetchAccount starts this on each success and this ends in FetchAccount, so the saved code is
// what ends the cycle.
Task<void> NakamaManager::UpdateLocation(CancellationToken token) {
    Busy busy(*this);
    if (!Available())
        co_return;
    Info("Updating user's country code");
    const std::string code = GetCurrentCountryCode();
    const std::string saved = engine::PlayerPrefs::GetString(Constants::UserCountryCode, "");
    // Ends the cycle: after an upload of "US" the fetch below comes back here, finds "US" saved
    // and stops.
    if (!saved.empty() && saved == code) {
        Info("User country code already saved!");
        co_return;
    }
    std::string failure;
    try {
        gs::AccountUpdate update;
        update.username = m_account->user.username;
        update.location = code;
        gs::Result<gs::Done> done = co_await m_client->UpdateAccount(*m_session, update, token);
        // Saved only once the server has accepted it. After a failure the old value stays, so the
        // next account fetch tries the upload again.
        if (done)
            engine::PlayerPrefs::SetString(Constants::UserCountryCode, code);
        else
            failure = done.Error().message;
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (!failure.empty()) {
        Error("Error happened when getting/saving user's location. " + failure);
        co_return;
    }
    co_await FetchAccount(nullptr, nullptr, token, 1);
}

// onSuccess is not called when the update is accepted but handed to the fetch that follows, so it
// runs with m_account already renewed. If that fetch fails, onFailed runs even though the server
// took the name.
Task<void> NakamaManager::UpdateUserDisplayName(std::string displayName, Callback onSuccess, Callback onFailed,
                                                CancellationToken token) {
    Busy busy(*this);
    // When the manager is not ready, neither callback runs; the line logged by Available is the
    // only sign.
    if (!Available())
        co_return;
    std::string failure;
    try {
        gs::AccountUpdate update;
        update.username = m_account->user.username;
        update.displayName = displayName;
        gs::Result<gs::Done> done = co_await m_client->UpdateAccount(*m_session, update, token);
        if (done) {
            engine::PlayerPrefs::SetString(Constants::DisplayName, displayName);
            Info("UpdateAccountAsync success");
        } else {
            failure = ErrorText(done.Error());
        }
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (!failure.empty()) {
        Error("UpdateAccountAsync error: " + failure);
        Call(onFailed);
        co_return;
    }
    co_await FetchAccount(std::move(onSuccess), std::move(onFailed), token, 1);
}

Task<void> NakamaManager::UpdateUsername(std::string username, Callback onSuccess, Callback onFailed,
                                         CancellationToken token) {
    Busy busy(*this);
    if (!Available())
        co_return;
    // Drops the dashes before hashing, as GuestName does with the device id.
    std::string plainId;
    for (char c : m_account->user.id)
        if (c != '-')
            plainId += c;
    // The suffix is derived from the user id, so two players who pick the same name still get
    // different usernames, and one player gets the same suffix each time. "Ann" becomes "Ann_" and
    // 32 digits, 36 characters in all.
    const std::string newName = username + "_" + Helpers::Md5HashString(plainId);
    std::string failure;
    try {
        gs::AccountUpdate update;
        update.username = newName;
        gs::Result<gs::Done> done = co_await m_client->UpdateAccount(*m_session, update, token);
        if (!done)
            failure = ErrorText(done.Error());
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (!failure.empty()) {
        Error("UpdateAccountAsync error: " + failure);
        Call(onFailed);
        co_return;
    }
    engine::PlayerPrefs::SetString(Constants::Username, newName);
    Info("UpdateAccountAsync success");
    Call(onSuccess);
}

// Common path of the metadata edits: sends the members to the given RPC, then fetches the account
// again so that GetUserMetadata sees the change. `rpcId` selects the server function, while `name`
// appears only in the log. The pointers are kept across a suspension, so they must refer to text
// that outlives the call, such as literals or constants.
Task<void> NakamaManager::MetadataCall(const char* rpcId, const char* name,
                                       std::vector<std::pair<std::string, std::string>> members,
                                       Callback onSuccess, Callback onFailed, CancellationToken token) {
    Busy busy(*this);
    if (!Available())
        co_return;
    // Added here, so callers pass only the fields they want changed.
    members.insert(members.begin(), {StringData::User_ID, m_account->user.id});
    std::string failure;
    try {
        gs::Result<std::string> reply = co_await m_client->Rpc(*m_session, rpcId, WriteRequest(members), token);
        if (!reply)
            failure = reply.Error().message;
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (!failure.empty()) {
        Error(std::string(name) + " error: " + failure);
        Call(onFailed);
        co_return;
    }
    Info(std::string(name) + " success");
    // The callbacks move into the fetch, so the reply to the RPC alone does not trigger onSuccess.
    co_await FetchAccount(std::move(onSuccess), std::move(onFailed), token, 1);
}

Task<void> NakamaManager::UpdateAvatarAndFrame(int32_t avatarID, int32_t frameID, Callback onSuccess,
                                               Callback onFailed, CancellationToken token) {
    std::vector<std::pair<std::string, std::string>> members;
    // -1 means "leave unchanged", and the member is left out of the request.
    // UpdateAvatarAndFrame(5, -1) sends the user id and an avatar of "5", with no frame.
    if (avatarID != -1)
        members.emplace_back(StringData::AvatarID, std::to_string(avatarID));
    if (frameID != -1)
        members.emplace_back(StringData::FrameID, std::to_string(frameID));
    return MetadataCall(Constants::RPC_UpdateUserAvatarAndFrame, "RPC_UpdateUserAvatarAndFrame", std::move(members),
                        std::move(onSuccess), std::move(onFailed), std::move(token));
}

Task<void> NakamaManager::UpdateVIPStatus(int32_t isVIP, Callback onSuccess, Callback onFailed,
                                          CancellationToken token) {
    std::vector<std::pair<std::string, std::string>> members;
    // 0 is a real value and is sent; only -1 is left out.
    if (isVIP != -1)
        members.emplace_back(StringData::ISVip, std::to_string(isVIP));
    return MetadataCall(Constants::RPC_UserUpdateVipStatus, "RPC_UserUpdateVipStatus", std::move(members),
                        std::move(onSuccess), std::move(onFailed), std::move(token));
}

Task<void> NakamaManager::UpdateMetaDataField(std::string field, std::string value, Callback onSuccess,
                                              Callback onFailed, CancellationToken token) {
    // The field's name travels as a value under FieldUpdate, so one RPC serves different fields.
    std::vector<std::pair<std::string, std::string>> members = {{StringData::FieldUpdate, std::move(field)},
                                                                {StringData::NewValue, std::move(value)}};
    return MetadataCall(Constants::RPC_UpdateUserMetaDataField, "RPC_UpdateUserMetaDataField", std::move(members),
                        std::move(onSuccess), std::move(onFailed), std::move(token));
}

void NakamaManager::UpdateVIPStatus(int isVIP) {
    // The null callbacks and the token select the longer overload, so this does not call itself.
    // Forget drops the task, which leaves the log as the only report of a failure; the next two
    // wrappers work the same way.
    UpdateVIPStatus(isVIP, nullptr, nullptr, CancellationToken::None()).Forget();
}

void NakamaManager::UpdateAvatarAndFrame(int avatarID, int frameID) {
    UpdateAvatarAndFrame(avatarID, frameID, nullptr, nullptr, CancellationToken::None()).Forget();
}

void NakamaManager::UpdateDisplayName(const std::string& displayName) {
    UpdateUserDisplayName(displayName, nullptr, nullptr, CancellationToken::None()).Forget();
}

// ---- Leaderboards -------------------------------------------------------------------------

Task<std::optional<LeaderboardData>> NakamaManager::GetLeaderboardData(std::string leaderboardId, int32_t limit,
                                                                       std::string cursor, int32_t defaultScore,
                                                                       bool isLocalLeaderboard,
                                                                       CancellationToken token) {
    return FetchPage(PageForm::AllTime, std::move(leaderboardId), limit, std::move(cursor), defaultScore,
                     isLocalLeaderboard, std::move(token));
}

Task<std::optional<LeaderboardData>> NakamaManager::GetLeaderboardBattleOnlineData(std::string leaderboardId,
                                                                                   int32_t limit,
                                                                                   std::string cursor,
                                                                                   int32_t defaultScore,
                                                                                   CancellationToken token) {
    // The battle form has no local variant; the false is only a filler, as FetchPage reads the
    // flag for AllTime alone.
    return FetchPage(PageForm::Battle, std::move(leaderboardId), limit, std::move(cursor), defaultScore, false,
                     std::move(token));
}

// Fetches one page of a ranking. `form` picks the RPC, the request members and the way the reply
// is read, so all three have to agree when a form is added. The strings are taken by value because
// the coroutine needs them after its caller has moved on.
Task<std::optional<LeaderboardData>> NakamaManager::FetchPage(PageForm form, std::string leaderboardId,
                                                              int32_t limit, std::string cursor,
                                                              int32_t defaultScore, bool isLocalLeaderboard,
                                                              CancellationToken token) {
    Busy busy(*this);
    if (!Available())
        co_return std::nullopt;
    const char* rpc =
        form == PageForm::AllTime ? Constants::RPC_GetLeaderboardRanking : Constants::RPC_GetLeaderboardBattleOnline;
    std::vector<std::pair<std::string, std::string>> members = {
        {StringData::LeaderboardId, leaderboardId},
        {StringData::User_ID, m_account->user.id},
        {StringData::Limit, std::to_string(limit)},
        {StringData::Default_Score, std::to_string(defaultScore)},
        {StringData::Cursor, cursor},
    };
    // Sent as the words "True" and "False", spelled the same way in Submit.
    if (form == PageForm::AllTime)
        members.emplace_back(StringData::Is_Local_Leaderboard, isLocalLeaderboard ? "True" : "False");
    std::string failure;
    std::optional<LeaderboardData> page;
    try {
        gs::Result<std::string> reply = co_await m_client->Rpc(*m_session, rpc, WriteRequest(members), token);
        if (!reply) {
            failure = reply.Error().message;
        } else {
            // Taken after the reply has arrived, so the wait for the server is not part of it.
            // Now() is local time, which matches the default Local kind, and the conversion takes
            // the zone's offset off.
            const int64_t now = Helpers::GetCurrentUnixTimestamp(engine::DateTime::Now());
            PageReadResult read = ReadLeaderboardPage(reply.Value(), form, now);
            if (read.status == PageReadResult::Status::Ok)
                page = std::move(read.page);
            else if (read.status == PageReadResult::Status::Invalid)
                failure = read.error;
        }
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (!failure.empty())
        Error(std::string("RPC ") + rpc + " Error: " + failure);
    co_return page;
}

// Returns the text of the reply's metadata member without parsing it further. A failed call, a
// reply that is not an object and a missing member all give nullopt, each with its own log text.
Task<std::optional<std::string>> NakamaManager::GetLeaderboardMetadata(std::string leaderboardId,
                                                                       CancellationToken token) {
    Busy busy(*this);
    if (!Available())
        co_return std::nullopt;
    std::string failure;
    std::optional<std::string> metadata;
    std::vector<std::pair<std::string, std::string>> members;
    members.emplace_back(std::string(StringData::LeaderboardId), leaderboardId);
    const std::string request = WriteRequest(members);
    try {
        gs::Result<std::string> reply =
            co_await m_client->Rpc(*m_session, Constants::RPC_GetLeaderboardMetadata, request, token);
        // Names declared in an if condition stay in scope in the else branches after it, so `map`
        // is still alive where `it` is read. The value is copied out before the chain ends.
        if (!reply) {
            failure = reply.Error().message;
        } else if (std::optional<TextMap> map = ReadTextMap(reply.Value()); !map) {
            failure = "the reply is not a JSON object";
        } else if (auto it = map->find(StringData::Metadata); it == map->end()) {
            failure = "\"metadata\" is missing";
        } else {
            metadata = it->second;
        }
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (!failure.empty())
        Error("RPC Error: " + failure);
    co_return metadata;
}

Task<std::pair<int32_t, int32_t>> NakamaManager::SubmitLeaderboardScore(int32_t score, std::string leaderboardId,
                                                                        bool isLocalLeaderboard,
                                                                        CancellationToken token) {
    return Submit(true, score, std::move(leaderboardId), isLocalLeaderboard, std::move(token));
}

Task<std::pair<int32_t, int32_t>> NakamaManager::SubmitBattleOnlineScore(int32_t score, std::string leaderboardId,
                                                                         CancellationToken token) {
    return Submit(false, score, std::move(leaderboardId), false, std::move(token));
}

// Sends a score and returns {score, rank}, or {-1, -1} for every failure. Both forms use the same
// RPC; the all-time form adds the country and the local flag. The first number is the submitted
// score handed back, not a value read from the reply.
Task<std::pair<int32_t, int32_t>> NakamaManager::Submit(bool allTimeForm, int32_t score, std::string leaderboardId,
                                                        bool isLocalLeaderboard, CancellationToken token) {
    Busy busy(*this);
    // Gives a manager without a session another chance to sign in. The sign-in is not awaited, so
    // unless the manager is ready by the next check this score is not sent; a later submit can use
    // the session.
    TrySetupSDK();
    const std::pair<int32_t, int32_t> failed{-1, -1};
    if (!Available())
        co_return failed;
    std::vector<std::pair<std::string, std::string>> members = {
        {StringData::Score, std::to_string(score)},
        {StringData::LeaderboardId, leaderboardId},
        {StringData::User_ID, m_session->UserId()},
        {StringData::Username, m_session->Username()},
    };
    if (allTimeForm) {
        members.emplace_back(StringData::Country_Code, m_account->user.location);
        members.emplace_back(StringData::Is_Local_Leaderboard, isLocalLeaderboard ? "True" : "False");
    }
    Info("Calling RPC");
    std::string failure;
    // Starts as the failure pair and is replaced only after a readable reply, so the error paths
    // need not set it.
    std::pair<int32_t, int32_t> result = failed;
    try {
        gs::Result<std::string> reply =
            co_await m_client->Rpc(*m_session, Constants::RPC_LeaderboardSubmitScore, WriteRequest(members), token);
        if (!reply) {
            failure = reply.Error().message;
        } else {
            SubmitReadResult read = ReadSubmitReply(reply.Value());
            if (read.ok)
                result = {score, read.rank};
            else
                failure = read.error;
        }
    } catch (...) {
        failure = Describe(std::current_exception());
    }
    if (!failure.empty())
        Error(std::string(Constants::RPC_LeaderboardSubmitScore) + " RPC Error: " + failure);
    co_return result;
}

// Submits the profile's star count and drops the returned pair, so the outcome shows only in the
// log.
void NakamaManager::SubmitAllTimeScore() {
    if (!ProfileManager::HasInstance())
        return;
    const int stars = ProfileManager::Instance()->UserData.StarCollected;
    // 4 stars or fewer are not submitted; the first count to reach the board is 5.
    if (stars <= 4)
        return;
    SubmitLeaderboardScore(stars, Constants::LeaderboardAllTimeID, false, CancellationToken::None()).Forget();
}

}  // namespace NakamaClient

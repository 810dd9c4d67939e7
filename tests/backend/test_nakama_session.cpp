/*
 * Tests how the manager signs in, what it keeps between runs and how it recovers when stored data
 * or the server fails. Most tests prepare a state, call Launch, and compare the ordered list of
 * requests the fake server received; they then read the session file, the preferences and the
 * server's account record. Launch reads the stored session, so anything a test plants must be in
 * place before it. A second Launch on the same fixture plays the part of a later run of the game.
 * The last tests cover the helper functions for country, time and hashes.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "backend/Constants.h"
#include "backend/Helpers.h"
#include "framework/CVGameConfig.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/storage/SaveFileStore.h"
#include "tests/backend/NakamaTestSupport.h"

namespace {

using namespace nakamatest;
using NakamaClient::Constants;
using NakamaClient::Helpers;
using engine::LogLevel;

// Reads through the same file name and settings as StoreSecret. A failed load gives an empty
// string, so a key that was never stored shows up as a failed comparison and not as an exception.
std::string Secret(const char* key) {
    engine::LoadResult r = engine::SaveFileStore::Load(key, Constants::SessionFile, CVGameConfig::SaveSetting());
    return r.Ok() ? r.value : std::string();
}
// Returns void because the ASSERT macros need that. A failure here leaves only this helper; the
// calling test carries on.
void StoreSecret(const char* key, const std::string& value) {
    ASSERT_TRUE(engine::SaveFileStore::Save(key, value, Constants::SessionFile, CVGameConfig::SaveSetting()));
}
// Opened as binary so that the bytes compared are the ones on disk. A file that cannot be opened
// reads as empty.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Has no SetUp of its own: each test decides when to call Launch, because several must store a
// token, a device id or a broken file first.
class NakamaSession : public ::testing::Test, public NakamaFixture {};

// Starts with nothing stored, then checks each place where the manager leaves data: requests,
// preferences, session file, server and log.
TEST_F(NakamaSession, FirstRunAuthenticatesFetchesSendsCountryAndFetchesAgain) {
    NakamaClient::NakamaManager& m = Launch();
    ASSERT_TRUE(m.IsReady());
    // The new account has no country yet, so it is sent with the PUT, and the second GET brings
    // the local copy of the account up to date.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{AUTH, GET_ACCOUNT, PUT_ACCOUNT, GET_ACCOUNT}));

    // The device id was made once and kept encrypted; the guest name derives from it.
    const std::string deviceId = Secret(Constants::DeviceIdKey);
    ASSERT_GE(deviceId.size(), 10u);
    ASSERT_LE(deviceId.size(), 128u);
    const std::string guest = Helpers::GuestName(deviceId);
    // The indexes used below follow the sequence checked above: 0 is the sign-in and 2 is the
    // account update.
    const std::vector<testsupport::FakeGameServer::Request> requests = server.Requests();
    EXPECT_EQ(requests[0].Query, "create=true&username=" + guest);
    // Compared as parsed JSON, so the order of the members does not matter here.
    EXPECT_EQ(nlohmann::json::parse(requests[2].Body), (nlohmann::json{{"username", guest}, {"location", "US"}}));
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constants::Username), guest);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constants::UserID), m.Account()->user.id);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constants::UserCountryCode), "US");
    EXPECT_EQ(server.FindAccount(m.Account()->user.id)->Location, "US");

    // Tokens and the device id live in the encrypted store only: not in preferences, not in the log.
    const std::string auth = m.Session()->AuthToken();
    EXPECT_EQ(Secret(Constants::AuthTokenKey), auth);
    EXPECT_EQ(Secret(Constants::RefreshTokenKey), m.Session()->RefreshToken());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Constants::AuthTokenKey));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Constants::DeviceIdKey));
    // Writes the preferences to disk first; the search below reads the file, not the values in
    // memory.
    engine::PlayerPrefs::Save();
    const std::string prefs = ReadFile(runtime.dataDir() / engine::PlayerPrefs::FileName());
    EXPECT_EQ(prefs.find(auth), std::string::npos);
    EXPECT_EQ(prefs.find(deviceId), std::string::npos);
    // The raw bytes are searched, whereas Secret goes through the store and gets the plain value
    // back.
    const std::string sessionFile = ReadFile(engine::SaveFileStore::PathOf(Constants::SessionFile, CVGameConfig::SaveSetting()));
    EXPECT_EQ(sessionFile.find(deviceId), std::string::npos) << "the session file is encrypted";
    // Covers every line logged during the run, whatever its level, so a new log message that
    // prints a token or the device id fails here.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(auth), std::string::npos) << line;
        EXPECT_EQ(line.find(deviceId), std::string::npos) << line;
        EXPECT_EQ(line.find(KEY), std::string::npos) << line;
    }
    EXPECT_TRUE(log.Contains("[Nakama] Device authenticated"));
    EXPECT_TRUE(log.Contains("[Nakama] Account retrieved"));
}

// Each case runs the game twice on one fixture: the first run stores a session, and the second
// shows which requests are made with it.
TEST_F(NakamaSession, LaterRunsRestoreRefreshOrAuthenticateAgain) {
    struct Case {
        const char* name;
        std::int64_t authLifetime;  // of the first run's tokens
        int failStatus;             // the second run's first request fails with it (0: none)
        int failCount;
        const char* failPath;  // only requests to it fail (empty: any)
        std::vector<std::string> expected;
    };
    // The remaining life of the stored token picks the path. 5 * 86400 seconds is five days, so
    // the token is used as it is; 3600 seconds is less than a day, so it is refreshed first. A
    // single 401 on either path leads to one new sign-in. A count of 100 outlasts the whole run,
    // which shows that the manager gives up instead of looping.
    const std::vector<Case> cases = {
        {"valid for days: the account only", 5 * 86400, 0, 0, "", {GET_ACCOUNT}},
        {"ends within a day: refresh", 3600, 0, 0, "", {REFRESH, GET_ACCOUNT}},
        {"refresh answered 401: authenticate", 3600, 401, 1, "", {REFRESH, AUTH, GET_ACCOUNT}},
        {"account answered 401: authenticate once", 5 * 86400, 401, 1, "", {GET_ACCOUNT, AUTH, GET_ACCOUNT}},
        {"every call 401: one authentication, then stop", 5 * 86400, 401, 100, "", {GET_ACCOUNT, AUTH}},
        {"account always 401 while sign-in works: one authentication", 5 * 86400, 401, 100, "/v2/account",
         {GET_ACCOUNT, AUTH, GET_ACCOUNT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server and request list, so tokens and planned failures of one
        // case cannot reach the next.
        NakamaFixture f;
        // The refresh token lasts 30 days in every case, so a refresh never fails merely because
        // that token ran out.
        f.server.SetTokenLifetimes(c.authLifetime, 30 * 86400);
        f.Launch();
        ASSERT_TRUE(f.manager->IsReady());
        // A copy, since the second Launch below brings a new session.
        const std::string firstToken = f.manager->Session()->AuthToken();
        // Marks where the second run starts; Sequence(before) leaves out the requests of the
        // first.
        const std::size_t before = f.RequestCount();
        f.server.SetNow(static_cast<std::int64_t>(std::time(nullptr)) + 5);  // new tokens differ
        // Planned only after the first run, which must succeed to leave a session behind.
        if (c.failStatus != 0)
            f.server.FailNext(c.failStatus, 16, "Auth token invalid", c.failCount, c.failPath);
        f.Launch();
        EXPECT_EQ(f.Sequence(before), c.expected);
        EXPECT_FALSE(f.manager->IsBusy()) << "nothing hangs";
        // Splits the cases that recover from the two in which the failures never stop.
        if (c.failCount < 100) {
            EXPECT_TRUE(f.manager->IsReady());
            const std::string token = f.manager->Session()->AuthToken();
            EXPECT_EQ(Secret(Constants::AuthTokenKey), token);
            EXPECT_EQ(Secret(Constants::RefreshTokenKey), f.manager->Session()->RefreshToken());
            // The token must change exactly when the second run refreshed or signed in again. In
            // the first case the run starts with GET_ACCOUNT and nothing fails, so both sides are
            // false. In the fourth it also starts with GET_ACCOUNT, but the 401 forces a sign-in,
            // so both are true.
            EXPECT_EQ(token != firstToken, c.expected.front() != GET_ACCOUNT || c.failStatus != 0);
        } else if (std::string(c.failPath).empty()) {
            // The failures hit any path, so the new sign-in is answered with 401 as well and the
            // run ends there.
            EXPECT_FALSE(f.manager->IsReady());
            EXPECT_TRUE(f.log.Contains("[Nakama] Error re-authenticating device: ", LogLevel::Error));
        } else {
            // Here the sign-in works and only the account request keeps failing. The second 401
            // must not start another sign-in, or the two requests would alternate without end.
            EXPECT_FALSE(f.manager->IsReady());
            EXPECT_TRUE(f.log.Contains("not authenticating again", LogLevel::Error));
        }
    }
}

TEST_F(NakamaSession, UnreadableStoredTokenIsDeletedAndTheDeviceSignsInAgain) {
    // Both entries are planted before Launch, which is when the stored session is read.
    StoreSecret(Constants::AuthTokenKey, "not-a-token");
    StoreSecret(Constants::RefreshTokenKey, "also-not");
    NakamaClient::NakamaManager& m = Launch();
    // The same requests as on a first run. No refresh is tried, although a refresh token was
    // stored along with the broken one.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{AUTH, GET_ACCOUNT, PUT_ACCOUNT, GET_ACCOUNT}));
    ASSERT_TRUE(m.IsReady());
    EXPECT_TRUE(log.Contains("The stored session cannot be read", LogLevel::Error));
    // The new token has taken the place of the unreadable one, so the next run does not meet it
    // again.
    EXPECT_EQ(Secret(Constants::AuthTokenKey), m.Session()->AuthToken());
}

TEST_F(NakamaSession, DamagedSessionFileIsMovedAsideNotOverwritten) {
    const std::filesystem::path file = engine::SaveFileStore::PathOf(Constants::SessionFile, CVGameConfig::SaveSetting());
    // Nothing has been saved yet, so the folder may not exist, and ofstream does not create
    // folders.
    std::filesystem::create_directories(file.parent_path());
    {
        // The inner block closes the stream, so the text is on disk before Launch opens the file.
        std::ofstream out(file, std::ios::binary);
        out << "this is not a save file";
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    NakamaClient::NakamaManager& m = Launch();
    ASSERT_TRUE(m.IsReady());
    std::filesystem::path aside = file;
    // Appends to the full file name and keeps its own extension, unlike replace_extension.
    aside += ".corrupt";
    // The old bytes must survive unchanged under the new name, so that they can still be examined
    // or recovered.
    EXPECT_EQ(ReadFile(aside), "this is not a save file");
    EXPECT_GE(Secret(Constants::DeviceIdKey).size(), 10u) << "a new session file holds the new device id";
    EXPECT_TRUE(log.Contains("the session file is damaged", LogLevel::Error));
}

TEST_F(NakamaSession, TakenGuestNameIsRetriedOnceWithoutAUsername) {
    // A device id chosen in advance makes the guest name predictable, so another account can take
    // that name before the first sign-in.
    const std::string deviceId = "device-0123456789";
    StoreSecret(Constants::DeviceIdKey, deviceId);
    testsupport::FakeGameServer::Account other;
    other.Username = Helpers::GuestName(deviceId);
    server.AddAccount(other);

    NakamaClient::NakamaManager& m = Launch();
    // The first AUTH is refused because of the name, and the second succeeds without one. The
    // steps after it are those of any first run.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{AUTH, AUTH, GET_ACCOUNT, PUT_ACCOUNT, GET_ACCOUNT}));
    const std::vector<testsupport::FakeGameServer::Request> requests = server.Requests();
    EXPECT_EQ(requests[0].Query, "create=true&username=" + other.Username);
    EXPECT_EQ(requests[1].Query, "create=true");
    ASSERT_TRUE(m.IsReady());
    EXPECT_NE(m.Account()->user.username, other.Username);
    // The stored name is the one the server assigned, not the guest name derived from the device
    // id.
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constants::Username), m.Account()->user.username);
}

TEST_F(NakamaSession, DisplayNameChangeUpdatesThenFetchesBeforeItsCallback) {
    NakamaClient::NakamaManager& m = Launch();
    ASSERT_TRUE(m.IsReady());
    const std::size_t before = RequestCount();
    int succeeded = 0, failed = 0;
    m.UpdateUserDisplayName("Ann", [&] { ++succeeded; }, [&] { ++failed; }, {}).Forget();
    // Checked before Settle has run anything, so a callback fired straight from the call would be
    // noticed.
    EXPECT_EQ(succeeded, 0) << "the callback waits for the account fetch";
    Settle();
    EXPECT_EQ(Sequence(before), (std::vector<std::string>{PUT_ACCOUNT, GET_ACCOUNT}));
    // The current username is sent along with the new display name.
    EXPECT_EQ(nlohmann::json::parse(server.Requests()[before].Body),
              (nlohmann::json{{"username", m.Account()->user.username}, {"display_name", "Ann"}}));
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(m.Account()->user.displayName, "Ann");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constants::DisplayName), "Ann");

    // The follow-up fetch fails: only the failure callback runs.
    server.FailNext(500, 13, "boom", 1);
    const std::size_t second = RequestCount();
    m.UpdateUserDisplayName("Bo", [&] { ++succeeded; }, [&] { ++failed; }, {}).Forget();
    Settle();
    // The single planned failure is used up by the PUT, the next request to arrive, so no GET
    // follows it. The success count stays at 1 from the first change, and the failure count rises
    // to 1.
    EXPECT_EQ(Sequence(second), (std::vector<std::string>{PUT_ACCOUNT}));
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 1);
}

// Each block has its own fixture, which is destroyed at the closing brace. That matters because
// only one manager can be the instance: one left over from an earlier block would make the next a
// duplicate.
TEST_F(NakamaSession, SetUpRules) {
    {
        SCOPED_TRACE("manual set-up: nothing until a caller sets it up");
        NakamaFixture f;
        NakamaClient::NakamaManager& m = f.Launch(f.Settings(true));
        EXPECT_EQ(f.RequestCount(), 0u);
        EXPECT_FALSE(m.IsInitialized());
        EXPECT_TRUE(f.log.Contains("[Nakama] Nakama need manual setup SDK"));
        // True means that this call started the set-up. It returns false while a sign-in is
        // running and again once the manager is ready, so calling it repeatedly costs no extra
        // requests.
        EXPECT_TRUE(m.TrySetupSDK());
        EXPECT_FALSE(m.TrySetupSDK()) << "a second call while signing in does nothing";
        f.Settle();
        EXPECT_TRUE(m.IsReady());
        EXPECT_FALSE(m.TrySetupSDK());
        EXPECT_EQ(f.Sequence(), (std::vector<std::string>{AUTH, GET_ACCOUNT, PUT_ACCOUNT, GET_ACCOUNT}));
    }
    {
        SCOPED_TRACE("a duplicate manager does nothing");
        NakamaFixture f;
        NakamaClient::NakamaManager& first = f.Launch();
        const std::size_t before = f.RequestCount();
        // Built while the first manager is alive, with the same settings and transport, so being
        // second is the only reason for it to do nothing.
        NakamaClient::NakamaManager second(f.Settings(), &f.http);
        EXPECT_FALSE(second.TrySetupSDK());
        f.Settle();
        EXPECT_EQ(f.RequestCount(), before);
        EXPECT_EQ(NakamaClient::NakamaManager::Instance(), &first);
        EXPECT_FALSE(second.IsReady());
    }
    {
        SCOPED_TRACE("no address, or one that is not http: never set up, calls end at the guard");
        for (const char* uri : {"", "ftp://127.0.0.1:1"}) {
            NakamaFixture f;
            NakamaClient::ConnectionConfigurations settings = f.Settings();
            settings.serverUri = uri;
            NakamaClient::NakamaManager& m = f.Launch(settings);
            EXPECT_FALSE(m.TrySetupSDK());
            EXPECT_FALSE(m.IsInitialized());
            // The call has to end with the failure pair even though the manager was never set up;
            // a caller waiting for it must not hang.
            std::optional<std::pair<int32_t, int32_t>> r =
                f.Await(m.SubmitLeaderboardScore(5, Constants::LeaderboardAllTimeID, false, {}));
            ASSERT_TRUE(r);
            EXPECT_EQ(*r, std::make_pair(-1, -1));
            EXPECT_TRUE(f.log.Contains("[Nakama] NakamaManager is not available!", LogLevel::Error));
            EXPECT_EQ(f.RequestCount(), 0u);
        }
    }
    {
        SCOPED_TRACE("a server that is down: the failed sign-in is logged and tried again on the next set-up");
        NakamaFixture f;
        NakamaClient::ConnectionConfigurations settings = f.Settings();
        // Nothing listens on this port, so the connection itself fails, unlike the cases above
        // where a server answers with an error.
        settings.serverUri = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort());
        NakamaClient::NakamaManager& m = f.Launch(settings);
        EXPECT_FALSE(m.IsInitialized());
        EXPECT_TRUE(f.log.Contains("[Nakama] Error authenticating device: ", LogLevel::Error));
        // A failed sign-in leaves the manager not initialised, which is why a new attempt is
        // allowed here while a ready manager refuses one.
        EXPECT_TRUE(m.TrySetupSDK());
        f.Settle();
        // One line from Launch and one from the second attempt.
        EXPECT_EQ(f.log.Count("[Nakama] Error authenticating device: ", LogLevel::Error), 2);
    }
}

TEST_F(NakamaSession, AccountMetadataReadsAsTextMapAndBrokenMetadataAsEmpty) {
    NakamaClient::NakamaManager& m = Launch();
    ASSERT_TRUE(m.IsReady());
    EXPECT_TRUE(m.GetUserMetadata().empty());

    int succeeded = 0, failed = 0;
    // The two updates are started one after the other without waiting. Only the first has
    // callbacks, so succeeded ends at 1 although both take effect.
    m.UpdateAvatarAndFrame(3, 4, [&] { ++succeeded; }, [&] { ++failed; }, {}).Forget();
    m.UpdateVIPStatus(1);
    Settle();
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
    // The VIP update adds to the avatar and frame values and does not replace them. All values are
    // text, even though they were passed as numbers.
    EXPECT_EQ(m.GetUserMetadata(), (std::map<std::string, std::string>{{"avatar_id", "3"}, {"frame_id", "4"}, {"is_vip", "1"}}));

    // A success callback that throws is logged; the failure callback does not run as well.
    int failedAfterThrow = 0;
    // The request itself succeeds; the exception comes out of the caller's own callback, and the
    // manager has to catch it.
    m.UpdateAccount([] { throw std::runtime_error("callback broke"); }, [&] { ++failedAfterThrow; }, {}).Forget();
    Settle();
    EXPECT_EQ(failedAfterThrow, 0);
    EXPECT_TRUE(log.Contains("[Nakama] GetAccountAsync error: callback broke", LogLevel::Error));

    const std::string id = m.Account()->user.id;
    // A copy of the server's record with only the metadata text changed. Adding it back replaces
    // the player's account, so the next fetch delivers the broken text.
    testsupport::FakeGameServer::Account account = *server.FindAccount(id);
    account.RawMetadata = "{not json";
    server.AddAccount(account);
    // Null callbacks are allowed; the failure shows up only in the log.
    m.UpdateAccount(nullptr, nullptr, {}).Forget();
    Settle();
    // The three values read earlier are gone: metadata that cannot be read counts as empty and
    // does not leave the old map in place.
    EXPECT_TRUE(m.GetUserMetadata().empty());
    EXPECT_TRUE(log.Contains("metadata is not a JSON object", LogLevel::Error));
}

TEST_F(NakamaSession, CountryDetection) {
    struct Case {
        const char* network;
        const char* language;
        const char* expected;
    };
    // A network code takes precedence over the language, so "fr" with English gives FR, and it is
    // returned in upper case. The language names are matched by a table, and the expected codes
    // pin its entries as they are.
    const std::vector<Case> cases = {
        {"", "English", "US"}, {"fr", "English", "FR"}, {"", "Hindi", "US"}, {"", "Czech", "HK"},
        {"", "Serbo-Croatian", "SP"}, {"", "Chinese (Traditional)", "CN"}, {"de", "Unknown", "DE"},
        {"\xC3\xA7z", "English", "\xC3\xA7Z"},  // only ASCII letters change case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network) + "/" + c.language);
        EXPECT_EQ(Helpers::DetectCountryCode(c.network, c.language), c.expected);
    }
    // With a stored code equal to the detected one, nothing is sent.
    NakamaClient::NakamaManager& m = Launch();
    // Counted after Launch, which has already stored and sent US.
    const std::size_t before = RequestCount();
    m.UpdateLocation({}).Forget();
    Settle();
    EXPECT_EQ(RequestCount(), before);
    EXPECT_TRUE(log.Contains("[Nakama] User country code already saved!"));
    // A device that moves to another network sends its new country.
    device.country = "no";
    m.UpdateLocation({}).Forget();
    Settle();
    // The earlier count still serves, because the call in between sent nothing.
    EXPECT_EQ(Sequence(before), (std::vector<std::string>{PUT_ACCOUNT, GET_ACCOUNT}));
    EXPECT_EQ(server.FindAccount(m.Account()->user.id)->Location, "NO");
}

TEST(NakamaHelpers, UnixTimeRoundsHalvesToEvenAndHashesAreStandard) {
    using engine::DateTime;
    const DateTime epoch = *DateTime::FromParts(1970, 1, 1);
    // Builds a time that lies the given number of ticks after the epoch, so the checks can hit an
    // exact half second.
    auto at = [&](int64_t ticks) { return DateTime::FromTicks(epoch.Ticks() + ticks); };
    const int64_t second = DateTime::TICKS_PER_SECOND;
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 again. One tick
    // past the half is no longer a tie, so 0.5 seconds plus a tick gives 1.
    EXPECT_EQ(Helpers::DateTimeToUnixTimestamp(at(second / 2), NakamaClient::DateTimeKind::Utc), 0);
    EXPECT_EQ(Helpers::DateTimeToUnixTimestamp(at(3 * second / 2), NakamaClient::DateTimeKind::Utc), 2);
    EXPECT_EQ(Helpers::DateTimeToUnixTimestamp(at(5 * second / 2), NakamaClient::DateTimeKind::Utc), 2);
    EXPECT_EQ(Helpers::DateTimeToUnixTimestamp(at(second / 2 + 1), NakamaClient::DateTimeKind::Utc), 1);

    EXPECT_EQ(Helpers::Md5HashString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Helpers::Md5HashString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Helpers::GetHashString(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // GetHash returns the 32 raw bytes, while GetHashString writes them as 64 hexadecimal digits.
    EXPECT_EQ(Helpers::GetHash("abc").size(), 32u);
    // The dash is removed before hashing, so "ab-c" is hashed as "abc". The name takes the first
    // ten digits of the MD5 value checked above.
    EXPECT_EQ(Helpers::GuestName("ab-c"), "Guest_900150983c");

    const std::string id = Helpers::NewDeviceId();
    EXPECT_EQ(id.size(), 36u);
    // Two calls must differ, because the id is what ties a device to its account.
    EXPECT_NE(id, Helpers::NewDeviceId());
}

}  // namespace

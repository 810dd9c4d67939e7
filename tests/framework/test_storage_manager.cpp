/*
 * Tests downloads from StorageManager through AmazonStorageController and HttpClient to the disk,
 * against loopback servers that can answer whole, slowly, cut or not at all. The fixture connects
 * the controller to its own client, and its Download helper pumps the runtime until a success or
 * failure callback arrives, since replies are handled while the runtime is pumped. The cases cover
 * address building, moving to the next base, checking the body, refusing names, cancelling and
 * teardown. Make has to run before a test uses the controller pointer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/AmazonStorageController.h"
#include "framework/EventDispatcher.h"
#include "framework/StorageManager.h"
#include "platform/audio/OggEncoder.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using engine::net::NetworkReachability;
using engine::net::Reachability;
using namespace std::chrono_literals;

/// A mono sine tone as Ogg Vorbis.
std::string Tone(double seconds) {
    // Tone(1.0) therefore encodes 8000 samples, which keeps the file small while still being real
    // Ogg Vorbis that passes the check on received files.
    const int rate = 8000;
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate));
    auto bytes = engine::audio::OggEncoder::EncodeMono(samples, rate, 0.1f);
    return std::string(bytes.begin(), bytes.end());
}

// Encoded once during static initialization and shared by the tests, which derive their cut
// lengths from its size.
const std::string OGG = Tone(1.0);
// A small chart that is accepted as playable: a note duration above zero and one event. The
// rejected counterpart further down has a duration of 0 and no events.
const std::string CHART = R"({"SongName":"t","DurationNote":0.5,"eventList":[{"StartTime":1,"EndTime":1.5}]})";

// A missing file reads as a marker text that equals none of the expected bodies, so a comparison
// fails instead of throwing.
std::string ReadAll(const fs::path& path) {
    return engine::files::ReadFile(path).value_or("<missing>");
}

/// What one download reported.
struct Outcome {
    // Counters rather than flags, so a callback that fires twice, or both callbacks firing, shows
    // up in the expectations.
    int success = 0;
    int failed = 0;
    std::vector<float> progress;
    bool Done() const { return success + failed > 0; }
};

class StorageManagerTest : public ::testing::Test {
protected:
    // Fixes the network state so that the result does not depend on the machine. FILE_PATH is
    // static and would otherwise carry over between tests, hence the clearing here and in
    // TearDown.
    void SetUp() override {
        engine::Log::SetConsole(false);
        Reachability::SetForTesting(NetworkReachability::ViaLocalAreaNetwork);
        StorageManager::FILE_PATH.clear();
    }
    void TearDown() override {
        StorageManager::FILE_PATH.clear();
        Reachability::SetForTesting(std::nullopt);
        engine::files::SetBeforeRenameHookForTesting(nullptr);
        engine::Log::SetConsole(true);
    }

    // Creates the manager with its bases and hands the controller the fixture's client, so that
    // tests can set time-outs and count active transfers. The controller is a component on the
    // manager's own object and is looked up after Initialize.
    StorageManager* Make(const std::vector<std::string>& urls) {
        StorageManager* manager = StorageManager::Instance();
        manager->Initialize(urls);
        controller = manager->gameObject()->GetComponent<AmazonStorageController>();
        controller->SetHttpClient(&client);
        return manager;
    }

    /// Starts a download, pumps until it reports, and returns what it reported.
    Outcome Download(const std::string& fileName, bool useBackup, bool withProgress = false) {
        // Shared with the callbacks by value, so a callback arriving after this function returned
        // would still write to a live object.
        auto outcome = std::make_shared<Outcome>();
        DownloadProgressCallback progress;
        // Left empty unless asked for. That changes behaviour, not just reporting, because a
        // pending cancel is served from progress reports.
        if (withProgress)
            progress = [outcome](float value) { outcome->progress.push_back(value); };
        StorageManager::Instance()->DownloadFile(
            fileName, false, [outcome] { ++outcome->success; }, [outcome] { ++outcome->failed; }, progress,
            useBackup);
        // The result is ignored: if the wait runs out, both counters are still 0 and the caller's
        // expectations fail.
        nettest::PumpUntil(runtime, [&] { return outcome->Done(); });
        // Nothing more may arrive afterwards.
        nettest::PumpUntil(
            runtime, [] { return false; }, 30ms);
        return *outcome;
    }

    fs::path Music() const { return engine::Paths::DataDir() / "Music"; }
    /// Analytics events of that name (with or without their "id").
    int EventCount(const std::string& name) const {
        int n = 0;
        // Matches the bare name or the name followed by " id=", so an event whose name merely
        // begins with the same words is not counted.
        for (const std::string& line : fakes.analytics.lines)
            n += line == name || line.rfind(name + " id=", 0) == 0 ? 1 : 0;
        return n;
    }
    // Returns the id of the first matching event. The 4 added to the name length skips " id=".
    std::string EventId(const std::string& name) const {
        for (const std::string& line : fakes.analytics.lines) {
            if (line.rfind(name + " id=", 0) == 0)
                return line.substr(name.size() + 4);
        }
        return "<none>";
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        // The error code overload makes a missing folder give an empty list instead of an
        // exception. Directory order is unspecified, so the lists compared here hold at most one
        // name.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(Music(), ec))
            names.push_back(entry.path().filename().string());
        return names;
    }

    testsupport::LoopbackHttpServer server;
    // Declared before the runtime, so destroyed after it: the controller has been given this
    // object's address, which must stay valid while the runtime shuts down.
    engine::net::HttpClient client;
    testsupport::HeadlessRuntime runtime;
    testsupport::LogCapture logs;
    testsupport::FakeServices fakes;
    // Null until Make has run, and dangling once the manager's object is destroyed.
    AmazonStorageController* controller = nullptr;
};

// Two address forms are expected. A Firebase base takes the whole name as one path segment, so its
// slash becomes %2F and "?alt=media" follows. A plain base keeps the slash and escapes other
// special characters, for example "a b+c&d" to "a%20b%2Bc%26d". Surrounding blanks and trailing
// slashes on the base are dropped in both.
TEST(StorageAddress, PlainAndEscapedForms) {
    struct Case {
        std::string base;
        std::string fileName;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"https://cdn.example.com/songs", "Music/song_1.ogg",
         "https://cdn.example.com/songs/Music/song_1.ogg"},
        {"https://firebasestorage.googleapis.com/v0/b/app/o", "Music/song_1.ogg",
         "https://firebasestorage.googleapis.com/v0/b/app/o/Music%2Fsong_1.ogg?alt=media"},
        {"https://cdn.example.com", "Music/a b+c&d.json", "https://cdn.example.com/Music/a%20b%2Bc%26d.json"},
        {"https://x.firebasestorage.app/o", "Music/a?b.ogg",
         "https://x.firebasestorage.app/o/Music%2Fa%3Fb.ogg?alt=media"},
        {"https://cdn.example.com/songs/", "Music/song_1.ogg", "https://cdn.example.com/songs/Music/song_1.ogg"},
        {" https://firebasestorage.googleapis.com/o// ", "Music/s.ogg",
         "https://firebasestorage.googleapis.com/o/Music%2Fs.ogg?alt=media"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmazonStorageController::BuildAddress(c.base, c.fileName), c.expected);
}

// Blanks are trimmed from both ends and all trailing slashes removed, while slashes inside the
// address stay. An empty base stays empty rather than becoming "/".
TEST(StorageAddress, BasesAreNormalizedOneWay) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://cdn.example.com/songs", "https://cdn.example.com/songs"},
        {"https://cdn.example.com/songs/", "https://cdn.example.com/songs"},
        {"https://cdn.example.com///", "https://cdn.example.com"},
        {"  https://cdn.example.com/a/ \n", "https://cdn.example.com/a"},
        {"", ""},
    };
    for (const auto& [base, expected] : cases)
        EXPECT_EQ(StorageManager::NormalizeBaseUrl(base), expected) << base;
}

TEST(StorageNames, SafeStems) {
    for (const char* good : {"song_1", "Ode-to-Joy.v2", "A", "x.json"})
        EXPECT_TRUE(StorageManager::IsSafeFileStem(good)) << good;
    // Covers leading dots, a double dot anywhere, separators of both kinds, blanks, percent
    // escapes, control characters and bytes outside ASCII.
    for (const char* bad : {"", ".", "..", ".hidden", "a..b", "a/b", "a\\b", "a b", "caf\xc3\xa9", "a%2Fb",
                            "a\nb", "semi;colon"})
        EXPECT_FALSE(StorageManager::IsSafeFileStem(bad)) << bad;
    // One character above the limit, with otherwise allowed letters, so length alone causes the
    // refusal.
    EXPECT_FALSE(StorageManager::IsSafeFileStem(std::string(StorageManager::MAX_FILE_NAME_LENGTH + 1, 'a')));
}

TEST_F(StorageManagerTest, TheBodyStreamsIntoATemporaryInAFreshMusicFolderAndMovesInPlaceWhenWhole) {
    // Sending 1024 bytes at a time with a pause gives several progress reports while the file is
    // still incomplete.
    server.ServeDrip("/songs/Music/ode.ogg", OGG, 1024, 10ms);
    Make({server.BaseUrl() + "/songs/"});
    // Confirms that the download itself has to create the folder.
    ASSERT_FALSE(fs::exists(Music()));

    // What the Music folder holds while bytes arrive.
    std::vector<std::vector<std::string>> seen;
    auto outcome = std::make_shared<Outcome>();
    // Calls DownloadFile directly instead of the helper, because the progress callback must also
    // list the folder at each report.
    StorageManager::Instance()->DownloadFile(
        "Music/ode.ogg", false, [outcome] { ++outcome->success; }, [outcome] { ++outcome->failed; },
        [&, outcome](float value) {
            outcome->progress.push_back(value);
            seen.push_back(FolderEntries());
        },
        true);
    ASSERT_TRUE(nettest::PumpUntil(runtime, [&] { return outcome->Done(); }));

    EXPECT_EQ(outcome->success, 1);
    EXPECT_EQ(outcome->failed, 0);
    EXPECT_TRUE(ReadAll(Music() / "ode.ogg") == OGG);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"ode.ogg"});
    EXPECT_EQ(server.Requests().at(0).Target, "/songs/Music/ode.ogg") << "no \"//\" after a base ending in \"/\"";
    // With fewer than two snapshots the loop below would say little about the time before
    // completion.
    ASSERT_GE(seen.size(), 2u);
    for (const auto& entries : seen) {
        ASSERT_EQ(entries.size(), 1u);
        // Holds for the last snapshot too, which belongs to the report of 1.0: full progress is
        // announced while the file still has its temporary name, and the move follows.
        EXPECT_EQ(entries[0].rfind("ode.ogg.tmp.", 0), 0u) << entries[0];
    }
    EXPECT_FLOAT_EQ(outcome->progress.back(), 1.0f);
    for (float p : outcome->progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
}

// The server is given the unescaped path but records the request target as sent, so the escaped
// form can be checked exactly.
TEST_F(StorageManagerTest, FirebaseBaseGetsTheEscapedPathAndTheNextBaseTheUnescapedOne) {
    // First base: firebase form, really served, so the exact target is visible.
    server.ServeFile("/v0/b/firebasestorage.app/o/Music/a.json", CHART);
    Make({server.BaseUrl() + "/v0/b/firebasestorage.app/o"});
    EXPECT_EQ(Download("Music/a.json", false).success, 1);
    EXPECT_EQ(server.Requests().back().Target, "/v0/b/firebasestorage.app/o/Music%2Fa.json?alt=media");

    // A firebase base that fails with a transport error, then a plain one.
    server.ServeHangUp("/firebasestorage/o/Music/b.ogg");
    server.ServeFile("/plain/Music/b.ogg", OGG);
    // Replaces the list of bases on the existing controller, so the client set by Make stays in
    // use.
    StorageManager::Instance()->SetupURLBackup(
        {server.BaseUrl() + "/firebasestorage/o", server.BaseUrl() + "/plain"});
    Outcome outcome = Download("Music/b.ogg", true);
    EXPECT_EQ(outcome.success, 1);
    auto requests = server.Requests();
    // One request from the first download and two from the second. The indices counted from the
    // end rely on this.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[requests.size() - 2].Target, "/firebasestorage/o/Music%2Fb.ogg?alt=media");
    EXPECT_EQ(requests.back().Target, "/plain/Music/b.ogg");
    // The backup events carry the base that was moved to, not the file name.
    EXPECT_EQ(EventId("download_file_backup_url_start"), server.BaseUrl() + "/plain");
    EXPECT_EQ(EventId("download_file_backup_url_success"), server.BaseUrl() + "/plain");
    EXPECT_TRUE(ReadAll(Music() / "b.ogg") == OGG);
}

// A base that cannot be reached, breaks off or stalls is replaced by the next one. An HTTP error
// status or the overall time-out ends the download at once, even though a working backup is
// listed.
TEST_F(StorageManagerTest, OnlyTransportErrorsAndConnectTimeoutsMoveToTheNextBase) {
    nettest::StuckListener stuck;
    engine::net::HttpClient::Defaults defaults;
    // The three limits are kept apart: stall 150 ms, connect 300 ms and overall 400 ms. Each case
    // must hit its own limit first, so changing one value means checking it against the others.
    defaults.ConnectTimeoutMs = 300;
    defaults.TimeoutMs = 400;
    client.SetDefaults(defaults);

    testsupport::LoopbackHttpServer backup;
    backup.ServeFile("/Music/song.ogg", OGG);
    server.ServeHangUp("/hang/Music/song.ogg");
    server.ServeDropped("/cut/Music/song.ogg", OGG, 10);
    server.ServeUnsized("/unsized/Music/song.ogg", OGG, OGG.size() / 2);
    server.ServeStall("/stall/Music/song.ogg", OGG);
    server.ServeStatus("/404/Music/song.ogg", 404);
    server.ServeStatus("/500/Music/song.ogg", 500);
    // Steady bytes, so that the overall limit ends it and not the stall limit.
    server.ServeDrip("/slow/Music/song.ogg", std::string(64 * 1024, 'x'), 64, 20ms);

    struct Case {
        const char* name;
        std::string firstBase;
        // True when the backup is expected to be asked and to deliver the file.
        bool movesOn;
    };
    std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()), true},
        {"hung up", server.BaseUrl() + "/hang", true},
        {"dropped mid-body", server.BaseUrl() + "/cut", true},
        {"cut without an announced length", server.BaseUrl() + "/unsized", true},
        {"stalled after the head", server.BaseUrl() + "/stall", true},
        {"404", server.BaseUrl() + "/404", false},
        {"500", server.BaseUrl() + "/500", false},
        {"overall time-out", server.BaseUrl() + "/slow", false},
    };
    // The connect time-out needs a listener that leaves connections hanging. Where that cannot be
    // set up, the case is left out.
    if (stuck.Ready())
        cases.push_back({"connect time-out", "http://127.0.0.1:" + std::to_string(stuck.Port()), true});
    // An empty list still creates the controller, which the next line needs. Each case then sets
    // its own bases.
    Make({});
    controller->SetStallTimeoutMs(150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file delivered by the previous case, which would otherwise satisfy the
        // existence check.
        fs::remove_all(Music());
        // The backup server is shared by all cases, so the check uses the difference in its
        // request count.
        int before = backup.RequestCount("/Music/song.ogg");
        StorageManager::Instance()->SetupURLBackup({c.firstBase, backup.BaseUrl()});
        Outcome outcome = Download("Music/song.ogg", true);
        EXPECT_EQ(outcome.success, c.movesOn ? 1 : 0);
        EXPECT_EQ(outcome.failed, c.movesOn ? 0 : 1);
        EXPECT_EQ(backup.RequestCount("/Music/song.ogg") - before, c.movesOn ? 1 : 0);
        EXPECT_EQ(fs::exists(Music() / "song.ogg"), c.movesOn);
        EXPECT_EQ(FolderEntries().size(), c.movesOn ? 1u : 0u) << "no temporary is left behind";
    }
}

// All three bases hang up, which is an error that moves on, so the whole list is walked before the
// single failure report.
TEST_F(StorageManagerTest, EveryBaseIsTriedOnceInOrderAndFailureIsReportedOnce) {
    for (const char* base : {"/a", "/b", "/c"})
        server.ServeHangUp(std::string(base) + "/Music/x.ogg");
    Make({server.BaseUrl() + "/a", server.BaseUrl() + "/b", server.BaseUrl() + "/c"});
    Outcome outcome = Download("Music/x.ogg", true);
    EXPECT_EQ(outcome.success, 0);
    EXPECT_EQ(outcome.failed, 1);
    // Copied before the second download below adds its own request to the server's list.
    std::vector<std::string> paths;
    for (const auto& r : server.Requests())
        paths.push_back(r.Path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/a/Music/x.ogg", "/b/Music/x.ogg", "/c/Music/x.ogg"}));

    // Without the backup allowed (charts), the second base is never asked.
    Outcome chart = Download("Music/x.ogg", false);
    EXPECT_EQ(chart.failed, 1);
    // One request from each of the two downloads, while the second base keeps the count of 1 from
    // the first.
    EXPECT_EQ(server.RequestCount("/a/Music/x.ogg"), 2);
    EXPECT_EQ(server.RequestCount("/b/Music/x.ogg"), 1);
}

TEST_F(StorageManagerTest, WrongShapedOrCutRepliesAreDiscardedAndTheOldFileKept) {
    server.ServeFile("/Music/html.ogg", "<html>captive portal</html>");
    server.ServeFile("/Music/broken.json", "{\"notes\": [1, 2");
    // Valid JSON, but with a note duration of 0 and no events, so it gets past parsing and fails
    // as a chart.
    server.ServeFile("/Music/unplayable.json", R"({"DurationNote":0,"eventList":[]})");
    server.ServeFile("/Music/empty.ogg", "");
    server.ServeDropped("/Music/cut.ogg", OGG, 500);
    // Without an announced length, a missing end cannot be seen from the byte count. These two
    // replies have to be refused all the same.
    server.ServeUnsized("/Music/unsized.ogg", OGG, OGG.size() - 100);
    server.ServeUnsized("/Music/unsized.json", CHART, CHART.size() - 10);
    Make({server.BaseUrl()});
    fs::create_directories(Music());
    // The temporary stream closes at the end of the statement, so the good copy is fully written
    // before the downloads start.
    std::ofstream(Music() / "html.ogg") << OGG;  // a good copy from an earlier download

    for (const char* name : {"Music/html.ogg", "Music/broken.json", "Music/unplayable.json", "Music/empty.ogg",
                             "Music/cut.ogg", "Music/unsized.ogg", "Music/unsized.json"}) {
        SCOPED_TRACE(name);
        // No backup is allowed, so each name stands for one reply and one failure.
        Outcome outcome = Download(name, false);
        EXPECT_EQ(outcome.success, 0);
        EXPECT_EQ(outcome.failed, 1);
    }
    EXPECT_TRUE(ReadAll(Music() / "html.ogg") == OGG);
    // The earlier copy alone remains: refused bodies neither replace it nor leave temporaries
    // behind.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"html.ogg"});
    EXPECT_TRUE(logs.Contains("not a whole Ogg Vorbis file", engine::LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("not a playable chart", engine::LogLevel::Warning));
}

TEST_F(StorageManagerTest, AFailedSaveIsReportedAsAFailure) {
    server.ServeFile("/Music/song.ogg", OGG);
    Make({server.BaseUrl()});
    fs::create_directories(engine::Paths::DataDir());
    // A regular file named Music stops the folder from being created. The server's reply is good,
    // so the failure can come only from saving.
    std::ofstream(Music()) << "a file where the folder should be";

    Outcome outcome = Download("Music/song.ogg", true);
    EXPECT_EQ(outcome.success, 0);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(EventCount("download_file_failed"), 1);
    EXPECT_TRUE(logs.Contains("SaveFile failed", engine::LogLevel::Error));
}

// Names must be refused before anything is sent or written. The server does hold a valid file, so
// an empty request list shows that the refusal was local.
TEST_F(StorageManagerTest, HostileNamesAreRejectedBeforeAnyRequest) {
    server.ServeFile("/Music/ok.ogg", OGG);
    Make({server.BaseUrl()});
    fs::create_directories(Music());
    fs::path outside = runtime.dataDir() / "outside";
    fs::create_directories(outside);
    // The link points to a file that does not exist yet, so a write that followed it would create
    // victim.ogg outside the data folder. The name itself looks valid, so this case depends on
    // looking at the disk.
    fs::create_symlink(outside / "victim.ogg", Music() / "link.ogg");

    for (const char* name :
         {"../evil.ogg", "Music/../evil.ogg", "Music/..", "Music/a/b.ogg", "/etc/passwd", "Music//x.ogg",
          "Music/.hidden.ogg", "Music/a b.ogg", "Music/a%2F..%2Fx.ogg", "Music/x.exe", "Music/", "Music/.ogg",
          "Other/x.ogg", "Music/a\\b.ogg", "Music/caf\xc3\xa9.ogg", "", "Music/link.ogg"}) {
        SCOPED_TRACE(name);
        Outcome outcome = Download(name, true);
        EXPECT_EQ(outcome.failed, 1);
        EXPECT_EQ(outcome.success, 0);
    }
    EXPECT_TRUE(server.Requests().empty());
    // One warning for each of the 17 names above; adding a name means raising this number. It is
    // checked before the last download below, whose failure is not part of the count.
    EXPECT_EQ(logs.Count("rejected file name", engine::LogLevel::Warning), 17);
    EXPECT_FALSE(fs::exists(outside / "victim.ogg"));

    // The Music folder itself leading out of the data folder is refused too.
    fs::remove_all(Music());
    // Here the file name is acceptable and the folder is the link, so checking the name alone
    // would let the file land in the outside folder.
    fs::create_directory_symlink(outside, Music());
    EXPECT_EQ(Download("Music/ok.ogg", true).failed, 1);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(fs::exists(outside / "ok.ogg"));
}

TEST_F(StorageManagerTest, CancelAbortsTheNextReportingDownloadAndPostsTheEvent) {
    // Begins with the Ogg page marker. The 65540 bytes go out in 33 pieces of up to 2048, about
    // half a second in all, so the cancel from the first progress report lands in mid-transfer.
    std::string big = std::string("OggS") + std::string(64 * 1024, '\x02');
    server.ServeDrip("/Music/long.ogg", big, 2048, 15ms);
    Make({server.BaseUrl()});
    std::vector<std::string> order;
    EventDispatcher::Instance()->RegisterListener(CVEventID::DownloadSongFailed,
                                                  [&](const EventParam&) { order.push_back("event13"); });

    // Later reports must not ask again: the flag is expected to be clear at the end, and a second
    // request could set it anew.
    bool cancelled = false;
    StorageManager::Instance()->DownloadFile(
        "Music/long.ogg", false, [&] { order.push_back("success"); }, [&] { order.push_back("failed"); },
        [&](float) {
            if (!cancelled) {
                cancelled = true;
                StorageManager::Instance()->CancelDownloadFile();
            }
        },
        true);
    ASSERT_TRUE(nettest::PumpUntil(runtime, [&] { return order.size() >= 2; }));
    // Keeps pumping after the two expected entries so that a late success or a repeated failure
    // would show up in the list.
    nettest::PumpUntil(
        runtime, [] { return false; }, 50ms);
    // Listeners hear of the cancel before the caller's failure callback runs.
    EXPECT_EQ(order, (std::vector<std::string>{"event13", "failed"}));
    EXPECT_EQ(EventId("download_file_cancel"), "Music/long.ogg");
    EXPECT_FALSE(fs::exists(Music() / "long.ogg"));
    // Serving the cancel also clears the request; otherwise it could hit the next download.
    EXPECT_FALSE(controller->IsCancelRequested());
    EXPECT_EQ(client.ActiveCount(), 0u);

    // A cancel asked with nothing reporting is cleared by the next download.
    server.ServeFile("/Music/short.ogg", OGG);
    StorageManager::Instance()->CancelDownloadFile();
    EXPECT_TRUE(controller->IsCancelRequested());
    Outcome next = Download("Music/short.ogg", true, true);
    EXPECT_EQ(next.success, 1);
    // Still the two entries from before, so the stale cancel neither posted the event again nor
    // called the old callbacks.
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(StorageManagerTest, ACancelAskedDuringADownloadWinsEvenWithoutAProgressReport) {
    server.ServeFile("/Music/quick.ogg", OGG);
    Make({server.BaseUrl()});
    std::vector<std::string> order;
    EventDispatcher::Instance()->RegisterListener(CVEventID::DownloadSongFailed,
                                                  [&](const EventParam&) { order.push_back("event13"); });
    // No progress callback: nothing serves the cancel before the reply is complete.
    StorageManager::Instance()->DownloadFile(
        "Music/quick.ogg", false, [&] { order.push_back("success"); }, [&] { order.push_back("failed"); }, {},
        true);
    // Has to follow DownloadFile, since starting a download clears an older request. Nothing has
    // been pumped yet, so the cancel is pending before the reply is handled, and the complete file
    // must be dropped.
    StorageManager::Instance()->CancelDownloadFile();
    ASSERT_TRUE(nettest::PumpUntil(runtime, [&] { return order.size() >= 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"event13", "failed"}));
    EXPECT_FALSE(fs::exists(Music() / "quick.ogg"));
    EXPECT_FALSE(controller->IsCancelRequested());
}

TEST_F(StorageManagerTest, NoNetworkOrNoBaseFailsAtOnceWithoutARequest) {
    server.ServeFile("/Music/song.ogg", OGG);
    // Counts across the three situations, so the expected value rises by one each time. Each check
    // directly follows the call without pumping, which means the failure callback runs inside
    // DownloadFile.
    int failed = 0;
    // Before any base list: no controller.
    StorageManager::Instance()->DownloadFile(
        "Music/song.ogg", false, {}, [&] { ++failed; }, {}, true);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(logs.Contains("before any storage base", engine::LogLevel::Error));

    Make({server.BaseUrl()});
    // Set after Make, so that the controller exists and the missing network is the sole reason for
    // the failure.
    Reachability::SetForTesting(NetworkReachability::NotReachable);
    StorageManager::Instance()->DownloadFile(
        "Music/song.ogg", false, {}, [&] { ++failed; }, {}, true);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(EventCount("download_file_no_network"), 1);

    // An empty base list.
    Reachability::SetForTesting(NetworkReachability::ViaLocalAreaNetwork);
    // The controller remains but has no base left to ask.
    StorageManager::Instance()->SetupURLBackup({});
    StorageManager::Instance()->DownloadFile(
        "Music/song.ogg", false, {}, [&] { ++failed; }, {}, true);
    EXPECT_EQ(failed, 3);
    nettest::PumpUntil(
        runtime, [] { return false; }, 30ms);
    // Checked after some pumping, so a request started late by any of the three calls would be
    // seen as well.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(StorageManagerTest, DestroyedManagerStopsItsDownloadsSilently) {
    // The reply is held back for a second, so the transfer is still open when the object is
    // destroyed after about 30 ms.
    server.ServeSlow("/Music/song.ogg", OGG, 1000ms);
    StorageManager* manager = Make({server.BaseUrl()});
    int calls = 0;
    manager->DownloadFile(
        "Music/song.ogg", false, [&] { ++calls; }, [&] { ++calls; }, {}, true);
    nettest::PumpUntil(
        runtime, [] { return false; }, 30ms);
    EXPECT_EQ(controller->InFlightCount(), 1u);
    // Destroys the controller along with the manager, so from here on the test looks only at the
    // client and the folder.
    engine::DestroyImmediate(manager->gameObject());
    nettest::PumpUntil(runtime, [&] { return client.ActiveCount() == 0; });
    EXPECT_EQ(client.ActiveCount(), 0u);
    // Both callbacks raise the same counter, so zero means that neither success nor failure was
    // reported to a caller that may be gone too.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(FolderEntries().empty()) << "the temporary goes with the download";
}

}  // namespace

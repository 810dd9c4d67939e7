/*
 * Exercises song loading and previews in the sound manager with real file storage, real audio
 * decoding and a local HTTP server. Each load looks for saved or built-in files first and
 * downloads what is missing. It reports its progress as bus events, which the fixture records in
 * order, so most tests compare an exact event list. Downloads finish in real time while their
 * results arrive through stepped frames, so tests pump the runtime until a condition holds.
 * Generated tones and charts of differing lengths show which file was actually loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/AmazonStorageController.h"
#include "framework/CVEventID.h"
#include "framework/CVGameConfig.h"
#include "framework/EventDispatcher.h"
#include "framework/ISongCatalogue.h"
#include "framework/SoundManager.h"
#include "framework/StorageManager.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/OggEncoder.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/storage/SaveFileStore.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using engine::net::NetworkReachability;
using engine::net::Reachability;
using namespace std::chrono_literals;

// The short names carry the events' numeric values, so an expected sequence reads as a list of
// numbers: 14 is the start, 17 the audio, 15 everything ready, 16 the failed load.
constexpr int E13 = static_cast<int>(CVEventID::DownloadSongFailed);
constexpr int E14 = static_cast<int>(CVEventID::LoadSongDownloadStart);
constexpr int E15 = static_cast<int>(CVEventID::LoadSongSuccess);
constexpr int E16 = static_cast<int>(CVEventID::LoadSongFailed);
constexpr int E17 = static_cast<int>(CVEventID::LoadSongMP3Success);
using Events = std::vector<int>;

/// A mono sine tone as Ogg Vorbis.
std::string Tone(double seconds, int rate = 8000) {
    // The sample count fixes the length exactly: 1.5 seconds at 8000 samples per second is 12000
    // samples, and the tests later expect that length back from the loader.
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate));
    auto bytes = engine::audio::OggEncoder::EncodeMono(samples, rate, 0.1f);
    return std::string(bytes.begin(), bytes.end());
}

std::string Chart(float duration = 0.5f) {
    // A different duration gives a different text, so comparing the whole string tells which chart
    // was loaded. The default becomes "0.500000" in the JSON.
    return R"({"SongName":"t","DurationNote":)" + std::to_string(duration) +
           R"(,"eventList":[{"StartTime":1,"EndTime":1.5}]})";
}

SongDataModel Song(int id, std::string stem, bool local = false) {
    SongDataModel song;
    song.ID = id;
    song.SongNameDownload = std::move(stem);
    song.IsLocal = local;
    return song;
}

/// The first `bytes` of `text`.
std::string Head(const std::string& text, std::size_t bytes) {
    return text.substr(0, bytes);
}

/// The length in seconds a decoder reads from `ogg`; negative when it does not open. A file
/// cut after its headers still opens, with the length of what is left.
double OpenedSeconds(const std::string& ogg) {
    engine::audio::OggDecoder decoder;
    if (!decoder.Open(reinterpret_cast<const std::uint8_t*>(ogg.data()), ogg.size()))
        return -1.0;
    // Frames over sample rate gives seconds, so 12000 frames at 8000 Hz read as 1.5. The division
    // is done in double to keep the fraction.
    return static_cast<double>(decoder.TotalFrames()) / decoder.SampleRate();
}

/// A catalogue of built-in songs that records the ids asked for.
struct FakeCatalogue : ISongCatalogue {
    const SongDataModel* FindSong(int songID) const override {
        // Records every request in order, so a test can see both which songs were asked for and
        // how often.
        asked.push_back(songID);
        found = Song(songID, "ode_to_joy", true);
        // Points at the one member that the next call overwrites, so the result is good only until
        // then.
        return &found;
    }
    int DailySongToPreview() const override { return daily; }

    // Zero stands for no daily song, in which case the preview falls back to the last one played.
    int daily = 0;
    // Mutable because the interface's methods are const, yet the fake has to note what was asked
    // and hold the song it returns.
    mutable std::vector<int> asked;
    mutable SongDataModel found;
};

/// The song load against the real storage facade and a loopback storage server.
class SoundLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // Fixes the reported network state, so the tests do not depend on the machine's real
        // connection.
        Reachability::SetForTesting(NetworkReachability::ViaLocalAreaNetwork);
        // The path is static and outlives a test, so it is cleared here and again in TearDown to
        // keep one test's folder out of the next.
        StorageManager::FILE_PATH.clear();
        StorageManager* storage = StorageManager::Instance();
        storage->Initialize({server.BaseUrl()});
        controller = storage->gameObject()->GetComponent<AmazonStorageController>();
        // Replaces the client after the storage has been initialised, so that requests go through
        // the fixture's own one.
        controller->SetHttpClient(&client);
        sound = SoundManager::Instance();
        for (CVEventID id :
             {CVEventID::DownloadSongFailed, CVEventID::LoadSongDownloadStart, CVEventID::LoadSongSuccess,
              CVEventID::LoadSongFailed, CVEventID::LoadSongMP3Success}) {
            // The id is captured by value because the loop variable is gone by the time an event
            // arrives. One shared list keeps the order across all five ids.
            tokens.push_back(EventDispatcher::Instance()->RegisterListener(
                id, [this, id](const EventParam&) { events.push_back(static_cast<int>(id)); }));
        }
    }
    void TearDown() override {
        StorageManager::FILE_PATH.clear();
        // Passing no value lifts the override, so later tests see the real network state again.
        Reachability::SetForTesting(std::nullopt);
        engine::Log::SetConsole(true);
    }

    fs::path Music() const { return engine::Paths::DataDir() / "Music"; }
    void Save(const std::string& name, const std::string& bytes) const {
        // A failed ASSERT returns from this helper alone; the calling test goes on and fails on
        // its own checks as well.
        ASSERT_TRUE(engine::files::WriteFileAtomic(Music() / name, bytes));
    }
    // Makes both halves of a song available under the paths the loader requests: the same stem
    // with the audio and the chart extension.
    void Serve(const std::string& stem, const std::string& ogg, const std::string& chart) {
        server.ServeFile("/Music/" + stem + ".ogg", ogg);
        server.ServeFile("/Music/" + stem + ".json", chart);
    }
    /// Steps frames until `done()` or two seconds have passed.
    template <class F>
    bool PumpUntil(F&& done, std::chrono::milliseconds limit = 3000ms) {
        // The limit is wall-clock time and not a frame count, because the server answers in real
        // time while frames run as fast as the loop does.
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            // Checked before stepping, so a condition that already holds costs no frame.
            if (done())
                return true;
            runtime.Step();
            std::this_thread::sleep_for(1ms);
        }
        // One last look, so a condition met by the final step still counts as success.
        return done();
    }
    /// Steps until the load ends (15 or 16), then a little more so late events would show.
    void Settle() {
        PumpUntil([&] { return Has(E15) || Has(E16); });
        // A predicate that is never true turns the pump into a plain wait of 60 ms, during which
        // an extra event would be recorded and break the expected list.
        PumpUntil([] { return false; }, 60ms);
    }
    bool Has(int id) const { return std::find(events.begin(), events.end(), id) != events.end(); }
    int Requests() const { return static_cast<int>(server.Requests().size()); }

    // Members are destroyed in reverse order, so the runtime goes before the client and the
    // server. That order matters because the controller was handed the client's address.
    testsupport::LoopbackHttpServer server;
    engine::net::HttpClient client;
    testsupport::HeadlessRuntime runtime;
    testsupport::LogCapture logs;
    SoundManager* sound = nullptr;
    AmazonStorageController* controller = nullptr;
    Events events;
    // Holds the five registrations made in SetUp, one for each recorded event.
    std::vector<ListenerToken> tokens;
};

TEST_F(SoundLoadTest, ABuiltInSongPostsAudioThenBothReadyDuringTheCallInEitherPipeline) {
    struct Case {
        const char* name;
        // A pointer to a member function lets one loop run the same checks through both load
        // pipelines.
        void (SoundManager::*load)(const SongDataModel&, DownloadProgressCallback);
    };
    const Case cases[] = {{"play", &SoundManager::LoadSongMode}, {"plain", &SoundManager::LoadSong}};
    int id = 900;
    for (const Case& c : cases) {
        events.clear();
        // Cleared for each case, so text left by the first pipeline cannot satisfy the check for
        // the second.
        sound->SongDataString.clear();
        (sound->*c.load)(Song(++id, "ode_to_joy", true), {});
        // Compared without stepping a frame, which proves that both events are posted inside the
        // call. There is no start event, because nothing is downloaded.
        EXPECT_EQ(events, (Events{E17, E15})) << c.name;
        EXPECT_EQ(sound->CurrentSongLoaded(), id) << c.name;
        EXPECT_NE(sound->SongDataString.find("Ode to Joy"), std::string::npos) << c.name;
        EXPECT_NEAR(sound->SoundLength, 60.3f, 0.01f) << c.name;
        EXPECT_FALSE(sound->IsPlayingSong()) << c.name << ": songs load paused";
    }
    EXPECT_EQ(Requests(), 0);
}

TEST_F(SoundLoadTest, ASavedSongLoadsFromTheDataFolderWithAPlainOrASaveFileChart) {
    struct Case {
        const char* name;
        bool saveFileForm;
    };
    for (const Case c : {Case{"plain chart", false}, Case{"save-file chart", true}}) {
        events.clear();
        const std::string stem = c.saveFileForm ? "sealed" : "plain";
        Save(stem + ".ogg", Tone(1.5));
        // The two charts differ in duration, so the second case cannot pass on text left over from
        // the first.
        const std::string chart = Chart(c.saveFileForm ? 0.25f : 0.75f);
        if (c.saveFileForm) {
            engine::SaveSettings settings = CVGameConfig::SaveSetting();
            // Points the save store at the music folder, so the chart lands where the loader looks
            // for it.
            settings.directory = Music();
            ASSERT_TRUE(engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, chart, stem + ".json", settings));
            // Guards the test's own setup: the stored bytes must not begin like the plain chart,
            // or this case would merely repeat the plain one.
            ASSERT_NE(engine::files::ReadFile(Music() / (stem + ".json")).value_or("").substr(0, 4), "{\"So");
        } else {
            Save(stem + ".json", chart);
        }
        sound->LoadSongMode(Song(c.saveFileForm ? 2 : 1, stem), {});
        EXPECT_EQ(events, (Events{E17, E15})) << c.name;
        EXPECT_EQ(sound->SongDataString, chart) << c.name;
        EXPECT_NEAR(sound->SoundLength, 1.5f, 0.01f) << c.name;
    }
    EXPECT_EQ(Requests(), 0);
}

TEST_F(SoundLoadTest, ADownloadedSongPostsStartAudioThenReadyWhicheverFileArrivesFirst) {
    struct Case {
        const char* name;
        bool audioSlow;
    };
    const std::string ogg = Tone(2.0);
    int id = 10;
    for (const Case c : {Case{"chart first", true}, Case{"audio first", false}}) {
        events.clear();
        const std::string stem = c.audioSlow ? "late_audio" : "late_chart";
        if (c.audioSlow) {
            // The delay of 150 ms decides which file arrives last; the other case puts it on the
            // chart instead.
            server.ServeSlow("/Music/" + stem + ".ogg", ogg, 150ms);
            server.ServeFile("/Music/" + stem + ".json", Chart());
        } else {
            server.ServeFile("/Music/" + stem + ".ogg", ogg);
            server.ServeSlow("/Music/" + stem + ".json", Chart(), 150ms);
        }
        const SongDataModel song = Song(++id, stem);
        sound->LoadSongMode(song, {});
        // The start is the one event posted during the call. The others need the runtime to be
        // stepped.
        EXPECT_EQ(events, (Events{E14})) << c.name;
        EXPECT_TRUE(sound->IsDownloadSong(id)) << c.name;
        // -1 means no song is loaded. In the second case the song of the first was loaded before,
        // so this also shows that starting a load clears the old id.
        EXPECT_EQ(sound->CurrentSongLoaded(), -1) << c.name;
        Settle();
        // The order is the same in both cases: the audio event comes before the ready event even
        // when the chart arrives first.
        EXPECT_EQ(events, (Events{E14, E17, E15})) << c.name;
        EXPECT_FALSE(sound->IsDownloadSong(id)) << c.name;
        EXPECT_EQ(sound->CurrentSongLoaded(), id) << c.name;
        EXPECT_EQ(sound->SongDataString, Chart()) << c.name;
        EXPECT_NEAR(sound->SoundLength, 2.0f, 0.01f) << c.name;
        // The saved file must match the served bytes exactly, because the second load below plays
        // from it without a request.
        EXPECT_EQ(engine::files::ReadFile(Music() / (stem + ".ogg")).value_or(""), ogg) << c.name;

        // Played again, the song comes from the saved files.
        const int before = Requests();
        events.clear();
        sound->LoadSongMode(song, {});
        EXPECT_EQ(events, (Events{E17, E15})) << c.name;
        EXPECT_EQ(Requests(), before) << c.name;
    }
}

TEST_F(SoundLoadTest, OfflineTheLoadFailsAtOnceWithoutARequest) {
    Reachability::SetForTesting(NetworkReachability::NotReachable);
    // The song is available on the server, so the failure can come only from the network being
    // reported as unreachable.
    Serve("remote", Tone(1.0), Chart());
    sound->LoadSongMode(Song(5, "remote"), {});
    // The failure is posted during the call, and no start event precedes it because no download
    // begins.
    EXPECT_EQ(events, (Events{E16}));
    EXPECT_FALSE(sound->IsDownloadSong(5));
    PumpUntil([] { return false; }, 60ms);
    EXPECT_EQ(events, (Events{E16})) << "one failure per load";
    EXPECT_EQ(Requests(), 0);
}

TEST_F(SoundLoadTest, ACancelMidDownloadFailsTheLoadAndSavesNothing) {
    // Only the audio downloads: a cancel is taken by whichever download reports first.
    Save("big.json", Chart());
    // Sending 256 bytes every 20 ms stretches the transfer, which leaves time to cancel while the
    // file is partly received.
    server.ServeDrip("/Music/big.ogg", Tone(3.0), 256, 20ms);
    sound->LoadSongMode(Song(6, "big"), {});
    // Waits for the first progress, so that the cancel hits a running transfer and not one still
    // being set up.
    ASSERT_TRUE(PumpUntil([&] { return sound->CurrentDownloadProcess > 0.0f; }));
    StorageManager::Instance()->CancelDownloadFile();
    Settle();
    // A cancel posts the download failure first and the load failure after it.
    EXPECT_EQ(events, (Events{E14, E13, E16}));
    // The aborted request reports back from the pump a little later on a busy machine.
    EXPECT_TRUE(PumpUntil([&] { return !sound->IsDownloadSong(6); })) << "the download list keeps song 6";
    EXPECT_EQ(events, (Events{E14, E13, E16})) << "the abort posts nothing more";
    EXPECT_FALSE(fs::exists(Music() / "big.ogg"));
    // The chart was saved beforehand, so it is never requested and the audio is the sole download
    // that can take the cancel.
    EXPECT_EQ(server.RequestCount("/Music/big.json"), 0);
    EXPECT_EQ(sound->CurrentSongLoaded(), -1);
}

TEST_F(SoundLoadTest, AnAudioFileThatCannotBeMovedInPlaceFailsTheLoad) {
    Serve("unsaved", Tone(1.0), Chart());
    // A folder where the file should go: the finished download cannot be moved there.
    fs::create_directories(Music() / "unsaved.ogg" / "in_the_way");
    sound->LoadSongMode(Song(7, "unsaved"), {});
    Settle();
    // The transfer itself succeeded, so neither the audio event nor the download failure appears:
    // the load fails at the saving step.
    EXPECT_EQ(events, (Events{E14, E16}));
    EXPECT_TRUE(fs::is_directory(Music() / "unsaved.ogg"));
    EXPECT_EQ(server.RequestCount("/Music/unsaved.ogg"), 1) << "no second download";
    EXPECT_TRUE(logs.Contains("SaveFile failed", engine::LogLevel::Error));
}

TEST_F(SoundLoadTest, ADownloadThatDoesNotPlayIsDiscardedAndFailsTheLoad) {
    struct Case {
        const char* name;
        std::string ogg;
        std::string chart;
        const char* discarded;
    };
    const Case cases[] = {
        {"audio that does not decode", std::string("OggS") + std::string(4000, '\x07'), Chart(),
         "bad_audio.ogg"},
        {"chart the parser rejects", Tone(1.0), R"({"DurationNote":0,"eventList":[]})", "bad_chart.json"},
    };
    int id = 20;
    for (const Case& c : cases) {
        events.clear();
        // Takes the stem from the file expected to disappear, so "bad_audio.ogg" serves the song
        // "bad_audio" and the two cannot drift apart.
        const std::string stem = fs::path(c.discarded).stem().string();
        server.ServeFile("/Music/" + stem + ".ogg", c.ogg);
        // The short delay favours the audio arriving first, so the chart is still pending when the
        // audio is examined.
        server.ServeSlow("/Music/" + stem + ".json", c.chart, 50ms);
        sound->LoadSongMode(Song(++id, stem), {});
        Settle();
        // Only the last event is compared, because the bad-chart case may announce its good audio
        // before the chart is refused.
        EXPECT_EQ(events.back(), E16) << c.name;
        EXPECT_EQ(std::count(events.begin(), events.end(), E16), 1) << c.name;
        EXPECT_FALSE(Has(E15)) << c.name;
        // Removing the unusable file matters for later loads: a kept one would be picked up again
        // from the music folder.
        EXPECT_FALSE(fs::exists(Music() / c.discarded)) << c.name;
    }
    EXPECT_TRUE(logs.Contains("not a whole Ogg Vorbis file", engine::LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("not a playable chart", engine::LogLevel::Warning));
}

TEST_F(SoundLoadTest, AnAudioDownloadCutWithoutALengthIsNeitherPlayedNorKept) {
    // The server closes the connection early and never said how long the body was; what
    // arrived opens and plays its first part.
    const std::string ogg = Tone(20.0);
    const std::string half = Head(ogg, ogg.size() / 2);
    // These two checks prove the premise: the half file opens and has a plausible but short
    // length. Merely opening the audio is therefore not enough to detect the cut.
    ASSERT_GT(OpenedSeconds(half), 1.0);
    ASSERT_LT(OpenedSeconds(half), 19.0);
    // Sends half of the bytes without announcing a length, so the transfer looks complete to the
    // client and the missing end has to be found in the file itself.
    server.ServeUnsized("/Music/cut.ogg", ogg, half.size());
    server.ServeFile("/Music/cut.json", Chart());
    sound->LoadSongMode(Song(25, "cut"), {});
    Settle();
    EXPECT_EQ(events, (Events{E14, E16}));
    EXPECT_FALSE(fs::exists(Music() / "cut.ogg"));

    // Once the server sends it whole, the next load downloads it again and plays all of it.
    server.ServeFile("/Music/cut.ogg", ogg);
    events.clear();
    sound->LoadSongMode(Song(25, "cut"), {});
    Settle();
    EXPECT_EQ(events, (Events{E14, E17, E15}));
    EXPECT_NEAR(sound->SoundLength, 20.0f, 0.01f);
    // One request fetched the cut file and one the whole file. A single request would mean that
    // the cut file had been reused.
    EXPECT_EQ(server.RequestCount("/Music/cut.ogg"), 2);
}

TEST_F(SoundLoadTest, ASavedFileThatIsNotWholeIsRemovedAndDownloadedAgain) {
    const std::string ogg = Tone(20.0);
    ASSERT_GT(OpenedSeconds(Head(ogg, ogg.size() / 2)), 1.0) << "the cut file should open";
    struct Case {
        const char* name;
        std::string savedOgg;
        std::string savedChart;
        const char* downloaded;
    };
    const Case cases[] = {
        {"audio cut short by an earlier download", Head(ogg, ogg.size() / 2), Chart(), ".ogg"},
        {"audio that is not audio", "<html>portal</html>", Chart(), ".ogg"},
        {"chart that is not json", ogg, "this is not json", ".json"},
        {"chart the parser rejects", ogg, R"({"DurationNote":0,"eventList":[]})", ".json"},
    };
    int id = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Each case gets its own stem, so files and request counts from one case cannot affect
        // another.
        const std::string stem = "resaved_" + std::to_string(++id);
        Save(stem + ".ogg", c.savedOgg);
        Save(stem + ".json", c.savedChart);
        Serve(stem, ogg, Chart());
        sound->LoadSongMode(Song(id, stem), {});
        Settle();
        // Looks for the ready event instead of an exact list, since what matters here is that the
        // load recovers and does not fail.
        EXPECT_TRUE(Has(E15));
        EXPECT_FALSE(Has(E16));
        EXPECT_NEAR(sound->SoundLength, 20.0f, 0.01f);
        EXPECT_EQ(sound->SongDataString, Chart());
        // The extension names the file that was damaged. Only that one is requested again, and the
        // good one beside it is used from disk.
        const bool audio = std::string(c.downloaded) == ".ogg";
        EXPECT_EQ(server.RequestCount("/Music/" + stem + ".ogg"), audio ? 1 : 0);
        EXPECT_EQ(server.RequestCount("/Music/" + stem + ".json"), audio ? 0 : 1);
        EXPECT_TRUE(engine::files::ReadFile(Music() / (stem + ".ogg")) == ogg);
        EXPECT_TRUE(engine::files::ReadFile(Music() / (stem + ".json")) == Chart());
    }

    // With the server failing too, the bad file is still gone and the load fails once.
    events.clear();
    Save("lost.ogg", Head(ogg, ogg.size() / 2));
    Save("lost.json", Chart());
    // The server refuses the replacement, so the load cannot recover. The damaged file must be
    // gone all the same, or it would be tried again next time.
    server.ServeStatus("/Music/lost.ogg", 404);
    sound->LoadSongMode(Song(39, "lost"), {});
    Settle();
    EXPECT_EQ(events, (Events{E14, E16}));
    EXPECT_FALSE(fs::exists(Music() / "lost.ogg"));
}

TEST_F(SoundLoadTest, AStalledAudioDownloadMovesToTheNextBaseAndFailsOnceNoneIsLeft) {
    testsupport::LoopbackHttpServer backup;
    const std::string ogg = Tone(1.0);
    // A short timeout keeps the test quick: two stalled bases cost about 300 ms, well inside the
    // time Settle allows.
    controller->SetStallTimeoutMs(150);
    struct Case {
        const char* name;
        bool backupStalls;
        Events expected;
    };
    int id = 100;
    for (const Case& c : {Case{"the next base answers", false, Events{E14, E17, E15}},
                          Case{"every base stalls", true, Events{E14, E16}}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        const std::string stem = "stalled_" + std::to_string(++id);
        // The first base uses a path prefix on the fixture's server, so its requests stay apart
        // from those to the second base.
        server.ServeStall("/main/Music/" + stem + ".ogg", ogg);
        server.ServeFile("/main/Music/" + stem + ".json", Chart());
        if (c.backupStalls)
            backup.ServeStall("/Music/" + stem + ".ogg", ogg, 100);
        else
            backup.ServeFile("/Music/" + stem + ".ogg", ogg);
        // The order of the list is the order of use: the stalling base comes first and the backup
        // is asked after it.
        StorageManager::Instance()->SetupURLBackup({server.BaseUrl() + "/main", backup.BaseUrl()});
        sound->LoadSongMode(Song(id, stem), {});
        Settle();
        EXPECT_EQ(events, c.expected);
        // Exactly one request in both cases: the backup is reached once, and a stall there ends
        // the load instead of starting another round.
        EXPECT_EQ(backup.RequestCount("/Music/" + stem + ".ogg"), 1);
        EXPECT_FALSE(sound->IsDownloadSong(id));
    }
}

TEST_F(SoundLoadTest, ANameThatCouldLeaveTheMusicFolderFailsTheLoadWithALogLine) {
    Save("victim.ogg", Tone(1.0));
    // The stems cover parent folders, separators of both kinds, an empty name and a leading dot.
    // Each is tried as a built-in and as a remote song, since both turn the stem into a file name.
    for (const char* stem : {"../victim", "a/b", "..", "", ".hidden", "x\\y"}) {
        for (bool local : {true, false}) {
            events.clear();
            sound->LoadSongMode(Song(40, stem, local), {});
            // The name is refused during the call and before a download starts, so there is no
            // start event, and no request is counted below.
            EXPECT_EQ(events, (Events{E16})) << stem << (local ? " built-in" : "");
        }
    }
    EXPECT_TRUE(logs.Contains("file name that is not allowed", engine::LogLevel::Warning));
    EXPECT_EQ(Requests(), 0);
}

TEST_F(SoundLoadTest, AskingForASongTwiceDuringItsDownloadMakesOneDownload) {
    server.ServeSlow("/Music/twice.ogg", Tone(1.0), 120ms);
    server.ServeSlow("/Music/twice.json", Chart(), 60ms);
    sound->LoadSongMode(Song(50, "twice"), {});
    // The repeated call finds the song already downloading, so it adds neither a second start
    // event nor further requests.
    sound->LoadSongMode(Song(50, "twice"), {});
    Settle();
    EXPECT_EQ(events, (Events{E14, E17, E15}));
    EXPECT_EQ(server.RequestCount("/Music/twice.ogg"), 1);
    EXPECT_EQ(server.RequestCount("/Music/twice.json"), 1);
}

TEST_F(SoundLoadTest, ACompletionThatArrivesAfterANewerLoadIsIgnored) {
    // Both files are held back for 100 ms, so the built-in song below is loaded before either of
    // them arrives.
    server.ServeSlow("/Music/stale.ogg", Tone(1.0), 100ms);
    server.ServeSlow("/Music/stale.json", Chart(0.3f), 100ms);
    sound->LoadSongMode(Song(60, "stale"), {});
    sound->LoadSongMode(Song(61, "ode_to_joy", true), {});
    // The start event belongs to the older load and the other two to the newer one, which
    // completes during its call.
    ASSERT_EQ(events, (Events{E14, E17, E15}));
    const std::string chart = sound->SongDataString;
    PumpUntil([&] { return !sound->IsDownloadSong(60); });
    // Keeps pumping after the downloads have ended, so a late completion of the older load would
    // have time to show.
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(events, (Events{E14, E17, E15})) << "nothing from the older load";
    EXPECT_EQ(sound->SongDataString, chart);
    // The newer song must stay current. The older download is not wasted, though: its file is
    // saved and can serve a later load.
    EXPECT_EQ(sound->CurrentSongLoaded(), 61);
    EXPECT_TRUE(logs.Contains("a newer one started; ignored"));
    EXPECT_TRUE(fs::exists(Music() / "stale.ogg")) << "the file is still kept for later";
}

TEST_F(SoundLoadTest, AFailedDownloadPostsOneFailureAndNoLateSuccess) {
    server.ServeStatus("/Music/gone.json", 404);
    // The audio arrives well after the chart's failure, which is the moment when a success event
    // could wrongly slip out.
    server.ServeSlow("/Music/gone.ogg", Tone(1.0), 100ms);
    sound->LoadSongMode(Song(70, "gone"), {});
    // Waits for the song to leave the download list and not just for the failure, because the slow
    // audio is still on its way when that is posted.
    PumpUntil([&] { return !sound->IsDownloadSong(70); });
    PumpUntil([] { return false; }, 60ms);
    EXPECT_EQ(events, (Events{E14, E16}));
}

TEST_F(SoundLoadTest, SoundLengthIsTheAudioLengthInSeconds) {
    Save("long.ogg", Tone(95.5));
    Save("long.json", Chart());
    sound->LoadSongMode(Song(80, "long"), {});
    ASSERT_EQ(events, (Events{E17, E15}));
    // 95.5 seconds is 764000 samples at 8000 Hz, and dividing back gives 95.5 exactly, so the
    // fraction must not be rounded away.
    EXPECT_FLOAT_EQ(sound->SoundLength, 95.5f);
}

/// Previews: the cells' restart and the game manager's stop.
TEST_F(SoundLoadTest, APreviewPlaysWhenLoadedAndRestartsOrStopsWhenAskedAgain) {
    const SongDataModel song = Song(90, "ode_to_joy", true);
    sound->LoadSongListeningPawlette(song, {}, false);
    EXPECT_EQ(events, (Events{E17})) << "a preview loads no chart";
    EXPECT_TRUE(sound->IsListeningSong(90));
    EXPECT_TRUE(sound->IsPlayingSong(90));
    // Sixty steps carry playback past 0.9 seconds, so the restart checked next is visible as a
    // jump back to the start.
    runtime.Step(60);
    EXPECT_GT(sound->GetCurrentSongTime(), 0.9f);
    // In this variant, asking again for the song being previewed restarts it whether or not it is
    // forced.
    for (bool force : {false, true}) {
        sound->LoadSongListeningPawlette(song, {}, force);
        EXPECT_TRUE(sound->IsPlayingSong(90)) << force;
        EXPECT_LT(sound->GetCurrentSongTime(), 0.01f) << force;
        // Moves the position off zero again, so the next restart has something to reset.
        runtime.Step(30);
    }
    sound->LoadSongListening(song, {}, true);
    EXPECT_LT(sound->GetCurrentSongTime(), 0.01f);
    EXPECT_TRUE(sound->IsPlayingSong());
    // Here the flag decides: a forced call restarts the running preview, while an unforced one for
    // the same song stops it.
    sound->LoadSongListening(song, {}, false);
    EXPECT_FALSE(sound->IsPlayingSong()) << "not forced: stopped";
    // Stopping the playback above is one thing; this call also ends the listening state itself.
    sound->StopSongListening();
    EXPECT_FALSE(sound->IsListening());
}

TEST_F(SoundLoadTest, ListenLastSongPreviewsTheDailySongElseTheLastPlayedOneOnce) {
    FakeCatalogue catalogue;
    // Declared after the catalogue, so the registration ends before the object it refers to is
    // destroyed.
    services::ScopedService<ISongCatalogue> installed(catalogue);
    const std::vector<int>& asked = catalogue.asked;
    // The stored id of the last song is the fallback used while the catalogue names no daily song.
    engine::PlayerPrefs::SetInt("last_song_id", 33);
    sound->ListenLastSong(false);
    sound->ListenLastSong(false);
    EXPECT_EQ(asked, (std::vector<int>{33})) << "the same song is not started twice";
    EXPECT_TRUE(sound->IsPlayingSong(33));
    // Passing true asks for song 33 again although it is already playing, which accounts for the
    // second 33 in the list below.
    sound->ListenLastSong(true);
    catalogue.daily = 44;
    sound->ListenLastSong(false);
    // The daily song 44 takes precedence over the stored 33, and it is started without force
    // because it differs from the one playing.
    EXPECT_EQ(asked, (std::vector<int>{33, 33, 44}));
    EXPECT_EQ(sound->LastSongListeningID(), 44);
}

}  // namespace

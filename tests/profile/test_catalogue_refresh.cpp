/*
 * Runs GameManager's catalogue refresh against a loopback HTTP server and checks which song list
 * ends up in use, what is saved and what is logged. RefreshStart sets up one start: built-in
 * documents on disk, the network state, the storage base address and then the manager. A test
 * gives the server its replies first, because InitializePiano is what sets the requests going,
 * then runs frames until the refresh ends and compares song IDs, request counts and saved texts.
 * The assets folder, the reachability and the rename hook are overrides that outlive a single
 * object, so the destructor puts them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/CVGameConfig.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "profile/GameManager.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using engine::net::NetworkReachability;
using engine::net::Reachability;
using profiletest::SavedText;

// The server sees request paths with a leading slash; the SAVED_ names below are the same file
// names without it, as the save files use them.
constexpr const char* VERSION_PATH = "/GameConfigVersion.json";
constexpr const char* LIST_PATH = "/ListSongServers.json";
constexpr std::string_view SAVED_VERSION = "GameConfigVersion.json";
constexpr std::string_view SAVED_LIST = "ListSongServers.json";

// VersionDocument(2, 1) gives {"Version": 2, "VersionSongServes": 1}: a newer configuration that
// still announces list version 1. The saved text is later compared with this exact string, spaces
// included.
std::string VersionDocument(int version, int listVersion) {
    return R"({"Version": )" + std::to_string(version) + R"(, "VersionSongServes": )" +
           std::to_string(listVersion) + "}";
}

/// A list of the given version and minimum app version, holding one song.
std::string ListDocument(int version, int minVersion, int songID) {
    // The song ID is what tells the lists apart later: the built-in list holds song 1 and
    // ListDocument(2, 1, 7) from the server holds song 7.
    return R"({"Version": )" + std::to_string(version) + R"(, "MinVersionSupport": )" +
           std::to_string(minVersion) + R"(, "ListSong": [{"ID": )" + std::to_string(songID) +
           R"(, "Name": "song"}]})";
}

/// One start of the game against a loopback storage server: built-in version 1 announcing
/// list version 1, a built-in list of version 1 holding song 1, the server as the only
/// storage base, the app at catalogue version 1 and the network up.
class RefreshStart {
public:
    // The earlier assets folder is read in the initialiser, before the body points Paths at the
    // temporary one; read afterwards, it would be the temporary folder that the destructor
    // restored.
    RefreshStart() : m_previousAssets(engine::Paths::AssetsDir()) {
        engine::Paths::SetAssetsDir(m_assets.path());
        WriteAsset("GameConfigVersion", VersionDocument(1, 1));
        WriteAsset("ListSongServers", ListDocument(1, 0, 1));
        Reachability::SetForTesting(NetworkReachability::ViaLocalAreaNetwork);
        CVGameConfig::Instance()->URLStorages = {Server.BaseUrl()};
        // A list's MinVersionSupport is held against this value: the tests expect a list asking
        // for 1 to be taken and one asking for 2 to be refused.
        CVGameConfig::Instance()->APKVersionConfig = 1;
        // This has to follow the first use of CVGameConfig::Instance() above, or the information
        // lines that some cases look for would be switched off again.
        engine::Log::SetEnabled(true);  // the configuration switches information lines off
        Manager = GameManager::Instance();
    }
    // The body runs before the members are destroyed, so Paths is back on the earlier folder
    // before m_assets goes. The hook is cleared here as well because a failed ASSERT leaves a test
    // before its own clean-up.
    ~RefreshStart() {
        Reachability::SetForTesting(std::nullopt);
        engine::files::SetBeforeRenameHookForTesting(nullptr);
        engine::Paths::SetAssetsDir(m_previousAssets);
    }
    // Takes the name without its extension; ".json" is added here.
    void WriteAsset(std::string_view name, std::string_view text) {
        engine::files::WriteFileAtomic(m_assets.path() / (std::string(name) + ".json"), text);
    }
    /// The catalogue start, then frames until the refresh has ended.
    bool StartAndWait() {
        // True means that no refresh is running any more, which also holds for a start that never
        // began one. Tests that care about the difference check the request counts too.
        Manager->InitializePiano();
        return nettest::PumpUntil(Runtime, [this] { return !Manager->IsRefreshingCatalogue(); });
    }
    // An empty catalogue gives -1, an ID that no list here uses, so a lost list shows up as a
    // failed comparison instead of a read from an empty vector.
    int FirstSongID() const {
        return Manager->ListSong.ListSong.empty() ? -1 : Manager->ListSong.ListSong.front().ID;
    }

    // Members are destroyed in reverse order, so Runtime is gone before the Server that its
    // requests go to.
    testsupport::LoopbackHttpServer Server;
    testsupport::HeadlessRuntime Runtime;
    testsupport::FakeServices Fakes;
    testsupport::LogCapture Log;
    // Borrowed from GameManager::Instance(); the fixture does not delete it.
    GameManager* Manager = nullptr;

private:
    testsupport::TempDir m_assets;
    fs::path m_previousAssets;
};

// Each row is one refresh in a fresh fixture. The version reply is weighed first, the list is
// requested only if that reply calls for it, and the version is saved only once the list is. A
// failure at any step leaves song 1 in use and the version unsaved, so the next start begins again
// from version 1.
TEST(CatalogueRefresh, TheServerVersionDecidesAndTheVersionIsSavedOnlyAfterItsList) {
    struct Case {
        const char* name;
        // Runs on the finished fixture, before the start, so it can still change replies, save
        // files and hooks.
        std::function<void(RefreshStart&)> setup;
        bool listRequested;
        // First song ID after the refresh: 1 for the built-in list, 7 for the server's.
        int songInUse;
        bool listSaved;
        bool versionSaved;
        const char* logLine;  // expected line (warning or above unless `infoLine`), or null
        bool infoLine;
    };
    const std::vector<Case> cases = {
        {"server version not newer",
         [](RefreshStart& s) { s.Server.ServeFile(VERSION_PATH, VersionDocument(1, 5)); }, false, 1, false,
         false, "the catalogue is current", true},
        {"newer version and newer list",
         [](RefreshStart& s) {
             // Version 2 is newer than the built-in 1, and the announced list 2 is newer than the
             // list 1 in use, so both documents are fetched. The list asks for app version 1,
             // which the fixture's value of 1 just meets.
             s.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
             s.Server.ServeFile(LIST_PATH, ListDocument(2, 1, 7));
         },
         true, 7, true, true, nullptr, false},
        {"newer version announcing the list in use",
         [](RefreshStart& s) { s.Server.ServeFile(VERSION_PATH, VersionDocument(2, 1)); }, false, 1, false,
         false, "announces no list newer", true},
        {"minimum app version too high",
         [](RefreshStart& s) {
             // The list is downloaded but asks for app version 2 while the app is at 1, so it is
             // dropped: song 1 stays and neither document is saved.
             s.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
             s.Server.ServeFile(LIST_PATH, ListDocument(2, 2, 7));
         },
         true, 1, false, false, "needs catalogue version 2", true},
        {"list download fails",
         [](RefreshStart& s) {
             s.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
             s.Server.ServeStatus(LIST_PATH, 500);
         },
         true, 1, false, false, "could not be fetched", false},
        {"list save fails",
         [](RefreshStart& s) {
             s.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
             s.Server.ServeFile(LIST_PATH, ListDocument(2, 1, 7));
             // Deleting the temporary file just before the rename leaves nothing to move into
             // place, so the save fails. Song 1 is still expected, which shows that a list comes
             // into use only after it has been saved.
             engine::files::SetBeforeRenameHookForTesting([](const fs::path& temp) { fs::remove(temp); });
         },
         true, 1, false, false, "could not be saved", false},
        {"an unreadable saved list is replaced",
         [](RefreshStart& s) {
             s.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
             s.Server.ServeFile(LIST_PATH, ListDocument(2, 1, 7));
             // Planted before the start, so the manager first meets a file that is not in the save
             // format, falls back, and then has the downloaded list written over it.
             profiletest::WriteRawSaveFile(SAVED_LIST, "not a save file");
         },
         true, 7, true, true, "could not be read and was replaced", false},
        {"version request fails", [](RefreshStart& s) { s.Server.ServeStatus(VERSION_PATH, 404); }, false, 1,
         false, false, "could not be fetched", false},
        {"version reply of the wrong shape",
         [](RefreshStart& s) {
             // The list is served although it must not be asked for, so the missing request can
             // only come from the version reply being refused.
             s.Server.ServeFile(VERSION_PATH, "<html>maintenance</html>");
             s.Server.ServeFile(LIST_PATH, ListDocument(2, 1, 7));
         },
         false, 1, false, false, "is not a catalogue version document", false},
        {"version reply with a text version",
         [](RefreshStart& s) {
             // Version is the JSON string "2" here, not a number. It is not converted, so the
             // whole reply is refused although the other field is a proper number.
             s.Server.ServeFile(VERSION_PATH, R"({"Version": "2", "VersionSongServes": 2})");
             s.Server.ServeFile(LIST_PATH, ListDocument(2, 1, 7));
         },
         false, 1, false, false, "is not a catalogue version document", false},
        {"list reply that is not JSON",
         [](RefreshStart& s) {
             s.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
             // The array and the object are never closed, so the text does not parse at all.
             s.Server.ServeFile(LIST_PATH, R"({"Version": 2, "ListSong": [)");
         },
         true, 1, false, false, "is not a catalogue", false},
        {"list reply without songs",
         [](RefreshStart& s) {
             s.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
             // This parses, and its version is new enough, but ListSong is a string instead of an
             // array, which is reported with a message of its own.
             s.Server.ServeFile(LIST_PATH, R"({"Version": 2, "ListSong": "none"})");
         },
         true, 1, false, false, "holds no songs", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshStart start;
        c.setup(start);
        ASSERT_TRUE(start.StartAndWait());
        // Cleared as soon as the refresh has ended, so the failure touches only the saves made
        // during it.
        engine::files::SetBeforeRenameHookForTesting(nullptr);

        EXPECT_EQ(start.Server.RequestCount(VERSION_PATH), 1) << "one GET, no retry";
        EXPECT_EQ(start.Server.RequestCount(LIST_PATH), c.listRequested ? 1 : 0);
        EXPECT_EQ(start.FirstSongID(), c.songInUse);
        const std::optional<std::string> savedList = SavedText(SAVED_LIST);
        EXPECT_EQ(savedList.has_value(), c.listSaved);
        const std::optional<std::string> savedVersion = SavedText(SAVED_VERSION);
        // An ASSERT, because the block below dereferences savedVersion.
        ASSERT_EQ(savedVersion.has_value(), c.versionSaved);
        // The saved list is read through its optional here too, so a row that sets versionSaved
        // must also set listSaved.
        if (c.versionSaved) {
            EXPECT_EQ(*savedVersion, VersionDocument(2, 2)) << "the reply text, unchanged";
            EXPECT_EQ(*savedList, ListDocument(2, 1, 7));
        }
        if (c.logLine != nullptr) {
            EXPECT_TRUE(start.Log.Contains(c.logLine,
                                           c.infoLine ? engine::LogLevel::Info : engine::LogLevel::Warning));
        }

        // The next start reads what this one saved.
        start.Manager->LoadGameDataVersion();
        start.Manager->LoadListSongServers();
        // Song 7 can come back only from the saved list, as the built-in one holds song 1. This
        // proves that the saved pair is readable as well as present.
        EXPECT_EQ(start.FirstSongID(), c.versionSaved ? 7 : 1);
    }
}

// Each of three conditions stops the refresh before its first request. The server holds a complete
// newer catalogue every time, so silence is the manager's decision and not a lack of something to
// fetch.
TEST(CatalogueRefresh, NothingIsRequestedOfflineWithoutABaseOrWithoutAVersionInUse) {
    struct Case {
        const char* name;
        std::function<void(RefreshStart&)> setup;
        const char* logLine;
    };
    // Each setup takes away one thing that the fixture arranged. The last one writes through the
    // save format, so the file itself opens but the JSON inside it breaks off.
    const std::vector<Case> cases = {
        {"offline", [](RefreshStart&) { Reachability::SetForTesting(NetworkReachability::NotReachable); },
         "offline"},
        {"no storage base", [](RefreshStart&) { CVGameConfig::Instance()->URLStorages.clear(); },
         "no storage base address"},
        {"saved version unreadable",
         [](RefreshStart&) { profiletest::WriteSaved(SAVED_VERSION, "{\"Version\": "); },
         "no catalogue version in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshStart start;
        start.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
        start.Server.ServeFile(LIST_PATH, ListDocument(2, 1, 7));
        c.setup(start);
        start.Manager->InitializePiano();
        // Checked before any frame has run: the refresh must be turned down within the call
        // itself.
        EXPECT_FALSE(start.Manager->IsRefreshingCatalogue());
        // The condition is never met, so frames run for the full 100 ms and a late request would
        // have time to arrive. The result carries no information and is ignored.
        nettest::PumpUntil(
            start.Runtime, [] { return false; }, std::chrono::milliseconds(100));
        EXPECT_TRUE(start.Server.Requests().empty());
        // The start still loads the built-in list; only the refresh is left out.
        EXPECT_EQ(start.FirstSongID(), 1);
        EXPECT_TRUE(start.Log.Contains(c.logLine));
    }
}

// An unusable saved version costs one refresh, not all later ones. Both kinds of damage are tried:
// bytes that are not a save file, and a proper save file whose text does not parse.
TEST(CatalogueRefresh, AnUnusableSavedVersionHoldsBackTheRefreshOfOneStartOnly) {
    for (const bool rawFile : {false, true}) {
        SCOPED_TRACE(rawFile ? "not a save file" : "unparsable text");
        RefreshStart start;
        start.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
        start.Server.ServeFile(LIST_PATH, ListDocument(2, 1, 7));
        if (rawFile)
            profiletest::WriteRawSaveFile(SAVED_VERSION, "not a save file");
        else
            profiletest::WriteSaved(SAVED_VERSION, "{\"Version\": ");
        // Succeeds at once, since no refresh is running; the empty request list below is the real
        // check.
        ASSERT_TRUE(start.StartAndWait());
        EXPECT_TRUE(start.Server.Requests().empty());

        // Calling InitializePiano again on the same manager plays the part of the next start. The
        // server counts over both starts, so a count of 1 belongs entirely to this one.
        ASSERT_TRUE(start.StartAndWait()) << "the next start";
        EXPECT_EQ(start.Server.RequestCount(VERSION_PATH), 1);
        EXPECT_EQ(start.FirstSongID(), 7);
        // The optional equals the text only if it holds a value, so this also checks that the file
        // exists and can be read again.
        EXPECT_EQ(SavedText(SAVED_VERSION), VersionDocument(2, 2));
    }
}

TEST(CatalogueRefresh, ASecondCallWhileTheRefreshRunsSendsNothing) {
    RefreshStart start;
    // The delay of 100 ms keeps the first refresh waiting for its version reply while the second
    // call is made; with an instant reply the overlap would not be certain.
    start.Server.ServeSlow(VERSION_PATH, VersionDocument(2, 2), std::chrono::milliseconds(100));
    start.Server.ServeFile(LIST_PATH, ListDocument(2, 1, 7));
    start.Manager->InitializePiano();
    start.Manager->DownloadGameDataVersion();
    ASSERT_TRUE(nettest::PumpUntil(start.Runtime, [&] { return !start.Manager->IsRefreshingCatalogue(); }));
    EXPECT_EQ(start.Server.RequestCount(VERSION_PATH), 1);
    EXPECT_EQ(start.Server.RequestCount(LIST_PATH), 1);
    EXPECT_EQ(start.FirstSongID(), 7);
}

TEST(CatalogueRefresh, TheListIsFetchedUnderTheLocatedNameAndSavedUnderIt) {
    RefreshStart start;
    // Three IDs tell the sources apart: 1 is the plain built-in list, 2 the built-in list for VN
    // and 8 the server's list for VN.
    start.WriteAsset("ListSongServers_VN", ListDocument(1, 0, 2));
    start.Fakes.device.country = "VN";
    start.Server.ServeFile(VERSION_PATH, VersionDocument(2, 2));
    start.Server.ServeFile("/ListSongServers_VN.json", ListDocument(2, 1, 8));
    RemoteConfigDataModel config;
    // LocalizeSupport is JSON text held in a string field, so it is parsed separately from the
    // record around it.
    config.LocalizeSupport = R"({"ListCountry": ["VN"], "ListRegion": []})";
    // Comes before the start, so that the supported countries are known when the list name is
    // chosen.
    start.Manager->UpdateNewRemoteconfig(config, false);
    ASSERT_TRUE(start.StartAndWait());
    EXPECT_EQ(start.FirstSongID(), 8);
    EXPECT_TRUE(SavedText("ListSongServers_VN.json"));
    // The plain name must stay unused, or a later start could find a list meant for one country
    // under the name shared by all.
    EXPECT_FALSE(SavedText(SAVED_LIST));
}

}  // namespace

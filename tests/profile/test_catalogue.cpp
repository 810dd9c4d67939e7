/*
 * Checks which song catalogue the game manager loads and under which name, and that the fast
 * catalogue reader agrees with the general record mapping. The fixture points the built-in
 * resources at a scratch folder whose lists hold one song each, so the id of the first song tells
 * which list was loaded. A test applies a remote configuration, loads the version document and
 * then the list. The game manager and the game configuration are shared instances, so cases reset
 * the state they depend on. The last two tests run without the fixture and read the catalogue from
 * the regular assets folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/CVGameConfig.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Resources.h"
#include "profile/GameManager.h"
#include "profile/ListSongServersReader.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

namespace fs = std::filesystem;
using profiletest::WriteSaved;

/// A list document holding one song, so a test can tell the lists apart by the song id.
std::string ListWithSong(int songID) {
    return R"({"Version": 1, "MinVersionSupport": 0, "ListSong": [{"ID": )" + std::to_string(songID) +
           R"(, "Name": "song"}]})";
}

// The smallest version document: the number is what decides between the saved and the built-in
// catalogue.
std::string VersionDocument(int version) {
    return R"({"Version": )" + std::to_string(version) + "}";
}

/// A game manager whose built-in resources come from a scratch folder holding a global list
/// (song 1), located lists for VN (song 2), asia (song 3) and index 2 (song 4), and a
/// built-in version document written per test.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousAssets = engine::Paths::AssetsDir();
        // The assets folder is a global setting, so the old one is remembered first. It is
        // switched before the game manager is fetched, so that built-in files are looked up in the
        // scratch folder.
        engine::Paths::SetAssetsDir(assets.path());
        WriteAsset("ListSongServers", ListWithSong(1));
        WriteAsset("ListSongServers_VN", ListWithSong(2));
        WriteAsset("ListSongServers_asia", ListWithSong(3));
        WriteAsset("ListSongServers_2", ListWithSong(4));
        gm = GameManager::Instance();
    }
    void TearDown() override {
        // Without this, later tests that read the shipped catalogue would look in the scratch
        // folder.
        engine::Paths::SetAssetsDir(m_previousAssets);
    }
    void WriteAsset(std::string_view name, std::string_view text) {
        // Resources are asked for without an extension, but stored as .json files.
        engine::files::WriteFileAtomic(assets.path() / (std::string(name) + ".json"), text);
    }
    /// Remote configuration with the given catalogue selection; VN has its own list and
    /// the region asia holds TH and VN.
    void ApplyRemote(int songIndex, bool useCountry = true, bool useRegion = true) {
        RemoteConfigDataModel config;
        config.SongIndex = songIndex;
        config.SongUseCountry = useCountry;
        config.SongUseRegion = useRegion;
        // VN is listed both as a country and inside asia, so a test can tell whether the country
        // or the region decided the name.
        config.LocalizeSupport =
            R"({"ListCountry": ["VN"], "ListRegion": [{"ID": "asia", "ListCountry": ["TH", "VN"]}]})";
        gm->UpdateNewRemoteconfig(config, false);
    }
    /// The analytics lines of the location log.
    std::vector<std::string> LocationEvents() const {
        std::vector<std::string> found;
        for (const std::string& line : fakes.analytics.lines) {
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test.
            if (line.rfind("user_location_detected", 0) == 0)
                found.push_back(line);
        }
        return found;
    }
    // An empty list gives -1, an id none of the lists here uses, so a failed load cannot pass for
    // a song.
    int FirstSongID() const { return gm->ListSong.ListSong.empty() ? -1 : gm->ListSong.ListSong.front().ID; }

    testsupport::HeadlessRuntime runtime;
    testsupport::FakeServices fakes;
    testsupport::TempDir assets;
    testsupport::LogCapture log;
    GameManager* gm = nullptr;

private:
    fs::path m_previousAssets;
};

TEST_F(CatalogueTest, TheListIsTheSavedCopyOnlyWhileTheSavedVersionIsNewer) {
    // An empty saved version or saved list means that file is not written. An empty expected
    // version means the manager must end up with none. A null warning leaves the log unchecked for
    // that case.
    struct Case {
        const char* name;
        int builtInVersion;
        std::optional<std::string> savedVersion;
        std::optional<std::string> savedList;  // saved copy of "ListSongServers.json"
        int expectedSong;
        std::optional<int> expectedVersion;  // version document in use
        const char* warning;
    };
    // The saved version has to be strictly newer: 7 against a built-in 5 gives song 9, but 7
    // against 7 gives song 1. An unparsable saved version leaves no version in use, without
    // falling back to the built-in 5. An unusable saved list falls back to the built-in list while
    // version 7 stays in use.
    const std::vector<Case> cases = {
        {"saved newer", 5, VersionDocument(7), ListWithSong(9), 9, 7, nullptr},
        {"same version", 7, VersionDocument(7), ListWithSong(9), 1, 7, nullptr},
        {"built-in newer", 7, VersionDocument(5), ListWithSong(9), 1, 7, nullptr},
        {"no saved version", 7, std::nullopt, ListWithSong(9), 1, 7, nullptr},
        {"saved newer without a saved list", 5, VersionDocument(7), std::nullopt, 1, 7, nullptr},
        {"saved version unparsable", 5, std::string("{\"Version\": "), ListWithSong(9), 1, std::nullopt,
         "saved catalogue version is unusable"},
        {"saved list unparsable", 5, VersionDocument(7), std::string("[oops"), 1, 7,
         "using the built-in list"},
        {"saved list without songs", 5, VersionDocument(7), std::string(R"({"Version": 9, "ListSong": []})"), 1,
         7, "holds no songs"},
        {"saved list whose songs are not a list", 5, VersionDocument(7),
         std::string(R"({"Version": 9, "ListSong": "none"})"), 1, 7, "holds no songs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture of its own for each case, so a warning from an earlier case cannot satisfy
        // this one.
        testsupport::LogCapture caseLog;
        // Saved files last from case to case, and some cases depend on one being absent.
        engine::SaveFileStore::DeleteFile("GameConfigVersion.json", CVGameConfig::SaveSetting());
        engine::SaveFileStore::DeleteFile("ListSongServers.json", CVGameConfig::SaveSetting());
        WriteAsset("GameConfigVersion", VersionDocument(c.builtInVersion));
        if (c.savedVersion)
            WriteSaved("GameConfigVersion.json", *c.savedVersion);
        if (c.savedList)
            WriteSaved("ListSongServers.json", *c.savedList);
        // The manager is shared, so a load that did nothing would otherwise still show the
        // previous case's song.
        gm->ListSong = {};
        ApplyRemote(0);  // no country list for the default US: the global name

        // The version goes first because the choice between the saved and the built-in list rests
        // on it.
        gm->LoadGameDataVersion();
        gm->LoadListSongServers();
        EXPECT_EQ(FirstSongID(), c.expectedSong);
        // Stops the test on a mismatch, so the version below is read when there is one.
        ASSERT_EQ(gm->GameDataVersion().has_value(), c.expectedVersion.has_value());
        if (c.expectedVersion) {
            EXPECT_EQ(gm->GameDataVersion()->Version, *c.expectedVersion);
        }
        if (c.warning != nullptr) {
            EXPECT_TRUE(caseLog.Contains(c.warning, engine::LogLevel::Warning));
        }
    }
}

TEST_F(CatalogueTest, AnUnusableSavedVersionIsDroppedSoTheNextStartUsesTheBuiltInOne) {
    struct Case {
        const char* name;
        bool rawFile;  // bytes that are not a save file at all, else a value under the key
        const char* content;
    };
    const std::vector<Case> cases = {
        {"unparsable text", false, "{\"Version\": "},
        {"empty text", false, ""},
        {"not a save file", true, "not a save file"},
    };
    // A usable built-in version is there throughout, so its absence after the first load comes
    // from the bad saved file.
    WriteAsset("GameConfigVersion", VersionDocument(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Raw bytes replace the whole save file, while the other cases write a proper save file
        // whose stored value is bad. The two fail at different stages of reading.
        if (c.rawFile)
            profiletest::WriteRawSaveFile("GameConfigVersion.json", c.content);
        else
            WriteSaved("GameConfigVersion.json", c.content);
        gm->LoadGameDataVersion();
        EXPECT_FALSE(gm->GameDataVersion()) << "this start still goes without a version";
        EXPECT_FALSE(engine::SaveFileStore::FileExists("GameConfigVersion.json", CVGameConfig::SaveSetting()));
        // The first load deleted the saved file, so this one finds none and takes the built-in
        // version 3.
        gm->LoadGameDataVersion();
        ASSERT_TRUE(gm->GameDataVersion()) << "the next start";
        EXPECT_EQ(gm->GameDataVersion()->Version, 3);
    }
}

TEST_F(CatalogueTest, TheListNameFollowsTheSongIndexThenCountryThenRegion) {
    struct Case {
        int songIndex;
        bool useCountry;
        bool useRegion;
        const char* country;  // network country as the device reports it
        const char* expectedName;
        std::vector<std::string> expectedEvents;
    };
    // Index 2 settles the name outright, so no location is logged. With index 0 the country is
    // tried first, then its region, then the global name: VN gives its own list, but with country
    // lists off it falls to asia. The lower-case code must give the same name and event as VN.
    const std::vector<Case> cases = {
        {2, true, true, "VN", "ListSongServers_2", {}},
        {0, true, true, "VN", "ListSongServers_VN", {"user_location_detected id=VN"}},
        {0, true, true, "vn", "ListSongServers_VN", {"user_location_detected id=VN"}},
        {0, true, true, "TH", "ListSongServers_asia", {"user_location_detected id=asia"}},
        {0, false, true, "VN", "ListSongServers_asia", {"user_location_detected id=asia"}},
        {0, true, false, "TH", "ListSongServers", {"user_location_detected id=global"}},
        {0, true, true, "FR", "ListSongServers", {"user_location_detected id=global"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedName + std::string(" / ") + c.country);
        // Recorded lines pile up across cases, so they are cleared before the name is asked for.
        fakes.analytics.lines.clear();
        fakes.device.country = c.country;
        ApplyRemote(c.songIndex, c.useCountry, c.useRegion);
        EXPECT_EQ(gm->GetFileNameSpecificLocation("ListSongServers"), c.expectedName);
        EXPECT_EQ(LocationEvents(), c.expectedEvents);
    }
}

TEST_F(CatalogueTest, ALocatedNameWithoutItsOwnListLoadsTheGlobalOne) {
    // The fixture writes the lists but no version document, so the test supplies one.
    WriteAsset("GameConfigVersion", VersionDocument(1));
    fakes.device.country = "TH";
    ApplyRemote(0);
    gm->LoadGameDataVersion();
    gm->LoadListSongServers();
    EXPECT_EQ(FirstSongID(), 3) << "TH is in asia";
    // Song 3 is loaded at this point, so getting song 1 afterwards shows that the list was
    // replaced and not merely kept.
    ApplyRemote(9);  // "ListSongServers_9" has no built-in list
    gm->LoadListSongServers();
    EXPECT_EQ(FirstSongID(), 1);
}

TEST_F(CatalogueTest, WithoutANetworkCountryTheSystemLanguageGivesIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Czech", "HK"}, {"English", "US"}, {"Vietnamese", "VN"}, {"Hungarian", "HU"}, {"Klingon", "US"}};
    // A network country would take precedence, so it is emptied to let the language decide. A
    // language without a known country gives US.
    fakes.device.country.clear();
    for (const auto& [language, code] : cases) {
        SCOPED_TRACE(language);
        fakes.device.language = language;
        EXPECT_EQ(gm->GetCountryCode(), code);
    }
    services::Install<services::IDevice>(nullptr);
    EXPECT_EQ(gm->GetCountryCode(), "US") << "the default device: no country, language Unknown";
}

TEST_F(CatalogueTest, SongIndexOneMovesTheFirstSong) {
    WriteAsset("GameConfigVersion", VersionDocument(1));
    // The configuration is a shared instance and the start-up below changes this value, so it is
    // set explicitly instead of relying on what an earlier test left.
    CVGameConfig::Instance()->FirstSongID = 1;
    ApplyRemote(1);
    // Loads the catalogue as well as moving the first song, so the index has to be applied
    // beforehand.
    gm->InitializePiano();
    EXPECT_EQ(CVGameConfig::Instance()->FirstSongID, 200001);
    EXPECT_EQ(FirstSongID(), 1) << "no list of index 1: the global list";
    // The log switch is global, so it is turned on again for the tests that follow.
    engine::Log::SetEnabled(true);
}

/// The catalogue reader skips the JSON tree; it must give what the record mapping gives:
/// the same result, the same records and the same warning lines.
TEST(CatalogueReader, ReadsEveryDocumentAsTheRecordMappingDoes) {
    testsupport::HeadlessRuntime runtime;
    // Without the fixture this reads the real catalogue, which puts large, well-formed input
    // beside the hand-made cases.
    const std::optional<std::string> shipped = engine::Resources::TryLoadText("ListSongServers");
    ASSERT_TRUE(shipped);
    // No expected values are listed, because the mapping's own outcome is the expectation. The
    // cases aim at places where two parsers easily differ: which of two duplicate keys counts,
    // numbers just outside the 32-bit range such as -2147483649, whole numbers written as 1.0 or
    // 3e0, and text after the end of the document.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"the shipped catalogue", *shipped},
        {"empty object", "{}"},
        {"wrong types everywhere",
         R"({"Version": "3", "MinVersionSupport": 1.0, "ListSong": [5, {"ID": 2.5, "Name": 7,
             "SongLabels": [1, "x", {}, [2], 2.0], "Price": {"Type": "VIP", "Value": 2}, "Tags": "none",
             "IsLocal": 1, "ThemesID": 3e0, "Difficult": null, "Author": ["a"], "SongNameDownload": {"x": 1},
             "Extra": {"a": [1, {"b": 2}]}}, [1], {"ID": 4, "Price": 5}, null, true]})"},
        {"duplicate keys",
         R"({"ListSong": [{"ID": 1}], "ListSong": [{"ID": 2, "ID": 3, "Price": {"Value": 1},
             "Price": {"Type": 2}}], "Version": 1, "Version": "x", "MinVersionSupport": 2})"},
        {"integer ranges",
         R"({"Version": 4294967296, "MinVersionSupport": -2147483649, "ListSong": [{"ID": 2147483647,
             "BackgroundID": -2147483648, "ThemesID": 1e10, "Difficult": -2147483648.0,
             "Tags": [2147483648, -1, 1.5, 1e2]}]})"},
        {"escaped text", R"({"ListSong": [{"Name": "F\u00fcr \"Elise\"\n", "Author": "\ud83c\udfb5"}]})"},
        {"numbers beyond the float and the double range",
         R"({"ListSong": [{"ID": 1, "Tags": [2, 1e3083], "BackgroundID": 1e39}, {"ID": 2}]})"},
        {"a list that is not a list", R"({"ListSong": {"ID": 1}, "Version": 2})"},
        {"not JSON", "[oops"},
        {"empty text", ""},
        {"trailing text", R"({"Version": 1} {"Version": 2})"},
        {"unterminated", R"({"Version": 1, "ListSong": [{"ID": 1, "SongLabels": [1)"},
        {"an array", "[1, 2]"},
        {"a number", "5"},
        {"a text", R"("catalogue")"},
        {"null", "null"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        ListSongServersConfig viaRecord;
        viaRecord.Version = -7;  // must stay when the text is refused
        // Both start from the same values, so fields a document does not mention compare equal as
        // well.
        ListSongServersConfig viaReader = viaRecord;
        bool recordOk = false;
        bool readerOk = false;
        std::vector<std::string> recordLines;
        std::vector<std::string> readerLines;
        {
            // Each parse has its capture in a block of its own, so neither list picks up the
            // other's warnings. Both are given the same name, which keeps the texts comparable.
            testsupport::LogCapture capture;
            recordOk = engine::FromJsonText(text, viaRecord, "catalogue");
            recordLines = capture.Lines();
        }
        {
            testsupport::LogCapture capture;
            readerOk = ListSongServersReader::Read(text, viaReader, "catalogue");
            readerLines = capture.Lines();
        }
        EXPECT_EQ(readerOk, recordOk);
        // Comparing the serialized text covers all the fields the mapping writes, and when a text
        // is refused it shows that both left their target alike.
        EXPECT_EQ(engine::ToJsonText(viaReader), engine::ToJsonText(viaRecord));
        // The reader warns in document order, the mapping in field order.
        std::sort(readerLines.begin(), readerLines.end());
        // Sorting removes the order but keeps repeats, so a warning given twice by one side must
        // be given twice by the other.
        std::sort(recordLines.begin(), recordLines.end());
        EXPECT_EQ(readerLines, recordLines);
    }
}

TEST(ShippedCatalogue, TheBuiltInCatalogueLoadsWithTenSongsOfEveryDifficultyAndPrice) {
    testsupport::HeadlessRuntime runtime;
    testsupport::LogCapture log;
    GameManager* gm = GameManager::Instance();
    gm->InitializePiano();
    EXPECT_FALSE(log.Contains("[Record]", engine::LogLevel::Warning));
    EXPECT_FALSE(log.Contains("[GameManager]", engine::LogLevel::Warning));
    ASSERT_TRUE(gm->GameDataVersion());
    EXPECT_TRUE(gm->IsNewerConfigInAPK());
    const std::vector<SongDataModel>& songs = gm->ListSong.GetAllSong();
    // A wrong count ends the test here, before the checks on single songs.
    ASSERT_EQ(songs.size(), 10u);
    // Sets drop duplicates, so ten distinct ids from ten songs prove that no id is used twice.
    std::set<int> ids;
    std::set<SongDifficult> difficulties;
    std::set<PriceType> prices;
    for (const SongDataModel& song : songs) {
        ids.insert(song.ID);
        difficulties.insert(song.Difficult);
        prices.insert(song.Price.Type);
        EXPECT_FALSE(song.SongNameDownload.empty()) << song.ID;
        EXPECT_GE(gm->ListSong.MinVersionSupport, 0);
    }
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The set counts distinct values: four difficulties have to occur among the ten songs.
    EXPECT_EQ(difficulties.size(), 4u);
    EXPECT_EQ(prices, (std::set<PriceType>{PriceType::Free, PriceType::Ads, PriceType::VIP}));
    // The lookup gives null for an unknown id, as 11 shows below, so the pointer is checked before
    // it is used.
    ASSERT_NE(gm->GetSongData(4), nullptr);
    EXPECT_EQ(gm->GetSongData(4)->SongNameDownload, "fur_elise");
    EXPECT_EQ(gm->GetSongData(11), nullptr);
    // Unknown ids are skipped, so asking for 10, 99 and 1 gives two songs, and 10 comes first as
    // it does in the request.
    EXPECT_EQ(gm->ListSong.GetListSong(std::vector<int>{10, 99, 1}).size(), 2u);
    EXPECT_EQ(gm->ListSong.GetListSong(std::vector<int>{10, 99, 1}).front().ID, 10);
    EXPECT_FALSE(gm->ListSong.GetListSong(SongTag::Classical).empty());
}

}  // namespace

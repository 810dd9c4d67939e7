/*
 * Drives the remote configuration record through its three stages: loading, applying and field
 * conversion. Loading tests put a saved copy, a built-in file or neither in place, ask the game
 * manager for its record, and use SongIndex to tell which source won. Applying tests hand
 * UpdateNewRemoteconfig a record and watch the ads facade, the storage manager, the country lists
 * and the save file. Field tests go through the record's field table, which decides which value
 * types a field accepts. A manager keeps the record it first loads, so files have to be in place
 * before the first read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/AmazonStorageController.h"
#include "framework/CVGameConfig.h"
#include "framework/StorageManager.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Resources.h"
#include "profile/GameManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

namespace fs = std::filesystem;
using profiletest::SavedRecord;
using profiletest::WriteRawSaveFile;
using profiletest::WriteSaved;

// Key of the saved copy. The built-in copy has the same base name, but the tests spell its file
// name out with the .json ending, so a change here has to be made there too.
constexpr std::string_view REMOTE_CONFIG = "RemoteConfigData";

/// A game manager whose built-in resources come from a scratch folder.
class RemoteConfigTest : public ::testing::Test {
protected:
    // The old folder is remembered before it is replaced, and the manager is fetched only after
    // the switch, so whatever it loads comes from the scratch folder.
    void SetUp() override {
        m_previousAssets = engine::Paths::AssetsDir();
        engine::Paths::SetAssetsDir(assets.path());
        gm = GameManager::Instance();
    }
    // Runs before the fixture's members are destroyed, so the assets path no longer points at the
    // scratch folder when that object goes away.
    void TearDown() override {
        engine::Paths::SetAssetsDir(m_previousAssets);
        engine::Log::SetEnabled(true);
    }
    // Call this before the first RemoteConfigData() of a test; once a record is held, a later file
    // has no effect on it.
    void WriteBuiltIn(std::string_view text) {
        engine::files::WriteFileAtomic(assets.path() / "RemoteConfigData.json", text);
    }

    // Members are destroyed in reverse order, so the log capture and the scratch folder go first
    // and the runtime they were created under goes last.
    testsupport::HeadlessRuntime runtime;
    testsupport::TempDir assets;
    testsupport::LogCapture log;
    GameManager* gm = nullptr;

private:
    fs::path m_previousAssets;
};

/// Ads that hand each applied record to `onSetup`.
class RecordingAds : public testsupport::FakeAds {
public:
    // The base call comes first so the fake still does its own work. The check matters because
    // calling an empty std::function throws std::bad_function_call.
    void SetupConfig(const RemoteConfigDataModel& config) override {
        FakeAds::SetupConfig(config);
        if (onSetup)
            onSetup(config);
    }
    std::function<void(const RemoteConfigDataModel&)> onSetup;
};

/// Restores the built-in resource folder when a test that points it elsewhere ends.
class AssetsDirGuard {
public:
    // Only remembers the path; the test sets the new one itself. Declare the guard ahead of the
    // temporary folders, so that it is destroyed after them and restores the path even when an
    // ASSERT leaves the test early.
    AssetsDirGuard() : m_previous(engine::Paths::AssetsDir()) {}
    ~AssetsDirGuard() { engine::Paths::SetAssetsDir(m_previous); }

private:
    fs::path m_previous;
};

// Each row sets up one combination of sources and expects the SongIndex of the source that should
// win: 5 for the saved copy, 7 for the built-in one, 0 for the defaults.
TEST(RemoteConfigLoad, TheRecordComesFromTheSavedCopyElseTheBuiltInElseTheDefaults) {
    AssetsDirGuard assetsGuard;
    struct Case {
        const char* name;
        std::optional<std::string> saved;  // value under the shared key
        bool savedIsGarbage;               // the save file is not a save file at all
        std::optional<std::string> builtIn;
        int songIndex;
        const char* warning;  // expected warning, or null for none
    };
    // Sources are not merged key by key. A saved copy holding only RateMinStar gives SongIndex 0,
    // the default, and not the 7 of the built-in copy. A saved copy that cannot be read falls
    // through with a warning, while a missing one falls through silently.
    const std::vector<Case> cases = {
        {"saved copy", R"({"SongIndex": 5})", false, R"({"SongIndex": 7})", 5, nullptr},
        {"saved copy without the key", R"({"RateMinStar": 4})", false, R"({"SongIndex": 7})", 0, nullptr},
        {"unparsable saved copy", "{\"SongIndex\": ", false, R"({"SongIndex": 7})", 7,
         "using the built-in copy"},
        {"unreadable save file", std::nullopt, true, R"({"SongIndex": 7})", 7, "using the built-in copy"},
        {"no saved copy", std::nullopt, false, R"({"SongIndex": 7})", 7, nullptr},
        {"empty built-in copy", std::nullopt, false, "", 0, "using the defaults"},
        {"no built-in copy", std::nullopt, false, std::nullopt, 0, "using the defaults"},
        {"unparsable built-in copy", std::nullopt, false, "[1, 2", 0, "using the defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each row, because a manager that already holds a record would not load
        // the next row's files.
        testsupport::HeadlessRuntime local;
        testsupport::TempDir caseAssets;
        testsupport::LogCapture caseLog;
        engine::Paths::SetAssetsDir(caseAssets.path());
        // An absent value writes no file, whereas an empty string writes an empty one. The two are
        // separate rows, and both end at the defaults with a warning.
        if (c.builtIn)
            engine::files::WriteFileAtomic(caseAssets.path() / "RemoteConfigData.json", *c.builtIn);
        if (c.saved)
            WriteSaved(REMOTE_CONFIG, *c.saved);
        if (c.savedIsGarbage)
            WriteRawSaveFile(REMOTE_CONFIG, "not a save file");

        // Fetched after the files are written, so the load sees this row's sources.
        GameManager* manager = GameManager::Instance();
        const RemoteConfigDataModel& config = manager->RemoteConfigData();
        EXPECT_EQ(config.SongIndex, c.songIndex);
        if (c.warning != nullptr) {
            EXPECT_TRUE(caseLog.Contains(c.warning, engine::LogLevel::Warning));
        } else {
            // Rows without an expected warning reject a warning carrying the manager's tag,
            // whatever its text.
            EXPECT_FALSE(caseLog.Contains("[GameManager]", engine::LogLevel::Warning));
        }
    }
}

TEST_F(RemoteConfigTest, TheDefaultsAreTheConstructorValues) {
    const RemoteConfigDataModel& config = gm->RemoteConfigData();  // no saved or built-in copy
    EXPECT_EQ(config, RemoteConfigDataModel{});
    EXPECT_FLOAT_EQ(config.InterstitialFirstTimeShow, 30.0f);
    EXPECT_FLOAT_EQ(config.InterstitialTimeShow, 30.0f);
    EXPECT_EQ(config.InterstitialMaxTimePlay, 3);
    EXPECT_FLOAT_EQ(config.RewardedTimeShow, 15.0f);
    EXPECT_FLOAT_EQ(config.RewardedAdsTimeWaitLoad, 5.0f);
    EXPECT_EQ(config.RateMinStar, 3);
    EXPECT_EQ(config.RateMaxCountShow, 1);
    EXPECT_TRUE(config.SongUseCountry);
    EXPECT_TRUE(config.SongUseRegion);
    EXPECT_TRUE(config.IsFirstUserShowInterstitial);
    EXPECT_FLOAT_EQ(config.MusicTimeLatencyBluetooth, 0.2f);
    // Adding a field to the table or dropping one changes this count, so the number has to be
    // updated together with the record.
    EXPECT_EQ(engine::Fields<RemoteConfigDataModel>().size(), 39u);
}

// The first read takes 3 from the built-in copy. The saved copy with 8 would win in a fresh load,
// but an explicit second load leaves the held record alone, so the answer stays 3.
TEST_F(RemoteConfigTest, ASecondLoadKeepsTheRecordItHolds) {
    WriteBuiltIn(R"({"FirstSongID": 3})");
    EXPECT_EQ(gm->RemoteConfigData().FirstSongID, 3);
    WriteSaved(REMOTE_CONFIG, R"({"FirstSongID": 8})");
    gm->LoadLocalRemoteConfig();
    EXPECT_EQ(gm->RemoteConfigData().FirstSongID, 3);
}

TEST_F(RemoteConfigTest, ApplyingARecordRunsItsStepsInOrderAndSavesOnlyWhenAsked) {
    CVGameConfig::Instance()->URLStorages = {"https://a.example", "https://b.example"};
    std::vector<std::string> steps;
    // Declared before the service registration and after the step list, so the fake outlives its
    // registration and the list outlives the callback that writes to it.
    RecordingAds ads;
    services::ScopedService<services::IAds> adsService(ads);
    // Runs in the middle of UpdateNewRemoteconfig and notes which later steps have already
    // happened. Had the storage manager been created first, the entry would read "ads 4 (storage
    // set up)"; a bare "ads 4" proves that the ads facade came before both other steps.
    ads.onSetup = [&](const RemoteConfigDataModel& config) {
        EXPECT_EQ(gm->RemoteConfigData().SongIndex, config.SongIndex)
            << "stored before the ads facade hears of it";
        steps.push_back("ads " + std::to_string(config.SongIndex) +
                        (StorageManager::HasInstance() ? " (storage set up)" : "") +
                        (gm->GetLocalizeSupport().ListCountry.empty() ? "" : " (countries set)"));
    };
    RemoteConfigDataModel fetched;
    fetched.SongIndex = 4;
    fetched.LocalizeSupport =
        R"({"ListCountry": ["VN"], "ListRegion": [{"ID": "asia", "ListCountry": ["TH"]}]})";
    gm->UpdateNewRemoteconfig(fetched, false);
    EXPECT_EQ(steps, (std::vector<std::string>{"ads 4"}))
        << "the ads facade first, then the storage manager and the country lists";
    EXPECT_EQ(gm->UrlStorage(), "https://a.example");
    ASSERT_TRUE(StorageManager::HasInstance());
    // The cast gives null for another controller type, and the ASSERT then stops the test before
    // the pointer is used.
    const auto* controller =
        dynamic_cast<const AmazonStorageController*>(StorageManager::Instance()->StorageController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Urls(), (std::vector<std::string>{"https://a.example", "https://b.example"}))
        << "the whole list is the storage manager's fallback chain";
    EXPECT_EQ(gm->GetLocalizeSupport().ListCountry, (std::vector<std::string>{"VN"}));
    ASSERT_EQ(gm->GetLocalizeSupport().ListRegion.size(), 1u);
    EXPECT_EQ(gm->GetLocalizeSupport().ListRegion[0].ID, "asia");
    EXPECT_FALSE(engine::SaveFileStore::FileExists(REMOTE_CONFIG, CVGameConfig::SaveSetting()))
        << "not saved without isSaveFile";

    // Only the country text is bad here. The rest of the record is still applied, and the file
    // receives the record as given, bad text included, which is why the saved copy is compared
    // with the whole of it.
    RemoteConfigDataModel broken = fetched;
    broken.LocalizeSupport = "{not json";
    broken.SongIndex = 6;
    gm->UpdateNewRemoteconfig(broken, true);
    EXPECT_EQ(gm->GetLocalizeSupport().ListCountry, (std::vector<std::string>{"VN"}))
        << "a bad LocalizeSupport keeps the previous lists";
    EXPECT_TRUE(log.Contains("LocalizeSupport", engine::LogLevel::Warning));
    auto saved = SavedRecord<RemoteConfigDataModel>(REMOTE_CONFIG);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, broken);

    // Copied from the first record, so its SongIndex is 4. The file still holding 6 afterwards
    // shows that applying without the save flag did not write.
    RemoteConfigDataModel cleared = fetched;
    cleared.LocalizeSupport.clear();
    gm->UpdateNewRemoteconfig(cleared, false);
    EXPECT_TRUE(gm->GetLocalizeSupport().ListCountry.empty()) << "an empty text gives empty lists";
    EXPECT_EQ(SavedRecord<RemoteConfigDataModel>(REMOTE_CONFIG)->SongIndex, 6)
        << "the saved copy is untouched";
}

TEST(ShippedRemoteConfig, TheBuiltInCopyHoldsEveryKeyAndReadsCleanly) {
    testsupport::HeadlessRuntime runtime;
    testsupport::LogCapture log;
    const std::optional<std::string> text = engine::Resources::TryLoadText("RemoteConfigData");
    ASSERT_TRUE(text) << "assets/RemoteConfigData.json";
    // Malformed text makes the parser throw, which GoogleTest reports as a failure of this test.
    const nlohmann::json document = nlohmann::json::parse(*text);
    // Checks one direction only: a field without a key fails, but an extra key in the document
    // goes unnoticed.
    for (const auto& field : engine::Fields<RemoteConfigDataModel>()) {
        EXPECT_TRUE(document.contains(std::string(field.name))) << field.name;
    }
    RemoteConfigDataModel config;
    ASSERT_TRUE(engine::FromJsonText(*text, config));
    EXPECT_FALSE(log.Contains("[Record]", engine::LogLevel::Warning));
}

/// The remote values are copied into the record field by field through its field table.
TEST(RemoteConfigFields, EveryFieldIsReachableByNameAsTextBoolIntOrFloat) {
    const std::vector<std::pair<std::string_view, engine::FieldKind>> samples = {
        {"SongIndex", engine::FieldKind::Int32},
        {"InterstitialTimeShow", engine::FieldKind::Float},
        {"SongUseCountry", engine::FieldKind::Bool},
        {"CUpdateMinVersion", engine::FieldKind::String},
    };
    for (const auto& [name, kind] : samples) {
        const auto* field = engine::FindField<RemoteConfigDataModel>(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->kind, kind) << name;
    }
    // Keeps the record to the four kinds sampled above. A new double, 64-bit or nested member
    // would fail here by name.
    for (const auto& field : engine::Fields<RemoteConfigDataModel>()) {
        EXPECT_NE(field.kind, engine::FieldKind::Other) << field.name;
        EXPECT_NE(field.kind, engine::FieldKind::Double) << field.name << " should be a 32-bit float";
        EXPECT_NE(field.kind, engine::FieldKind::Int64) << field.name;
    }
}

// Conversion is strict: a value is stored only if it fits the field exactly or as a float, and
// text is never parsed into a number or bool. Thus 3.0 becomes 3 but 2.5 is refused, 1 << 40
// exceeds the 32-bit range, 1e300 exceeds the float range, and a bool field takes 0 but not 2.
TEST(RemoteConfigFields, AValueThatDoesNotConvertLeavesTheFieldAsItWas) {
    struct Case {
        const char* field;
        engine::FieldValue value;
        bool stored;
        // The getter widens: an integer field reads back as int64_t and a float field as double,
        // and the alternative has to match for equality. Float rows need values such as 12.5 that
        // a float holds exactly.
        engine::FieldValue expected;  // the field afterwards
    };
    const std::vector<Case> cases = {
        {"SongIndex", int64_t{2}, true, int64_t{2}},
        {"SongIndex", 3.0, true, int64_t{3}},
        {"SongIndex", 2.5, false, int64_t{0}},
        {"SongIndex", int64_t{1} << 40, false, int64_t{0}},
        {"SongIndex", std::string("2"), false, int64_t{0}},
        {"SongIndex", true, false, int64_t{0}},
        {"InterstitialTimeShow", 12.5, true, 12.5},
        {"InterstitialTimeShow", int64_t{7}, true, 7.0},
        {"InterstitialTimeShow", 1e300, false, 30.0},
        {"InterstitialTimeShow", std::string("12"), false, 30.0},
        {"SongUseCountry", false, true, false},
        {"SongUseCountry", int64_t{0}, true, false},
        {"SongUseCountry", int64_t{2}, false, true},
        {"SongUseCountry", std::string("false"), false, true},
        {"CUpdateMinVersion", std::string("1.2.0"), true, std::string("1.2.0")},
        {"CUpdateMinVersion", int64_t{120}, false, std::string()},
    };
    for (const Case& c : cases) {
        // The index names the alternative held by the value, which tells apart rows that share a
        // field name.
        SCOPED_TRACE(std::string(c.field) + " index " + std::to_string(c.value.index()));
        const auto* field = engine::FindField<RemoteConfigDataModel>(c.field);
        ASSERT_NE(field, nullptr);
        // A new record for each row, so a refused value is compared with the constructor's default
        // and not with an earlier row's result.
        RemoteConfigDataModel record;
        EXPECT_EQ(field->set(record, c.value), c.stored);
        EXPECT_EQ(field->get(record), c.expected);
    }
}

TEST(RemoteConfigFields, ASavedCopyWithWrongTypedValuesKeepsTheirDefaultsAndLoadsTheRest) {
    testsupport::HeadlessRuntime runtime;
    testsupport::LogCapture log;
    AssetsDirGuard assetsGuard;
    testsupport::TempDir assets;
    engine::Paths::SetAssetsDir(assets.path());
    // Mixes accepted and refused values: 4.0 is whole and loads as 4, and 12 loads into a float,
    // while "2" and 5 do not fit their fields. One bad value does not make the whole copy
    // unreadable.
    WriteSaved(REMOTE_CONFIG, R"({"SongIndex": "2", "RateMinStar": 4.0, "InterstitialTimeShow": 12,
                                  "SongUseCountry": 1, "URLPolicy": 5, "FirstSongID": 9, "Unknown": [1]})");
    const RemoteConfigDataModel& config = GameManager::Instance()->RemoteConfigData();
    EXPECT_EQ(config.SongIndex, 0);
    EXPECT_EQ(config.RateMinStar, 4);
    EXPECT_FLOAT_EQ(config.InterstitialTimeShow, 12.0f);
    EXPECT_TRUE(config.SongUseCountry);
    EXPECT_EQ(config.URLPolicy, "");
    EXPECT_EQ(config.FirstSongID, 9);
    // SongUseCountry is in this list although it reads true: the JSON value 1 is refused for a
    // bool field and the true seen above is the default. The field table's setter differs, as it
    // accepts the integer 0.
    for (const char* name : {"SongIndex", "SongUseCountry", "URLPolicy"}) {
        EXPECT_TRUE(log.Contains(std::string("\"") + name + "\" expected", engine::LogLevel::Warning))
            << name;
    }
    EXPECT_FALSE(log.Contains("using the built-in copy")) << "a readable copy is used";
}

}  // namespace

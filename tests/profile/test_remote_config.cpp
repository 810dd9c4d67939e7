#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/CVGameConfig.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Resources.h"
#include "profile/GameManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/Headless.h"

namespace {

namespace fs = std::filesystem;
using profiletest::SavedRecord;
using profiletest::WriteRawSaveFile;
using profiletest::WriteSaved;

constexpr std::string_view REMOTE_CONFIG = "RemoteConfigData";

/// A game manager whose built-in resources come from a scratch folder.
class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::Hooks = {};
        m_previousAssets = engine::Paths::AssetsDir();
        engine::Paths::SetAssetsDir(assets.path());
        gm = GameManager::Instance();
    }
    void TearDown() override {
        GameManager::Hooks = {};
        engine::Paths::SetAssetsDir(m_previousAssets);
        engine::Log::SetEnabled(true);
    }
    void WriteBuiltIn(std::string_view text) {
        engine::files::WriteFileAtomic(assets.path() / "RemoteConfigData.json", text);
    }

    testsupport::HeadlessRuntime runtime;
    testsupport::TempDir assets;
    testsupport::LogCapture log;
    GameManager* gm = nullptr;

private:
    fs::path m_previousAssets;
};

/// Restores the built-in resource folder when a test that points it elsewhere ends.
class AssetsDirGuard {
public:
    AssetsDirGuard() : m_previous(engine::Paths::AssetsDir()) {}
    ~AssetsDirGuard() { engine::Paths::SetAssetsDir(m_previous); }

private:
    fs::path m_previous;
};

TEST(RemoteConfigLoad, TheRecordComesFromTheSavedCopyElseTheBuiltInElseTheDefaults) {
    AssetsDirGuard assetsGuard;
    GameManager::Hooks = {};
    struct Case {
        const char* name;
        std::optional<std::string> saved;  // value under the shared key
        bool savedIsGarbage;               // the save file is not a save file at all
        std::optional<std::string> builtIn;
        int songIndex;
        const char* warning;  // expected warning, or null for none
    };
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
        testsupport::HeadlessRuntime local;
        testsupport::TempDir caseAssets;
        testsupport::LogCapture caseLog;
        engine::Paths::SetAssetsDir(caseAssets.path());
        if (c.builtIn)
            engine::files::WriteFileAtomic(caseAssets.path() / "RemoteConfigData.json", *c.builtIn);
        if (c.saved)
            WriteSaved(REMOTE_CONFIG, *c.saved);
        if (c.savedIsGarbage)
            WriteRawSaveFile(REMOTE_CONFIG, "not a save file");

        GameManager* manager = GameManager::Instance();
        const RemoteConfigDataModel& config = manager->RemoteConfigData();
        EXPECT_EQ(config.SongIndex, c.songIndex);
        if (c.warning != nullptr) {
            EXPECT_TRUE(caseLog.Contains(c.warning, engine::LogLevel::Warning));
        } else {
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
    EXPECT_EQ(engine::Fields<RemoteConfigDataModel>().size(), 39u);
}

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
    GameManager::Hooks.SetupAdsConfig = [&](const RemoteConfigDataModel& config) {
        EXPECT_EQ(gm->RemoteConfigData().SongIndex, config.SongIndex)
            << "stored before the ads facade hears of it";
        steps.push_back("ads " + std::to_string(config.SongIndex));
    };
    GameManager::Hooks.SetupStorageURLBackup = [&](const std::vector<std::string>& urls) {
        steps.push_back("storage " + std::to_string(urls.size()));
    };
    RemoteConfigDataModel fetched;
    fetched.SongIndex = 4;
    fetched.LocalizeSupport =
        R"({"ListCountry": ["VN"], "ListRegion": [{"ID": "asia", "ListCountry": ["TH"]}]})";
    gm->UpdateNewRemoteconfig(fetched, false);
    EXPECT_EQ(steps, (std::vector<std::string>{"ads 4", "storage 2"}));
    EXPECT_EQ(gm->UrlStorage(), "https://a.example");
    EXPECT_EQ(gm->GetLocalizeSupport().ListCountry, (std::vector<std::string>{"VN"}));
    ASSERT_EQ(gm->GetLocalizeSupport().ListRegion.size(), 1u);
    EXPECT_EQ(gm->GetLocalizeSupport().ListRegion[0].ID, "asia");
    EXPECT_FALSE(engine::SaveFileStore::FileExists(REMOTE_CONFIG, CVGameConfig::SaveSetting()))
        << "not saved without isSaveFile";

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
    const nlohmann::json document = nlohmann::json::parse(*text);
    for (const auto& field : engine::Fields<RemoteConfigDataModel>()) {
        EXPECT_TRUE(document.contains(std::string(field.name))) << field.name;
    }
    RemoteConfigDataModel config;
    ASSERT_TRUE(engine::FromJsonText(*text, config));
    EXPECT_FALSE(log.Contains("[Record]", engine::LogLevel::Warning));
}

}  // namespace

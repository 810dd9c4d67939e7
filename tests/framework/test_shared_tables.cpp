/*
 * Checks small lookups shared across the game: canvas size by screen shape, home tab order, the
 * result scene, album sprite paths and translated terms. The first tests need little beyond a
 * screen size or a fake battle service. The localization tests run against the real term table, so
 * their fixture swaps the assets folder and resets the language state around each test.
 */
#include <gtest/gtest.h>

#include "tests/support/FakeBattle.h"
#include "framework/GameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/SceneID.h"
#include "framework/ScriptLocalization.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Localization.h"
#include "tests/support/Headless.h"

namespace {

TEST(GameConfigCanvasTest, CanvasFollowsTheScreenShape) {
    struct Case {
        int width, height;
        bool tablet;
        float canvasWidth, canvasHeight;
    };
    // A phone keeps the width at 1080 and derives the height, so 1000x1600 gives 1080 * 1.6 =
    // 1728. A tablet keeps the height at 1920 and derives the width, so 1536x2048 gives 1920 *
    // 0.75 = 1440.
    const Case cases[] = {
        {1080, 1920, false, 1080.0f, 1920.0f},
        {1080, 2400, false, 1080.0f, 2400.0f},
        {1536, 2048, true, 1440.0f, 1920.0f},
        {1000, 1600, false, 1080.0f, 1728.0f},  // exactly 1.6: still a phone
        {720, 1280, false, 1080.0f, 1920.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        engine::Screen::SetSize(c.width, c.height);
        EXPECT_EQ(GameConfig::IsTablet(), c.tablet);
        EXPECT_FLOAT_EQ(GameConfig::CanvasWidth(), c.canvasWidth);
        EXPECT_FLOAT_EQ(GameConfig::CanvasHeight(), c.canvasHeight);
    }
    engine::Screen::SetSize(1080, 1920);
}

TEST(GameConfigCanvasTest, TabsParseFromTheirNames) {
    HomeTab tab{};
    // The lower-case text shows that tab names are matched without regard to case.
    EXPECT_TRUE(engine::TryParseEnum("pk", tab));
    EXPECT_EQ(tab, HomeTab::PK);
    // These two checks pin the tab order, so inserting a tab before index 4 breaks the test.
    EXPECT_EQ(GameConfig::OnlineTabs[3], HomeTab::PK);
    EXPECT_EQ(GameConfig::OnlineTabs[4], HomeTab::Search);
}

TEST(SceneIDTest, ResultSceneFollowsTheBattleFlag) {
    testsupport::FakeBattle battle;
    // Declared after the battle, so it is destroyed first and the registration ends before the
    // object it refers to does.
    services::ScopedService<services::IBattle> installed(battle);
    battle.online = true;
    EXPECT_EQ(SceneID::CurrentResultSceneID(), SceneID::BattleResult);
    battle.online = false;
    EXPECT_EQ(SceneID::CurrentResultSceneID(), SceneID::GameResult);
    EXPECT_EQ(SceneID::CurrentMainGameSceneID(), SceneID::MainGame);
}

TEST(GameDataFilePathTest, AlbumSpritePathsEndWithTheId) {
    // Ids are written without zero padding, and 0 is an ordinary id.
    EXPECT_EQ(GameDataFilePath::AlbumCoverPath(3), "Textures/SongAlbum/Cover/cover_3");
    EXPECT_EQ(GameDataFilePath::AlbumIconPath(12), "Textures/SongAlbum/Icon/icon_12");
    EXPECT_EQ(GameDataFilePath::AlbumPosterPath(0), "Textures/SongAlbum/Poster/poster_0");
}

// Uses the shipped term table.
class ScriptLocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousAssets = engine::Paths::AssetsDir();
        // The folder is set before the reset, so terms loaded after it come from the default
        // assets and not from whatever an earlier test had loaded.
        engine::Paths::SetAssetsDir(engine::Paths::DefaultAssetsDir());
        engine::Localization::ResetForTesting();
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        engine::Log::SetConsole(true);
        // Resetting again keeps the language chosen here from leaking into other tests.
        engine::Localization::ResetForTesting();
        engine::Paths::SetAssetsDir(m_previousAssets);
    }
    std::filesystem::path m_previousAssets;
};

TEST_F(ScriptLocalizationTest, EveryTermHasATextInEveryShippedLanguage) {
    for (std::string_view language : {"English", "French", "Spanish"}) {
        ASSERT_TRUE(engine::Localization::SetLanguage(language));
        for (std::string_view term : ScriptLocalization::TERMS) {
            SCOPED_TRACE(std::string(language) + " " + std::string(term));
            // A fresh capture for each term ties a logged complaint to the term named in the
            // trace.
            testsupport::LogCapture log;
            std::string text = ScriptLocalization::Get(term);
            EXPECT_FALSE(text.empty());
            // Text equal to the term itself would mean that the key was shown in place of a
            // translation.
            EXPECT_NE(text, term);
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    ASSERT_TRUE(engine::Localization::SetLanguage("Spanish"));
    EXPECT_EQ(ScriptLocalization::LEVEL(), "Nivel");
    EXPECT_EQ(ScriptLocalization::NO_ADS_AVAILABLE(), ScriptLocalization::Get("NO_ADS_AVAILABLE"));
}

TEST_F(ScriptLocalizationTest, NameHintIsTranslatedOnceForTheRun) {
    const std::string first = ScriptLocalization::ENTER_YOUR_NAME();
    // Picks a language that differs from the current one whatever that is: French becomes Spanish,
    // and anything else becomes French.
    std::string other = engine::Localization::CurrentLanguage() == "French" ? "Spanish" : "French";
    ASSERT_TRUE(engine::Localization::SetLanguage(other));
    // The plain lookup does follow the new language, which proves that the unchanged hint below
    // comes from a stored value and not from a failed switch.
    EXPECT_NE(ScriptLocalization::Get("ENTER_YOUR_NAME"), first);
    EXPECT_EQ(ScriptLocalization::ENTER_YOUR_NAME(), first);
}

}  // namespace

/*
 * Checks which text Localization returns for a term, and what it does when a term, a language or
 * the whole table is missing. The fixture points the assets folder at a temporary directory and
 * resets Localization, so a test writes its terms.json first and the first lookup afterwards reads
 * it. The last test switches back to the previous assets folder and compares Localization with its
 * table, parsed separately. The assets folder, the loaded table and the console setting are
 * process-wide, so TearDown puts them back for the next test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/Localization.h"
#include "tests/support/Headless.h"

namespace {

using engine::Localization;
using engine::LogLevel;

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousAssets = engine::Paths::AssetsDir();
        engine::Paths::SetAssetsDir(m_assets.path());
        Localization::ResetForTesting();
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        engine::Log::SetConsole(true);
        engine::Paths::SetAssetsDir(m_previousAssets);
        // Comes after the folder is restored, so a later lookup can't be answered from this test's
        // table.
        Localization::ResetForTesting();
    }

    void WriteTable(std::string_view text) {
        // The stream doesn't create missing folders, and without this the write would fail
        // silently.
        std::filesystem::create_directories(m_assets.path() / "Localization");
        std::ofstream(m_assets.path() / "Localization" / "terms.json", std::ios::trunc) << text;
    }

    // Each term is one fallback case: both texts, English only, an empty French text, French only.
    void WriteFixtureTable() {
        WriteTable(R"({
            "languages": ["English", "French"],
            "terms": {
                "BOTH": {"English": "Level", "French": "Niveau"},
                "ENGLISH_ONLY": {"English": "Coin"},
                "EMPTY_FRENCH": {"English": "Star", "French": ""},
                "FRENCH_ONLY": {"French": "Seulement"}
            }})");
    }

    testsupport::TempDir m_assets;
    std::filesystem::path m_previousAssets;
};

TEST_F(LocalizationTest, TermsFollowTheCurrentLanguageWithEnglishAsFallback) {
    WriteFixtureTable();
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Get("BOTH"), "Level");

    ASSERT_TRUE(Localization::SetLanguage("French"));
    struct Case {
        std::string_view term;
        std::string_view expected;
    };
    // An empty text counts as missing: with French current, EMPTY_FRENCH gives "Star", not "".
    for (Case c : {Case{"BOTH", "Niveau"}, Case{"ENGLISH_ONLY", "Coin"}, Case{"EMPTY_FRENCH", "Star"},
                   Case{"FRENCH_ONLY", "Seulement"}}) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(Localization::Get(c.term), c.expected);
        EXPECT_TRUE(Localization::Has(c.term));
    }

    ASSERT_TRUE(Localization::SetLanguage("English"));
    EXPECT_EQ(Localization::Get("FRENCH_ONLY"), "FRENCH_ONLY");  // neither English nor the current language
}

TEST_F(LocalizationTest, AMissingTermShowsItselfWithOneWarning) {
    WriteFixtureTable();
    testsupport::LogCapture log;
    EXPECT_EQ(Localization::Get("NOT_A_TERM"), "NOT_A_TERM");
    EXPECT_EQ(Localization::Get("NOT_A_TERM"), "NOT_A_TERM");
    EXPECT_FALSE(Localization::Has("NOT_A_TERM"));
    // Two failed lookups and a Has call add up to one warning, so a term used every frame can't
    // flood the log.
    EXPECT_EQ(log.Count("NOT_A_TERM", LogLevel::Warning), 1);
}

TEST_F(LocalizationTest, UnknownLanguageIsRefused) {
    WriteFixtureTable();
    ASSERT_TRUE(Localization::SetLanguage("French"));
    testsupport::LogCapture log;
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
    EXPECT_TRUE(log.Contains("Klingon", LogLevel::Warning));
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"English", "French"}));
}

TEST_F(LocalizationTest, MissingOrBrokenTableLeavesTermsUntranslated) {
    // In order: no file at all, JSON cut off midway, valid JSON that is an array instead of an
    // object, and languages given as a string instead of a list.
    for (std::string_view table : {"", "{\"languages\": [\"English\"], \"terms\": ", "[1, 2]",
                                   "{\"languages\": \"English\", \"terms\": {}}"}) {
        SCOPED_TRACE(table);
        std::filesystem::remove_all(m_assets.path() / "Localization");
        if (!table.empty())
            WriteTable(table);
        // Drops the state of the previous pass, so the Get below tries to load again and logs its
        // error while the capture is listening.
        Localization::ResetForTesting();
        testsupport::LogCapture log;
        EXPECT_EQ(Localization::Get("LEVEL"), "LEVEL");
        EXPECT_EQ(log.Count("[Localization]", LogLevel::Error), 1);
    }
}

// The shipped table: every language it lists has a text for every term.
TEST_F(LocalizationTest, ShippedTableIsComplete) {
    engine::Paths::SetAssetsDir(m_previousAssets);
    auto text = engine::files::ReadFile(m_previousAssets / "Localization" / "terms.json");
    ASSERT_TRUE(text.has_value());
    auto doc = nlohmann::json::parse(*text);
    std::vector<std::string> languages = doc.at("languages");
    EXPECT_EQ(Localization::Languages(), languages);
    // With no terms the loops below would check nothing and still pass.
    ASSERT_FALSE(doc.at("terms").empty());
    for (const std::string& language : languages) {
        ASSERT_TRUE(Localization::SetLanguage(language));
        for (const auto& [term, texts] : doc.at("terms").items()) {
            SCOPED_TRACE(language + " " + term);
            ASSERT_TRUE(texts.contains(language));
            // Checked in the raw table because Get would hide an empty text behind the English
            // one.
            EXPECT_FALSE(texts.at(language).get<std::string>().empty());
            EXPECT_EQ(Localization::Get(term), texts.at(language).get<std::string>());
        }
    }
}

}  // namespace

/*
 * Checks the CSV reader on small tables written into a temporary assets folder, and checks
 * single-cell conversion without files. The fixture redirects the assets path to that folder and
 * quiets the log console, so a read of "Database/x" finds the x.csv written there. Good tables are
 * compared as whole columns; refused ones must give an empty optional and an error line that names
 * the spot. The redirect must be in place before a read, and it is undone after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

#include "framework/CSVReader.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "tests/support/Headless.h"

namespace {

using engine::LogLevel;
using Table = CSVReader::Columns<std::string>;

class CSVReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old path is taken before the override because TearDown puts it back; without that,
        // later tests in the process would go on looking for assets in this fixture's folder.
        m_previousAssets = engine::Paths::AssetsDir();
        engine::Paths::SetAssetsDir(m_assets.path());
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        engine::Log::SetConsole(true);
        engine::Paths::SetAssetsDir(m_previousAssets);
    }

    void WriteCsv(std::string_view name, std::string_view text) {
        std::filesystem::create_directories(m_assets.path() / "Database");
        // Binary mode keeps the line ends exactly as the case gives them, so "\r\n" and "\n"
        // tables stay distinct on every platform. The stream closes when the function returns,
        // which flushes the text before a reader opens the file.
        std::ofstream out(m_assets.path() / "Database" / (std::string(name) + ".csv"), std::ios::binary);
        out << text;
    }

    testsupport::TempDir m_assets;
    std::filesystem::path m_previousAssets;
};

TEST_F(CSVReaderTest, ColumnsComeOutInRowOrder) {
    struct Case {
        std::string_view name;
        std::string_view text;
        Table expected;
    };
    // Columns are keyed from 0 and leave the header out. Columns may differ in length: in
    // short_row the last row "4" reaches only column 0, giving {1,4}, {2} and {3}, so the same
    // index in two columns need not mean the same row. An empty cell is still stored, while a
    // blank line adds nothing.
    const Case cases[] = {
        {"trailing_empty_line", "id,name,price\n1,Ode,0\n", {{0, {"1"}}, {1, {"Ode"}}, {2, {"0"}}}},
        {"crlf_and_blank_lines", "a,b\r\n1,2\r\n\r\n3,4\r\n", {{0, {"1", "3"}}, {1, {"2", "4"}}}},
        {"short_row", "a,b,c\n1,2,3\n4\n", {{0, {"1", "4"}}, {1, {"2"}}, {2, {"3"}}}},
        {"empty_cells_kept", "a,b,c\n,x,\n", {{0, {""}}, {1, {"x"}}, {2, {""}}}},
        {"no_trimming", "a,b\n 1 , two\n", {{0, {" 1 "}}, {1, {" two"}}}},
        {"header_only", "a,b", {{0, {}}, {1, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCsv(c.name, c.text);
        auto table = CSVReader::ReadVerticalData<std::string>("Database/" + std::string(c.name));
        // The assertion leaves the test at once, so an empty optional is not dereferenced below.
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(*table, c.expected);
    }
}

TEST_F(CSVReaderTest, NumbersConvertWithoutTheLocale) {
    // The cell " 2.25" has a leading space, which number conversion accepts although text columns
    // keep such spaces. The exponent form 1e3 must read as 1000.
    WriteCsv("numbers", "int,float\n1,0.5\n-20,1e3\n+3, 2.25\n");
    auto ints = CSVReader::ReadVerticalData<double>("Database/numbers");
    ASSERT_TRUE(ints.has_value());
    EXPECT_EQ(ints->at(0), (std::vector<double>{1, -20, 3}));
    EXPECT_EQ(ints->at(1), (std::vector<double>{0.5, 1000, 2.25}));
}

TEST_F(CSVReaderTest, BrokenTablesGiveNothingAndNameThePlace) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::string_view where;
    };
    const Case cases[] = {
        {"too_long", "a,b\n1,2\n3,4,5\n", "too_long line 3: 3 cells but the header has 2 columns"},
        {"bad_number", "a,price\n1,2\n3,free\n", "bad_number line 3 column 2 (price): cannot read \"free\""},
        {"empty_number", "a,b\n1,\n", "empty_number line 2 column 2 (b)"},
        {"decimal_comma_is_two_cells", "a\n1,5\n", "line 2: 2 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCsv(c.name, c.text);
        // A new capture for each case keeps an error from an earlier table from satisfying this
        // one.
        testsupport::LogCapture log;
        EXPECT_EQ(CSVReader::ReadVerticalData<int>("Database/" + std::string(c.name)), std::nullopt);
        EXPECT_TRUE(log.Contains(c.where, LogLevel::Error)) << testing::PrintToString(log.Lines());
    }
}

TEST_F(CSVReaderTest, MissingFileIsAnErrorLine) {
    testsupport::LogCapture log;
    EXPECT_EQ(CSVReader::ReadVerticalData<std::string>("Database/EventSeasonData"), std::nullopt);
    EXPECT_EQ(log.Count("CSV file not found at path: Database/EventSeasonData", LogLevel::Error), 1);
    // One failed read must leave exactly one line, so the miss is not reported twice.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(CSVReaderValueTest, CellConversions) {
    EXPECT_EQ(CSVReader::GetValue<int>("42"), 42);
    EXPECT_EQ(CSVReader::GetValue<int>(" -7 "), -7);
    EXPECT_EQ(CSVReader::GetValue<int>("+3"), 3);
    // One above the largest 32-bit int, 2147483647: an out-of-range value is refused, not wrapped
    // or clamped.
    EXPECT_EQ(CSVReader::GetValue<int>("2147483648"), std::nullopt);
    EXPECT_EQ(CSVReader::GetValue<int>("1.5"), std::nullopt);
    EXPECT_EQ(CSVReader::GetValue<int>("++3"), std::nullopt);
    EXPECT_EQ(CSVReader::GetValue<int>(""), std::nullopt);
    // A negative number must not wrap round to a large unsigned value.
    EXPECT_EQ(CSVReader::GetValue<unsigned>("-1"), std::nullopt);
    EXPECT_EQ(CSVReader::GetValue<int64_t>("9000000000"), 9'000'000'000);
    EXPECT_EQ(CSVReader::GetValue<float>("0.1"), 0.1f);
    EXPECT_EQ(CSVReader::GetValue<double>("-2.5e-3"), -2.5e-3);
    EXPECT_EQ(CSVReader::GetValue<double>("1,5"), std::nullopt);
    EXPECT_EQ(CSVReader::GetValue<bool>("True"), true);
    EXPECT_EQ(CSVReader::GetValue<bool>("false"), false);
    EXPECT_EQ(CSVReader::GetValue<bool>("1"), std::nullopt);
    // Text comes back with its spaces, whereas the int " -7 " above is read despite them.
    EXPECT_EQ(CSVReader::GetValue<std::string>(" as is "), " as is ");
}

}  // namespace

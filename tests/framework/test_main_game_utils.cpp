/*
 * Checks the date, screen-shape, enum and field-lookup helpers of MainGameUtils against tables of
 * inputs and expected results. The enums and the record at the top register their member names
 * with engine macros, and the parse and lookup tests then use those names as text. Failures are
 * expected to show as a default value or a false return. The screen size and the log console are
 * shared by the whole process, so a test that changes one puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/MainGameUtils.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Record.h"
#include "platform/runtime/Screen.h"
#include "tests/support/Headless.h"

namespace {

using engine::DateTime;
using engine::LogLevel;

enum class Difficulty { Easy = 0, Medium = 1, Hard = 2, Extreme = 3, Master = 4 };
ENGINE_ENUM_NAMES(Difficulty, Easy, Medium, Hard, Extreme, Master)

enum class Sparse : int8_t { Low = -1, High = 10 };
// The gap between -1 and 10 is deliberate: it leaves numbers such as 0 that fit the int8_t type
// yet name no member.
ENGINE_ENUM_NAMES(Sparse, Low, High)

struct FlagsRecord {
    bool IsShowPopUpVIP = true;
    int32_t Count = 7;
    int64_t Big = 1'000'000'000'000;
    float Ratio = 0.25f;
    double Precise = 0.1;
    std::string Name = "velour";
    bool isShowPopUpVIP = false;  // differs from the first only by case
};
// Both spellings of the flag are registered, so a lookup that ignored case could return the wrong
// one of the two.
ENGINE_RECORD(FlagsRecord, IsShowPopUpVIP, Count, Big, Ratio, Precise, Name, isShowPopUpVIP)

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    // The result is unwrapped without a check, so callers must pass parts that form a real date.
    return DateTime::FromParts(y, mo, d, h, mi, s).value();
}

TEST(MainGameUtilsTest, TryParseDateTimeReadsOnlyMonthDayYear) {
    EXPECT_EQ(MainGameUtils::TryParseDateTime("12/31/2024"), At(2024, 12, 31));
    EXPECT_EQ(MainGameUtils::TryParseDateTime("02/29/2024"), At(2024, 2, 29));
    // A valid date can equal the failure value: the first day of year 1 is the minimum itself, so
    // the return value alone cannot tell the two apart.
    EXPECT_EQ(MainGameUtils::TryParseDateTime("01/01/0001"), DateTime::MinValue);
    // The list covers a missing zero pad, a day the month lacks, month 13, a two-digit year, wrong
    // separators and a trailing space. In "31/12/2024" the day comes first, so 31 is read as the
    // month and refused.
    for (std::string_view text : {"2024-12-31", "", "1/2/2024", "02/30/2024", "13/01/2024", "12/31/24",
                                  "12-31-2024", "ab/cd/efgh", "12/31/2024 ", "31/12/2024", "00/10/2024"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MainGameUtils::TryParseDateTime(text), DateTime::MinValue);
    }
}

TEST(MainGameUtilsTest, StoredDatesRoundTripAndGarbageGivesTheMinimum) {
    engine::Log::SetConsole(false);
    testsupport::LogCapture log;
    DateTime end = At(2024, 12, 31, 18, 30, 5);
    EXPECT_EQ(MainGameUtils::ReverseStringToDateTime(end.ToStorageText()), end);
    EXPECT_EQ(MainGameUtils::ReverseStringToDateTime(""), DateTime::MinValue);
    // Empty text gives the minimum without a log line. This has to be checked before the bad texts
    // below add their two warnings.
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(MainGameUtils::ReverseStringToDateTime("31/12/2024 6:30:05 PM"), DateTime::MinValue);
    EXPECT_EQ(MainGameUtils::ReverseStringToDateTime("not a date"), DateTime::MinValue);
    EXPECT_EQ(log.Count("Not a stored date", LogLevel::Warning), 2);
    engine::Log::SetConsole(true);
}

TEST(MainGameUtilsTest, ScreenShapeDecidesTabletAndMultipliers) {
    struct Case {
        int width, height;
        bool tablet;
        float heightMultiplier, widthMultiplier;
    };
    // The height multiplier is the device ratio over 16:9, so 2400/1080 gives 2.222 / 1.778 =
    // 1.25, and 1600/1000 gives 0.9. A ratio below 1.6 makes a tablet: its height multiplier stays
    // 1 and the width takes the inverse, so 1536x2048 gives 24576/18432 = 1.333. At 1001x1600 the
    // ratio is 1.598, just inside the tablet range.
    const Case cases[] = {
        {1080, 1920, false, 1.0f, 1.0f},
        {1080, 2400, false, 1.25f, 1.0f},
        {1536, 2048, true, 1.0f, (1536.0f * 16.0f) / (2048.0f * 9.0f)},
        {1000, 1600, false, 0.9f, 1.0f},  // exactly 1.6 is a phone
        {1001, 1600, true, 1.0f, (1001.0f * 16.0f) / (1600.0f * 9.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        engine::Screen::SetSize(c.width, c.height);
        EXPECT_FLOAT_EQ(MainGameUtils::deviceRatio(),
                        static_cast<float>(c.height) / static_cast<float>(c.width));
        EXPECT_EQ(MainGameUtils::isTablet(), c.tablet);
        EXPECT_FLOAT_EQ(MainGameUtils::deviceHeightMultiplier(), c.heightMultiplier);
        EXPECT_FLOAT_EQ(MainGameUtils::deviceWidthMultiplier(), c.widthMultiplier);
    }
    // The size is static state, so the portrait default is put back for tests that run later in
    // the same process.
    engine::Screen::SetSize(1080, 1920);
}

TEST(MainGameUtilsTest, TryParseEnumAcceptsOnlyDefinedMembers) {
    struct Case {
        std::string_view text;
        bool ok;
        Difficulty expected;
    };
    // Names match in any letter case and with spaces around them. A number that parses but names
    // no member returns false and is still written to the result, as 99 and -1 show. Text that
    // does not parse resets the result to zero, which is Easy.
    const Case cases[] = {
        {"Hard", true, Difficulty::Hard},
        {"hard", true, Difficulty::Hard},
        {"EXTREME", true, Difficulty::Extreme},
        {" Easy ", true, Difficulty::Easy},
        {"2", true, Difficulty::Hard},
        {"+4", true, Difficulty::Master},
        {"99", false, static_cast<Difficulty>(99)},
        {"-1", false, static_cast<Difficulty>(-1)},
        {"", false, Difficulty::Easy},
        {"Har", false, Difficulty::Easy},
        {"2x", false, Difficulty::Easy},
        {"1.0", false, Difficulty::Easy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects Medium, so a call that left the result untouched would fail the
        // comparison below.
        Difficulty result = Difficulty::Medium;
        EXPECT_EQ(MainGameUtils::TryParseEnum(c.text, result), c.ok);
        EXPECT_EQ(result, c.expected);
    }

    Sparse sparse{};
    EXPECT_TRUE(MainGameUtils::TryParseEnum("-1", sparse));
    EXPECT_EQ(sparse, Sparse::Low);
    // Zero fits the underlying type but lies in the gap between the members, so it is refused for
    // a different reason than 300.
    EXPECT_FALSE(MainGameUtils::TryParseEnum("0", sparse));
    EXPECT_FALSE(MainGameUtils::TryParseEnum("300", sparse));  // does not fit int8_t
}

TEST(MainGameUtilsTest, FieldByNameNeedsTheExactNameAndType) {
    FlagsRecord record;
    record.IsShowPopUpVIP = true;
    EXPECT_TRUE(MainGameUtils::GetStringParameterEqualTo<bool>(record, "IsShowPopUpVIP"));
    EXPECT_FALSE(
        MainGameUtils::GetStringParameterEqualTo<bool>(record, "isShowPopUpVIP"));  // the other field
    record.isShowPopUpVIP = true;
    EXPECT_TRUE(MainGameUtils::GetStringParameterEqualTo<bool>(record, "isShowPopUpVIP"));

    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<int32_t>(record, "Count"), 7);
    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<int64_t>(record, "Big"), 1'000'000'000'000);
    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<float>(record, "Ratio"), 0.25f);
    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<double>(record, "Precise"), 0.1);
    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<std::string>(record, "Name"), "velour");

    // A field of another type, or no field at all, gives the type's default.
    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<int64_t>(record, "Count"), 0);
    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<int32_t>(record, "IsShowPopUpVIP"), 0);
    // 0.25f would convert to double exactly, so getting 0.0 shows that the lookup compares types
    // and does not widen.
    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<double>(record, "Ratio"), 0.0);
    EXPECT_EQ(MainGameUtils::GetStringParameterEqualTo<std::string>(record, "Missing"), "");
    EXPECT_FALSE(MainGameUtils::GetStringParameterEqualTo<bool>(record, "ISSHOWPOPUPVIP"));
}

}  // namespace

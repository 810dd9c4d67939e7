/*
 * Pins down the calendar value type: building it from parts, its tick count, reading the parts
 * back, arithmetic, the storage text and the current time. Most tests build their expected values
 * through one checked helper, which rests on the validation tested first. Two rules run through
 * the cases: invalid parts or text give an empty optional, while arithmetic that leaves the range
 * stops at the nearest end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Time.h"

namespace {

using engine::DateTime;
using namespace std::chrono_literals;

// Builds a value from parts that must be valid. Bad parts fail the calling test but do not stop
// it, because the helper then goes on with MinValue instead of reading an empty optional.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    auto value = DateTime::FromParts(y, mo, d, h, mi, s, ms);
    EXPECT_TRUE(value.has_value()) << y << "-" << mo << "-" << d;
    return value.value_or(DateTime::MinValue);
}

TEST(DateTimeTest, PartsAreValidated) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        bool valid;
    };
    // A century year is a leap year only when 400 divides it, so 29 February exists in 2000 but
    // not in 1900. The other rows step just past one limit at a time, and the last two are the
    // earliest and latest dates accepted.
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 0, 0, true},    {2023, 2, 29, 0, 0, 0, 0, false},
        {1900, 2, 29, 0, 0, 0, 0, false},   {2000, 2, 29, 0, 0, 0, 0, true},
        {2024, 4, 31, 0, 0, 0, 0, false},   {2024, 0, 1, 0, 0, 0, 0, false},
        {2024, 13, 1, 0, 0, 0, 0, false},   {2024, 1, 0, 0, 0, 0, 0, false},
        {2024, 1, 32, 0, 0, 0, 0, false},   {2024, 1, 1, 24, 0, 0, 0, false},
        {2024, 1, 1, 0, 60, 0, 0, false},   {2024, 1, 1, 0, 0, 60, 0, false},
        {2024, 1, 1, 0, 0, 0, 1000, false}, {2024, 1, 1, -1, 0, 0, 0, false},
        {0, 12, 31, 0, 0, 0, 0, false},     {10000, 1, 1, 0, 0, 0, 0, false},
        {1, 1, 1, 0, 0, 0, 0, true},        {9999, 12, 31, 23, 59, 59, 999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi
                                        << ":" << c.s << "." << c.ms);
        EXPECT_EQ(DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms).has_value(), c.valid);
    }
}

TEST(DateTimeTest, TicksMatchTheCalendar) {
    EXPECT_EQ(At(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(At(1, 1, 1), DateTime::MinValue);
    EXPECT_EQ(At(1970, 1, 1).Ticks(), DateTime::UNIX_EPOCH_TICKS);
    // A millisecond holds 10,000 ticks, so 9,999 more ticks after .999 reach the very last tick of
    // year 9999.
    EXPECT_EQ(At(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9'999, DateTime::MaxValue.Ticks());
    // This is 20,088 whole days of 86,400 seconds after the epoch.
    EXPECT_EQ(At(2024, 12, 31).ToUnixSeconds(), 1'735'603'200);
    EXPECT_EQ(DateTime::FromUnixSeconds(1'735'603'200), At(2024, 12, 31));
    // Before 1970 the seconds round toward the past.
    EXPECT_EQ(DateTime::FromTicks(DateTime::UNIX_EPOCH_TICKS - 1).ToUnixSeconds(), -1);
}

TEST(DateTimeTest, AccessorsReadBackTheParts) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        int dayOfYear, dayOfWeek;
    };
    // The last two columns are the day of the year, counted from 1, and the day of the week, with
    // Sunday as 0. Day 60 is 29 February in 2024 (31 + 29) but 1 March in 1900 (31 + 28 + 1).
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},              // a Monday
        {2024, 2, 29, 13, 5, 9, 250, 60, 4},      // leap day, Thursday
        {2024, 12, 31, 23, 59, 59, 999, 366, 2},  // last day of a leap year, Tuesday
        {2023, 12, 31, 0, 0, 0, 0, 365, 0},       // Sunday
        {1900, 3, 1, 12, 0, 0, 0, 60, 4},         // 1900 is no leap year
        {9999, 12, 31, 23, 59, 59, 999, 365, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
        DateTime t = At(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.Millisecond(), c.ms);
        EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(t.Date(), At(c.y, c.mo, c.d));
    }
}

TEST(DateTimeTest, ArithmeticWithDurations) {
    // One hour before midnight on the eve of a leap day, so the sums below must pass through 29
    // February: 25 hours later is 1 March, not 2 March.
    DateTime start = At(2024, 2, 28, 23, 0, 0);
    EXPECT_EQ(start + 1h, At(2024, 2, 29));
    EXPECT_EQ(start + 25h, At(2024, 3, 1));
    EXPECT_EQ(start - 24h, At(2024, 2, 27, 23, 0, 0));
    EXPECT_EQ(start + std::chrono::duration<double>(0.5), At(2024, 2, 28, 23, 0, 0, 500));
    EXPECT_EQ(At(2024, 3, 1) - start, DateTime::Duration(25h));
    EXPECT_EQ(start - At(2024, 3, 1), -DateTime::Duration(25h));
    // A day and a half is 36 hours: 24 lead to 29 February 23:00 and 12 more to 1 March 11:00.
    EXPECT_EQ(start.AddDays(1.5), At(2024, 3, 1, 11, 0, 0));
    EXPECT_EQ(start.AddSeconds(-3600), At(2024, 2, 28, 22, 0, 0));

    DateTime moving = start;
    moving += 2h;
    moving -= 30min;
    EXPECT_EQ(moving, At(2024, 2, 29, 0, 30, 0));
    EXPECT_LT(start, moving);
    EXPECT_GT(moving, start);
}

// The day is cut to the length of the target month, so 31 January becomes 29 February in 2024 and
// 28 February in 2023. The time of day is kept, and a negative count can cross into the year
// before.
TEST(DateTimeTest, CalendarMonthsClampTheDay) {
    EXPECT_EQ(At(2024, 1, 31, 8, 0, 0).AddMonths(1), At(2024, 2, 29, 8, 0, 0));
    EXPECT_EQ(At(2023, 1, 31).AddMonths(1), At(2023, 2, 28));
    EXPECT_EQ(At(2024, 3, 15).AddMonths(-3), At(2023, 12, 15));
    EXPECT_EQ(At(2024, 2, 29).AddYears(1), At(2025, 2, 28));
}

TEST(DateTimeTest, ArithmeticSaturatesAtTheEnds) {
    EXPECT_EQ(DateTime::MinValue - 1s, DateTime::MinValue);
    EXPECT_EQ(DateTime::MaxValue + 24h, DateTime::MaxValue);
    // This many hours would overflow a 64-bit count when turned into ticks, so the limit has to
    // apply before the conversion. A wrapped result could land at the wrong end or in the middle
    // of the range.
    EXPECT_EQ(DateTime::MinValue + std::chrono::hours(std::numeric_limits<int64_t>::max() / 2),
              DateTime::MaxValue);
    EXPECT_EQ(DateTime::MaxValue - std::chrono::hours(std::numeric_limits<int64_t>::max() / 2),
              DateTime::MinValue);
    // The double is far beyond any 64-bit integer, and converting it unchecked would be undefined
    // behaviour.
    EXPECT_EQ(DateTime::MinValue.AddDays(1e300), DateTime::MaxValue);
    EXPECT_EQ(DateTime::MaxValue.AddMonths(1), DateTime::MaxValue);
    EXPECT_EQ(DateTime::MinValue.AddMonths(-1), DateTime::MinValue);
    EXPECT_EQ(DateTime::FromTicks(-5), DateTime::MinValue);
}

TEST(DateTimeTest, StorageTextRoundTrips) {
    // The samples carry no milliseconds, because the text stops at whole seconds and a fraction
    // would not come back. Small years and single digits show that the padding is written and read
    // alike.
    for (DateTime t : {At(2024, 12, 31, 23, 59, 59), At(1, 1, 1), At(9999, 12, 31, 23, 59, 59),
                       At(2024, 2, 29, 7, 5, 3)}) {
        std::string text = t.ToStorageText();
        SCOPED_TRACE(text);
        EXPECT_EQ(DateTime::FromStorageText(text), t);
    }
    EXPECT_EQ(At(1, 1, 1).ToStorageText(), "0001-01-01 00:00:00");
    EXPECT_EQ(At(2024, 2, 29, 7, 5, 3, 999).ToStorageText(), "2024-02-29 07:05:03");  // fraction dropped
}

TEST(DateTimeTest, StorageTextRejectsAnythingElse) {
    // Several of these have the full 19 characters of a valid text, such as the one with a
    // one-digit month and a trailing space. Length alone therefore cannot decide: separators,
    // digits and calendar ranges count too.
    for (std::string_view text :
         {"", "2024-12-31", "2024-12-31T10:00:00", " 2024-12-31 10:00:00", "2024-12-31 10:00:00 ",
          "2024-13-01 00:00:00", "2024-02-30 10:00:00", "2024-12-31 24:00:00", "0000-01-01 00:00:00",
          "12/31/2024 10:00:00", "2024-1-31 10:00:00 ", "２０２４-12-31 10:00", "garbage text here!!",
          "2024-12-31 10:00:0x", "-024-12-31 10:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DateTime::FromStorageText(text), std::nullopt);
    }
}

TEST(DateTimeTest, NowReadsTheEngineWallClock) {
    // The manual clock holds a UTC moment and a local offset of two hours, so UtcNow gives 12:30
    // and Now 14:30. Today is the local date at midnight.
    auto moment = std::chrono::sys_days{std::chrono::year{2024} / 6 / 1} + 12h + 30min;
    engine::Time::SetWallClock(std::make_shared<engine::ManualWallClock>(moment, std::chrono::hours(2)));
    EXPECT_EQ(DateTime::UtcNow(), At(2024, 6, 1, 12, 30, 0));
    EXPECT_EQ(DateTime::Now(), At(2024, 6, 1, 14, 30, 0));
    EXPECT_EQ(DateTime::Today(), At(2024, 6, 1));
    EXPECT_EQ(DateTime::UtcNow().ToTimePoint(), moment);
    // The wall clock is static, so the manual one must not stay in place for the tests that
    // follow.
    engine::Time::SetWallClock(nullptr);
}

}  // namespace

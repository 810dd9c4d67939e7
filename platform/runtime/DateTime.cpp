/*
 * Converts between a tick count and calendar fields, and does the date arithmetic that needs a
 * calendar. Reads go from ticks to whole days to a year, month and day through CivilOf; writes
 * come back through DaysFromCivil, with DAYS_TO_UNIX_EPOCH shifting between the day count that
 * starts in year 1 and the one that starts in 1970. New values pass through the clamp in
 * FromTicks, so m_ticks is never negative, and CivilOf relies on that.
 */
#include "platform/runtime/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/runtime/Time.h"

namespace engine {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t DAYS_TO_UNIX_EPOCH = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is counted from March, which puts the leap day last and moves January and February
    // into the year before. For 2024-03-01 era is 5, yoe 24, doy 0 and doe 8766, giving 730485 +
    // 8766 - 719468 = 19783.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468;
}

struct Civil {
    int year;
    int month;
    int day;
};

constexpr Civil CivilFromDays(int64_t z) {
    z += 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    // Leap days are taken out before dividing by 365, or the end of a long cycle would spill into
    // the next year. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which is
    // 1970-01-01.
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

static_assert(DaysFromCivil(1, 1, 1) == -DAYS_TO_UNIX_EPOCH);
static_assert(DAYS_TO_UNIX_EPOCH * DateTime::TICKS_PER_DAY == DateTime::UNIX_EPOCH_TICKS);
// The last valid tick is one before the midnight that follows 9999-12-31.
static_assert((DaysFromCivil(9999, 12, 31) + DAYS_TO_UNIX_EPOCH + 1) * DateTime::TICKS_PER_DAY - 1 ==
              DateTime::MAX_TICKS);

Civil CivilOf(int64_t ticks) {
    // Plain division rounds down here only because ticks are not negative.
    return CivilFromDays(ticks / DateTime::TICKS_PER_DAY - DAYS_TO_UNIX_EPOCH);
}

// Reads exactly `count` ASCII digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > text.size())
        return false;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // Written only on success, so a failed read leaves the caller's value as it was.
    out = value;
    return true;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The month is checked before DaysInMonth is asked, and everything is checked before the sums,
    // so FromTicks never has to clamp a bad part into a valid date.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return std::nullopt;
    }
    int64_t days = DaysFromCivil(year, month, day) + DAYS_TO_UNIX_EPOCH;
    int64_t ticks = days * TICKS_PER_DAY + hour * TICKS_PER_HOUR + minute * TICKS_PER_MINUTE +
                    second * TICKS_PER_SECOND + millisecond * TICKS_PER_MILLISECOND;
    return FromTicks(ticks);
}

DateTime DateTime::Now() {
    // FromTimePoint applies no zone, so the local offset must already be in the time point.
    return FromTimePoint(Time::LocalNow());
}
DateTime DateTime::UtcNow() {
    return FromTimePoint(Time::UtcNow());
}

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point moment) {
    // floor rounds toward the past on both sides of 1970, where a cast would round earlier moments
    // up.
    return FromTicks(UNIX_EPOCH_TICKS) + std::chrono::floor<Duration>(moment.time_since_epoch());
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
    auto since = Duration(m_ticks - UNIX_EPOCH_TICKS);
    return std::chrono::system_clock::time_point(
        std::chrono::floor<std::chrono::system_clock::duration>(since));
}

int64_t DateTime::ToUnixSeconds() const {
    int64_t ticks = m_ticks - UNIX_EPOCH_TICKS;
    int64_t seconds = ticks / TICKS_PER_SECOND;
    // Division truncates toward zero, so a negative remainder needs one step down: one tick before
    // 1970 gives 0, then -1.
    if (ticks % TICKS_PER_SECOND < 0)
        --seconds;
    return seconds;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    // The saturating operator+ turns a huge count into MaxValue or MinValue.
    return FromTicks(UNIX_EPOCH_TICKS) + std::chrono::seconds(seconds);
}

int DateTime::Year() const {
    return CivilOf(m_ticks).year;
}
int DateTime::Month() const {
    return CivilOf(m_ticks).month;
}
int DateTime::Day() const {
    return CivilOf(m_ticks).day;
}

int DateTime::DayOfYear() const {
    Civil civil = CivilOf(m_ticks);
    return static_cast<int>(DaysFromCivil(civil.year, civil.month, civil.day) -
                            DaysFromCivil(civil.year, 1, 1)) +
           1;
}

DateTime DateTime::AddScaled(double amount, int64_t ticksPerUnit) const {
    if (std::isnan(amount))
        return *this;
    // Rounding comes first because the later cast to whole ticks truncates and could lose one.
    // Infinite or huge products are left to the saturation in operator+.
    double ticks = std::round(amount * static_cast<double>(ticksPerUnit));
    return *this + std::chrono::duration<double, Duration::period>(ticks);
}

DateTime DateTime::AddMonths(int months) const {
    Civil civil = CivilOf(m_ticks);
    // Months are numbered from year 0, so 12 is January of year 1. For 2024-01-31 plus one month
    // the index is 24289, which splits into year 2024 and month 2, and the day drops to 29.
    int64_t index = static_cast<int64_t>(civil.year) * 12 + (civil.month - 1) + months;
    if (index < 12)
        return MinValue;
    if (index > 9999LL * 12 + 11)
        return MaxValue;
    int year = static_cast<int>(index / 12);
    int month = static_cast<int>(index % 12) + 1;
    int day = civil.day < DaysInMonth(year, month) ? civil.day : DaysInMonth(year, month);
    int64_t days = DaysFromCivil(year, month, day) + DAYS_TO_UNIX_EPOCH;
    // The time of day is carried over unchanged.
    return FromTicks(days * TICKS_PER_DAY + m_ticks % TICKS_PER_DAY);
}

std::string DateTime::ToStorageText() const {
    Civil civil = CivilOf(m_ticks);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", civil.year, civil.month, civil.day,
                  Hour(), Minute(), Second());
    return text;
}

std::optional<DateTime> DateTime::FromStorageText(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) ||
        !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) ||
        !ReadDigits(text, 17, 2, second)) {
        return std::nullopt;
    }
    // Digits alone don't make a date: "2024-02-30 00:00:00" gets this far and is refused by
    // FromParts.
    return FromParts(year, month, day, hour, minute, second);
}

std::ostream& operator<<(std::ostream& out, const DateTime& value) {
    return out << value.ToStorageText();
}

}  // namespace engine

#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A calendar date and time of day (proleptic Gregorian, years 1 to 9999) held as a count
/// of 100-ns ticks since 0001-01-01 00:00:00, which is MinValue (0 ticks). The value carries
/// no time zone: Now() gives local wall time, UtcNow() UTC, and the caller knows which it holds.
/// Arithmetic saturates at MinValue and MaxValue instead of overflowing.
class DateTime {
public:
    /// One tick is 100 ns; differences of two dates come out in ticks.
    using Duration = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

    static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
    static constexpr int64_t TICKS_PER_SECOND = 1000 * TICKS_PER_MILLISECOND;
    static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
    static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
    static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;
    /// 9999-12-31 23:59:59.9999999.
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;
    /// 1970-01-01 00:00:00.
    static constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

    static const DateTime MinValue;
    static const DateTime MaxValue;

    /// MinValue.
    constexpr DateTime() = default;

    /// The date `ticks` after MinValue, clamped to [MinValue, MaxValue].
    static constexpr DateTime FromTicks(int64_t ticks) {
        DateTime value;
        value.m_ticks = ticks < 0 ? 0 : (ticks > MAX_TICKS ? MAX_TICKS : ticks);
        return value;
    }

    /// A date from its parts; nullopt unless every part is in range (year 1-9999, month 1-12,
    /// a day that the month has, hour 0-23, minute and second 0-59, millisecond 0-999).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);

    /// Local wall time from engine::Time::LocalNow().
    static DateTime Now();
    /// UTC from engine::Time::UtcNow().
    static DateTime UtcNow();
    /// Today's local date at midnight.
    static DateTime Today() { return Now().Date(); }

    /// A moment of the system clock, its calendar read as UTC.
    static DateTime FromTimePoint(std::chrono::system_clock::time_point moment);
    std::chrono::system_clock::time_point ToTimePoint() const;
    /// Seconds since 1970-01-01 00:00:00 with this value read as UTC (fractions dropped
    /// toward the past).
    int64_t ToUnixSeconds() const;
    static DateTime FromUnixSeconds(int64_t seconds);

    constexpr int64_t Ticks() const { return m_ticks; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(m_ticks / TICKS_PER_HOUR % 24); }
    int Minute() const { return static_cast<int>(m_ticks / TICKS_PER_MINUTE % 60); }
    int Second() const { return static_cast<int>(m_ticks / TICKS_PER_SECOND % 60); }
    int Millisecond() const { return static_cast<int>(m_ticks / TICKS_PER_MILLISECOND % 1000); }
    /// 1 for January 1st, up to 366.
    int DayOfYear() const;
    /// 0 Sunday, 1 Monday, ..., 6 Saturday.
    int DayOfWeek() const { return static_cast<int>((m_ticks / TICKS_PER_DAY + 1) % 7); }
    /// The same day at 00:00:00.
    DateTime Date() const { return FromTicks(m_ticks - m_ticks % TICKS_PER_DAY); }
    Duration TimeOfDay() const { return Duration(m_ticks % TICKS_PER_DAY); }

    static bool IsLeapYear(int year);
    /// 28 to 31; 0 for a month outside 1-12.
    static int DaysInMonth(int year, int month);

    DateTime AddDays(double days) const { return AddScaled(days, TICKS_PER_DAY); }
    DateTime AddHours(double hours) const { return AddScaled(hours, TICKS_PER_HOUR); }
    DateTime AddMinutes(double minutes) const { return AddScaled(minutes, TICKS_PER_MINUTE); }
    DateTime AddSeconds(double seconds) const { return AddScaled(seconds, TICKS_PER_SECOND); }
    DateTime AddMilliseconds(double ms) const { return AddScaled(ms, TICKS_PER_MILLISECOND); }
    /// Calendar months: the day is clamped to the target month's length (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    template <class Rep, class Period>
    DateTime operator+(std::chrono::duration<Rep, Period> delta) const {
        return AddTicksSaturated(ToTicksSaturated(delta));
    }
    template <class Rep, class Period>
    DateTime operator-(std::chrono::duration<Rep, Period> delta) const {
        return AddTicksSaturated(-ToTicksSaturated(delta));
    }
    template <class Rep, class Period>
    DateTime& operator+=(std::chrono::duration<Rep, Period> delta) {
        return *this = *this + delta;
    }
    template <class Rep, class Period>
    DateTime& operator-=(std::chrono::duration<Rep, Period> delta) {
        return *this = *this - delta;
    }
    /// The time from `other` to this date (negative when `other` is later).
    Duration operator-(const DateTime& other) const { return Duration(m_ticks - other.m_ticks); }

    constexpr auto operator<=>(const DateTime&) const = default;

    /// The one text form of stored dates: "yyyy-MM-dd HH:mm:ss", invariant digits, seconds
    /// truncated. FromStorageText accepts exactly that form and only valid dates.
    std::string ToStorageText() const;
    static std::optional<DateTime> FromStorageText(std::string_view text);

private:
    // Ticks for a chrono duration, saturated well outside the date range so no step overflows.
    template <class Rep, class Period>
    static int64_t ToTicksSaturated(std::chrono::duration<Rep, Period> delta) {
        constexpr double LIMIT = 4e18;
        double approx = std::chrono::duration<double, Duration::period>(delta).count();
        if (!(approx < LIMIT))
            return approx != approx ? 0 : static_cast<int64_t>(LIMIT);
        if (!(approx > -LIMIT))
            return -static_cast<int64_t>(LIMIT);
        return std::chrono::duration_cast<Duration>(delta).count();
    }
    DateTime AddTicksSaturated(int64_t ticks) const { return FromTicks(m_ticks + ticks); }
    DateTime AddScaled(double amount, int64_t ticksPerUnit) const;

    int64_t m_ticks = 0;
};

inline constexpr DateTime DateTime::MinValue = DateTime();
inline constexpr DateTime DateTime::MaxValue = DateTime::FromTicks(DateTime::MAX_TICKS);

/// Writes the storage text form (for log lines).
std::ostream& operator<<(std::ostream& out, const DateTime& value);

}  // namespace engine

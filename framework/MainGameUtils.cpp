/*
 * Reads dates from text and derives layout factors from the screen size. Both date readers answer
 * bad input with the minimum date, so callers compare against that value instead of catching an
 * error. The shape helpers read the screen anew at each call, and at least one of the two
 * multipliers is 1 for any screen.
 */
#include "framework/MainGameUtils.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"

namespace {

constexpr std::string_view LOG_TAG = "[MainGameUtils]";

// The caller must make sure that `pos + 1` is inside the text. `out` is written only when both
// characters are digits.
bool TwoDigits(std::string_view text, std::size_t pos, int& out) {
    char a = text[pos];
    char b = text[pos + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return false;
    out = (a - '0') * 10 + (b - '0');
    return true;
}

}  // namespace

engine::DateTime MainGameUtils::ReverseStringToDateTime(std::string_view dateString) {
    if (dateString.empty())
        return engine::DateTime::MinValue;
    if (auto date = engine::DateTime::FromStorageText(dateString))
        return *date;
    engine::Log::Warning(LOG_TAG,
                         engine::Concat("Not a stored date: \"", dateString, "\"; using the minimum date"));
    return engine::DateTime::MinValue;
}

engine::DateTime MainGameUtils::TryParseDateTime(std::string_view dateString) {
    // MM/dd/yyyy
    if (dateString.size() != 10 || dateString[2] != '/' || dateString[5] != '/') {
        return engine::DateTime::MinValue;
    }
    int month = 0, day = 0, high = 0, low = 0;
    if (!TwoDigits(dateString, 0, month) || !TwoDigits(dateString, 3, day) ||
        !TwoDigits(dateString, 6, high) || !TwoDigits(dateString, 8, low)) {
        return engine::DateTime::MinValue;
    }
    // "03/15/2024" arrives here as month 3, day 15, high 20 and low 24, so the year is 20 * 100 +
    // 24 = 2024.
    return engine::DateTime::FromParts(high * 100 + low, month, day).value_or(engine::DateTime::MinValue);
}

float MainGameUtils::deviceRatio() {
    // The casts come before the division; as integers 1920 / 1080 would give 1.
    return static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
}

bool MainGameUtils::isTablet() {
    return deviceRatio() < 1.6f;
}

float MainGameUtils::deviceHeightMultiplier() {
    if (isTablet())
        return 1.0f;
    auto width = static_cast<float>(engine::Screen::width());
    auto height = static_cast<float>(engine::Screen::height());
    // A 1080 x 2400 screen gives 21600 / 17280 = 1.25, and a 9:16 screen gives 1.
    return (height * 9.0f) / (width * 16.0f);
}

float MainGameUtils::deviceWidthMultiplier() {
    if (!isTablet())
        return 1.0f;
    auto width = static_cast<float>(engine::Screen::width());
    auto height = static_cast<float>(engine::Screen::height());
    return (width * 16.0f) / (height * 9.0f);
}

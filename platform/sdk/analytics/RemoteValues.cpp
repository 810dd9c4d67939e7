/*
 * Parses a JSON object into typed remote values and converts each value on demand to text,
 * boolean, integer or double. ParseRemoteValues picks the variant alternative from the JSON type,
 * and the ConfigValue reads then test which alternative is held. A conversion that would lose a
 * fraction or leave unread text gives nullopt, leaving the fallback to the caller. Lower,
 * IntegralDouble and FormatDouble hold the shared conversion rules.
 */
#include "platform/sdk/analytics/RemoteValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/runtime/Record.h"

namespace engine::sdk::analytics {

namespace {

// Lowers ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 sequences,
// pass unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

// Converts only when nothing is lost: 30.0 gives 30, while 30.5, NaN and the infinities give
// nullopt.
std::optional<int64_t> IntegralDouble(double d) {
    // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
    constexpr double LIMIT = 9223372036854775808.0;
    // The upper bound is exclusive because 2^63 is one more than the largest int64_t, while -2^63
    // itself fits. The range must be tested before the cast, which is undefined for a double out
    // of range.
    if (!std::isfinite(d) || d != std::floor(d) || d >= LIMIT || d < -LIMIT)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

}  // namespace

std::string FormatDouble(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // The shortest round-trip form of a double needs at most 24 characters, so the buffer always
    // suffices. to_chars writes no terminator, hence the string is built from the end pointer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> ConfigValue::StringValue() const {
    // A default ConfigValue holds an empty string in its variant; without this test it would read
    // as "" instead of as no value.
    if (!HasValue())
        return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&m_value))
        return *s;
    if (const auto* b = std::get_if<bool>(&m_value))
        return std::string(*b ? "true" : "false");
    if (const auto* i = std::get_if<int64_t>(&m_value))
        return std::to_string(*i);
    // The three other alternatives are ruled out by now, so std::get cannot throw.
    return FormatDouble(std::get<double>(m_value));
}

// A floating value never reads as a boolean: JSON 1 gives true, but 1.0 is held as a double and
// gives nullopt.
std::optional<bool> ConfigValue::BooleanValue() const {
    if (!HasValue())
        return std::nullopt;
    if (const auto* b = std::get_if<bool>(&m_value))
        return *b;
    if (const auto* i = std::get_if<int64_t>(&m_value)) {
        if (*i == 0 || *i == 1)
            return *i == 1;
        return std::nullopt;
    }
    if (const auto* s = std::get_if<std::string>(&m_value)) {
        const std::string lower = Lower(*s);
        if (lower == "true" || lower == "1")
            return true;
        if (lower == "false" || lower == "0")
            return false;
    }
    return std::nullopt;
}

std::optional<int64_t> ConfigValue::LongValue() const {
    if (!HasValue())
        return std::nullopt;
    if (const auto* i = std::get_if<int64_t>(&m_value))
        return *i;
    if (const auto* d = std::get_if<double>(&m_value))
        return IntegralDouble(*d);
    if (const auto* s = std::get_if<std::string>(&m_value)) {
        int64_t out = 0;
        const char* end = s->data() + s->size();
        const auto result = std::from_chars(s->data(), end, out);
        // The end test rejects trailing text: "30" gives 30, but "30s" and "0.5" stop early and
        // give nullopt. Out-of-range numbers fail through `ec`, and from_chars accepts neither
        // leading spaces nor a plus sign.
        if (result.ec == std::errc{} && result.ptr == end && !s->empty())
            return out;
    }
    return std::nullopt;
}

std::optional<double> ConfigValue::DoubleValue() const {
    if (!HasValue())
        return std::nullopt;
    if (const auto* d = std::get_if<double>(&m_value))
        return *d;
    // Integers beyond 2^53 in magnitude may be rounded to the nearest double.
    if (const auto* i = std::get_if<int64_t>(&m_value))
        return static_cast<double>(*i);
    if (const auto* s = std::get_if<std::string>(&m_value)) {
        double out = 0.0;
        const char* end = s->data() + s->size();
        // from_chars ignores the locale, so the decimal separator is always a point; "1e3" gives
        // 1000.
        const auto result = std::from_chars(s->data(), end, out);
        if (result.ec == std::errc{} && result.ptr == end && !s->empty())
            return out;
    }
    return std::nullopt;
}

// Works all or nothing: one unsupported member rejects the whole document, so a partial set is
// never returned. An empty object succeeds with an empty map, and `error` is left untouched on
// success.
std::optional<RemoteValues> ParseRemoteValues(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RemoteValues> {
        if (error != nullptr)
            *error = std::move(why);
        return std::nullopt;
    };
    std::string parseError;
    std::optional<nlohmann::json> document = engine::ParseJson(text, &parseError);
    if (!document)
        return fail("not valid JSON: " + parseError);
    if (!document->is_object())
        return fail(std::string("expected a JSON object of values, got ") + document->type_name());
    RemoteValues values;
    for (const auto& [key, value] : document->items()) {
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (value.is_boolean()) {
            values.emplace(key, value.get<bool>());
        } else if (value.is_number_integer()) {
            // nlohmann counts unsigned numbers as integers too. One above the int64_t maximum,
            // such as 9223372036854775808, is kept as a double, since reading it as int64_t would
            // turn it negative.
            if (value.is_number_unsigned() &&
                value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                values.emplace(key, static_cast<double>(value.get<uint64_t>()));
            } else {
                values.emplace(key, value.get<int64_t>());
            }
        } else if (value.is_number_float()) {
            values.emplace(key, value.get<double>());
        } else {
            return fail("the value of \"" + key + "\" is a JSON " + value.type_name() +
                        ", not text, a boolean or a number");
        }
    }
    return values;
}

}  // namespace engine::sdk::analytics

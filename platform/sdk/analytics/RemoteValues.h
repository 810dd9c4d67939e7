#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::sdk::analytics {

/// One remote value as its source held it: text, a boolean, an integer or a floating number.
using RemoteValue = std::variant<std::string, bool, int64_t, double>;
/// Remote values by key.
using RemoteValues = std::map<std::string, RemoteValue, std::less<>>;

/// Where a value read by key came from: `Static` means the source holds no value for the key.
enum class ValueSource { Static, Default, Remote };

/// One value read by key, with typed reads. A read that does not convert gives no value:
/// - text: text as held, numbers in their shortest round-trip form ("0.5", "30", "1e+300"),
///   booleans as "true" / "false";
/// - boolean: a boolean; the texts "true", "false", "1", "0" (any letter case); the integers 0, 1;
/// - 64-bit integer: an integer; a floating number with an integral value within range; a text
///   that is wholly a decimal integer within range;
/// - double: a number; a text that is wholly a decimal number ("nan" and "inf" included: the
///   caller decides what it accepts).
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(RemoteValue value, ValueSource source) : m_value(std::move(value)), m_source(source) {}

    ValueSource Source() const { return m_source; }
    bool HasValue() const { return m_source != ValueSource::Static; }

    std::optional<std::string> StringValue() const;
    std::optional<bool> BooleanValue() const;
    std::optional<int64_t> LongValue() const;
    std::optional<double> DoubleValue() const;

private:
    RemoteValue m_value;
    ValueSource m_source = ValueSource::Static;
};

/// Reads remote values from JSON text: an object whose members are all scalars (text,
/// boolean, number). Anything else (not JSON, not an object, a member that is an object, an
/// array or null) gives nullopt with the reason in `error`. Numbers beyond the double range
/// are kept as infinities. Never throws.
std::optional<RemoteValues> ParseRemoteValues(std::string_view text, std::string* error = nullptr);

/// The text form of a double that reads back to the same value, independent of the locale.
std::string FormatDouble(double value);

}  // namespace engine::sdk::analytics

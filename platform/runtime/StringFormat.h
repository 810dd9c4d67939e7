/*
 * Turns values into text and fills numbered placeholders with them. FormatArg's constructor sorts
 * a value into a kind at compile time and stores its own copy; Write later applies a specifier
 * according to that kind and falls back to Plain. FormatIndexedArgs scans the format once, calling
 * Write for each valid placeholder and padding the result. FormatIndexed packs its arguments for
 * that scan, and ToText uses the same conversion without a specifier.
 */
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/EnumNames.h"

namespace engine {

namespace format_detail {

// Gives the constructor's last branch a readable compile error when a type has no operator<<.
template <class T>
concept Streamable = requires(std::ostream& out, const T& value) {
    out << value;
};

}  // namespace format_detail

/// One argument of FormatIndexed: a number, a flag or a text, kept with its kind so numeric
/// format specifiers can apply. Flags read "True"/"False"; enumerations listed with
/// ENGINE_ENUM_NAMES read as their member name, other enumerations as their number.
class FormatArg {
public:
    // The order of the branches matters. bool and char are integral types too, so they must be
    // caught before the integer branches or they would print as numbers; signed char and unsigned
    // char do print as numbers. Pointers and literals come before string_view so that a null
    // pointer can be tested first.
    template <class T>
    FormatArg(const T& value) {  // NOLINT: implicit by design, arguments are passed as they are
        using V = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<V, bool>) {
            m_kind = Kind::Text;
            m_text = value ? "True" : "False";
        } else if constexpr (std::is_same_v<V, char>) {
            m_kind = Kind::Text;
            m_text.assign(1, value);
        } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
            m_kind = Kind::Signed;
            m_signed = static_cast<int64_t>(value);
        } else if constexpr (std::is_integral_v<V>) {
            m_kind = Kind::Unsigned;
            m_unsigned = static_cast<uint64_t>(value);
        } else if constexpr (std::is_same_v<V, float>) {
            // Float keeps a kind of its own so that Plain can convert back: 0.1f then prints as
            // 0.1, whereas its value as a double would print as 0.10000000149011612.
            m_kind = Kind::Float;
            m_double = static_cast<double>(value);
        } else if constexpr (std::is_floating_point_v<V>) {
            m_kind = Kind::Double;
            m_double = static_cast<double>(value);
        } else if constexpr (std::is_enum_v<V>) {
            if constexpr (HasEnumNames<V>) {
                // An enumeration value without a listed name falls through to its underlying
                // number.
                if (auto name = EnumName(value)) {
                    m_kind = Kind::Text;
                    m_text = *name;
                    return;
                }
            }
            using U = std::underlying_type_t<V>;
            if constexpr (std::is_signed_v<U>) {
                m_kind = Kind::Signed;
                m_signed = static_cast<int64_t>(value);
            } else {
                m_kind = Kind::Unsigned;
                m_unsigned = static_cast<uint64_t>(value);
            }
        } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
            m_kind = Kind::Text;
        } else if constexpr (std::is_convertible_v<const V&, const char*>) {
            const char* text = value;
            m_kind = Kind::Text;
            // A null pointer becomes empty text; building a std::string from it would be undefined
            // behaviour.
            if (text != nullptr)
                m_text = text;
        } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            m_kind = Kind::Text;
            // Copies the characters, so the argument does not depend on the source string staying
            // alive.
            m_text = std::string_view(value);
        } else {
            static_assert(format_detail::Streamable<V>, "argument cannot be written as text");
            std::ostringstream out;
            out << value;
            m_kind = Kind::Text;
            m_text = out.str();
        }
    }

    /// The argument as text with no format specifier.
    std::string Text() const { return Write({}); }

    /// The argument as text under a specifier: "D<n>" pads integers with zeros to n digits,
    /// "F<n>" and "N<n>" write numbers with n decimals (N also groups thousands with ",").
    /// Other specifiers and specifiers on texts write the plain text.
    std::string Write(std::string_view spec) const {
        if (m_kind == Kind::Text)
            return m_text;
        // Clearing bit 0x20 turns an ASCII lower-case letter into upper case, so "f2" works like
        // "F2".
        char kind = spec.empty() ? '\0' : static_cast<char>(spec.front() & ~0x20);
        // -1 means that no digit count was given: D then adds no padding, and F and N use two
        // decimals.
        int digits = -1;
        if (spec.size() > 1) {
            int parsed = 0;
            auto [end, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), parsed);
            // The rest of the specifier must be a whole number from 0 to 30. Anything else, such
            // as "F2x" or "F31", cancels the specifier and the plain text is written.
            if (ec == std::errc{} && end == spec.data() + spec.size() && parsed >= 0 && parsed <= 30) {
                digits = parsed;
            } else {
                kind = '\0';
            }
        }
        if (kind == 'D' && (m_kind == Kind::Signed || m_kind == Kind::Unsigned)) {
            bool negative = m_kind == Kind::Signed && m_signed < 0;
            // Negates in unsigned arithmetic because the lowest int64_t has no positive
            // counterpart; 0 - 2^63 wraps to 2^63, which is the right magnitude.
            uint64_t magnitude = m_kind == Kind::Unsigned ? m_unsigned
                                 : negative ? static_cast<uint64_t>(0) - static_cast<uint64_t>(m_signed)
                                            : static_cast<uint64_t>(m_signed);
            std::string text = std::to_string(magnitude);
            // The sign is not counted as a digit: -5 under "D3" gives "-005".
            if (digits > 0 && static_cast<int>(text.size()) < digits) {
                text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
            }
            return negative ? "-" + text : text;
        }
        if (kind == 'F' || kind == 'N') {
            // Integers pass through double here, so magnitudes above 2^53 may lose their last
            // digits.
            double number = m_kind == Kind::Signed     ? static_cast<double>(m_signed)
                            : m_kind == Kind::Unsigned ? static_cast<double>(m_unsigned)
                                                       : m_double;
            int decimals = digits < 0 ? 2 : digits;
            // Large enough for the longest result: the largest double has 309 integer digits, and
            // with a sign, a point and 30 decimals that makes 341 characters.
            std::array<char, 400> buffer{};
            auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                           std::chars_format::fixed, decimals);
            if (ec != std::errc{})
                return Plain();
            std::string text(buffer.data(), end);
            if (kind == 'N')
                GroupThousands(text);
            return text;
        }
        return Plain();
    }

private:
    enum class Kind { Text, Signed, Unsigned, Float, Double };

    std::string Plain() const {
        // The shortest text that reads back as the same float or double needs far fewer than 64
        // characters, so the results below are used without an error check. This form of to_chars
        // picks the shorter of fixed and scientific notation: 100000.0 becomes "1e+05".
        std::array<char, 64> buffer{};
        std::to_chars_result result{};
        switch (m_kind) {
            case Kind::Signed:
                return std::to_string(m_signed);
            case Kind::Unsigned:
                return std::to_string(m_unsigned);
            case Kind::Float:
                result =
                    std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<float>(m_double));
                return std::string(buffer.data(), result.ptr);
            case Kind::Double:
                result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), m_double);
                return std::string(buffer.data(), result.ptr);
            case Kind::Text:
                break;
        }
        return m_text;
    }

    // Works leftwards from the decimal point, or from the end without one. For "-1234567.50",
    // start is 1 and end is 8: commas go in at 5 and then at 2, giving "-1,234,567.50". An
    // insertion only shifts text to the right of the next position, so `pos` needs no correction.
    static void GroupThousands(std::string& text) {
        std::size_t start = text.empty() || text.front() != '-' ? 0 : 1;
        std::size_t end = text.find('.');
        if (end == std::string::npos)
            end = text.size();
        for (std::size_t pos = end; pos > start + 3; pos -= 3) {
            text.insert(pos - 3, 1, ',');
        }
    }

    // Tells which of the value fields below is meaningful; Float and Double share m_double.
    Kind m_kind = Kind::Text;
    int64_t m_signed = 0;
    uint64_t m_unsigned = 0;
    double m_double = 0.0;
    std::string m_text;
};

/// Fills a format with numbered placeholders: "{0}", "{1}", with an optional alignment
/// ("{0,5}" pads on the left, "{0,-5}" on the right) and an optional specifier ("{0:F2}",
/// see FormatArg::Write). "{{" and "}}" write single braces. A placeholder that is malformed
/// or names a missing argument is copied as written and `wellFormed` (when given) is set false.
inline std::string FormatIndexedArgs(std::string_view format, std::span<const FormatArg> args,
                                     bool* wellFormed = nullptr) {
    std::string out;
    // Only a guess at the final length; the string still grows when arguments are longer.
    out.reserve(format.size() + 16 * args.size());
    bool ok = true;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            // "}}" is recognised only outside a placeholder. Inside one, the first "}" closes it.
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
            } else {
                ok = false;
                out.push_back('}');
                ++i;
            }
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        std::size_t close = format.find('}', i + 1);
        // With no closing brace the rest of the format is copied as it stands and the scan ends.
        if (close == std::string_view::npos) {
            ok = false;
            out.append(format.substr(i));
            break;
        }
        std::string_view inside = format.substr(i + 1, close - i - 1);
        std::string_view spec;
        // The colon is split off before the comma is looked for, so a comma after the colon
        // belongs to the specifier and not to the alignment.
        if (std::size_t colon = inside.find(':'); colon != std::string_view::npos) {
            spec = inside.substr(colon + 1);
            inside = inside.substr(0, colon);
        }
        int alignment = 0;
        bool placeholderOk = true;
        if (std::size_t comma = inside.find(','); comma != std::string_view::npos) {
            // Spaces around the number are allowed, as in "{0, 5}". An empty alignment such as
            // "{0,}" fails to parse and makes the placeholder malformed.
            std::string_view align = enum_detail::TrimSpaces(inside.substr(comma + 1));
            inside = inside.substr(0, comma);
            auto [end, ec] = std::from_chars(align.data(), align.data() + align.size(), alignment);
            // The limit bounds the padding at 999 characters, so a mistyped width cannot produce a
            // huge string.
            placeholderOk = ec == std::errc{} && end == align.data() + align.size() && alignment > -1000 &&
                            alignment < 1000;
        }
        inside = enum_detail::TrimSpaces(inside);
        std::size_t index = 0;
        // Parsing into an unsigned type rejects a minus sign, so "{-1}" is malformed. The end
        // check also rejects trailing characters, as in "{0x}".
        auto [end, ec] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
        placeholderOk = placeholderOk && !inside.empty() && ec == std::errc{} &&
                        end == inside.data() + inside.size() && index < args.size();
        if (!placeholderOk) {
            ok = false;
            // Copies the placeholder with both braces; the scan then goes on after it, so later
            // placeholders are still filled.
            out.append(format.substr(i, close - i + 1));
        } else {
            std::string text = args[index].Write(spec);
            // Width counts bytes, so a non-ASCII UTF-8 character takes up more than one. Longer
            // text is never cut. 3.14159 under "{0,6:F1}" becomes "3.1" with three spaces in
            // front; under "{0,-6:F1}" the spaces follow.
            std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
            if (text.size() < width && alignment > 0)
                out.append(width - text.size(), ' ');
            out.append(text);
            if (text.size() < width && alignment < 0)
                out.append(width - text.size(), ' ');
        }
        i = close + 1;
    }
    if (wellFormed != nullptr)
        *wellFormed = ok;
    return out;
}

/// FormatIndexedArgs with the arguments written inline: FormatIndexed("{0} of {1}", 3, 10).
template <class... Args>
std::string FormatIndexed(std::string_view format, const Args&... args) {
    // The array lives until the call below returns, which the span needs. No wellFormed flag is
    // passed, so a bad placeholder shows only as literal text in the result.
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    return FormatIndexedArgs(format, std::span<const FormatArg>(packed));
}

/// Any loggable value as text (the same rules as a format argument).
template <class T>
std::string ToText(const T& value) {
    return FormatArg(value).Text();
}

}  // namespace engine

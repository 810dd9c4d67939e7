#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/runtime/RecordForEach.h"

namespace engine {

/// Tag that carries an enumeration type to the name table found by argument-dependent lookup.
template <class E>
struct EnumTag {};

/// One member of an enumeration: its name as written in the code and its value.
template <class E>
struct EnumEntry {
    std::string_view name;
    E value;
};

/// True for enumerations that listed their members with ENGINE_ENUM_NAMES.
template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires {
    EngineEnumNames(EnumTag<E>{});
};

/// The members of E in the order ENGINE_ENUM_NAMES listed them.
template <HasEnumNames E>
constexpr auto EnumEntries() {
    return EngineEnumNames(EnumTag<E>{});
}

/// True when `value` is one of the listed members of E.
template <HasEnumNames E>
constexpr bool IsDefinedEnum(E value) {
    for (const auto& entry : EnumEntries<E>()) {
        if (entry.value == value)
            return true;
    }
    return false;
}

/// The name of a listed member; nullopt for a value that is not a member.
template <HasEnumNames E>
constexpr std::optional<std::string_view> EnumName(E value) {
    for (const auto& entry : EnumEntries<E>()) {
        if (entry.value == value)
            return entry.name;
    }
    return std::nullopt;
}

namespace enum_detail {

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

constexpr std::string_view TrimSpaces(std::string_view text) {
    constexpr std::string_view spaces = " \t\r\n";
    std::size_t begin = text.find_first_not_of(spaces);
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(spaces);
    return text.substr(begin, end - begin + 1);
}

}  // namespace enum_detail

/// Reads an enumeration from a member name or a number. Surrounding blanks are ignored, and
/// names match ignoring ASCII case unless `ignoreCase` is false. Returns true only when the
/// result is a listed member; a number that fits the underlying type but names no member
/// leaves that value in `result` and returns false; any other text leaves E{}.
template <HasEnumNames E>
bool TryParseEnum(std::string_view text, E& result, bool ignoreCase = true) {
    using Underlying = std::underlying_type_t<E>;
    result = E{};
    std::string_view trimmed = enum_detail::TrimSpaces(text);
    if (trimmed.empty())
        return false;
    char first = trimmed.front();
    if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
        std::string_view digits = first == '+' ? trimmed.substr(1) : trimmed;
        Underlying number{};
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec != std::errc{} || end != digits.data() + digits.size())
            return false;
        result = static_cast<E>(number);
        return IsDefinedEnum(result);
    }
    for (const auto& entry : EnumEntries<E>()) {
        bool same = ignoreCase ? enum_detail::EqualsIgnoreCase(entry.name, trimmed) : entry.name == trimmed;
        if (same) {
            result = entry.value;
            return true;
        }
    }
    return false;
}

}  // namespace engine

#define ENGINE_ENUM_NAME_ENTRY(Type, Member) \
    ::engine::EnumEntry<Type> {              \
#Member, Type::Member                \
    }

/// Lists an enumeration's members once so code can turn names into values and back:
///     enum class Color { Red = 0, Green = 1 };
///     ENGINE_ENUM_NAMES(Color, Red, Green)
/// Write it after the enumeration, at the namespace scope where the enumeration is declared
/// (for an enumeration nested in a class: after the class, naming it Outer::Inner).
#define ENGINE_ENUM_NAMES(Type, ...)                                                          \
    constexpr auto EngineEnumNames(::engine::EnumTag<Type>) {                                 \
        return std::array{ENGINE_RECORD_FOR_EACH(ENGINE_ENUM_NAME_ENTRY, Type, __VA_ARGS__)}; \
    }

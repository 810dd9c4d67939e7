#pragma once

#include <charconv>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"

/// Reads built-in CSV tables column by column: a header line (its cells give the column
/// count and are not stored), then one row per line, cells split at commas (no quoting, no
/// trimming; an empty cell is a cell). Numbers are read independently of the locale.
class CSVReader {
public:
    /// Column number (0-based) to that column's cells in row order.
    template <class T>
    using Columns = std::map<int, std::vector<T>>;

    /// The table of the text resource `filePath`, cells converted to T. Empty lines add
    /// nothing; a short row leaves its later columns short. nullopt with an error line when
    /// the resource is missing, a row has more cells than the header, or a cell does not
    /// convert (the line names the file, line and column).
    template <class T>
    static std::optional<Columns<T>> ReadVerticalData(std::string_view filePath) {
        auto text = engine::Resources::TryLoadText(filePath);
        if (!text) {
            engine::Log::Error(engine::Concat("CSV file not found at path: ", filePath));
            return std::nullopt;
        }
        std::string content = StripCarriageReturns(std::move(*text));
        std::vector<std::string_view> lines = Split(content, '\n');
        std::vector<std::string_view> header = Split(lines.front(), ',');
        Columns<T> columns;
        for (std::size_t k = 0; k < header.size(); ++k) {
            columns[static_cast<int>(k)];
        }
        for (std::size_t row = 1; row < lines.size(); ++row) {
            if (lines[row].empty())
                continue;
            std::vector<std::string_view> cells = Split(lines[row], ',');
            if (cells.size() > header.size()) {
                engine::Log::Error(LOG_TAG, engine::Concat(filePath, " line ", row + 1, ": ", cells.size(),
                                                           " cells but the header has ", header.size(),
                                                           " columns; table not read"));
                return std::nullopt;
            }
            for (std::size_t k = 0; k < cells.size(); ++k) {
                std::optional<T> value = GetValue<T>(cells[k]);
                if (!value) {
                    engine::Log::Error(LOG_TAG, engine::Concat(filePath, " line ", row + 1, " column ", k + 1,
                                                               " (", header[k], "): cannot read \"", cells[k],
                                                               "\"; table not read"));
                    return std::nullopt;
                }
                columns[static_cast<int>(k)].push_back(std::move(*value));
            }
        }
        return columns;
    }

    /// One cell as T: std::string as it stands; integers and floating-point numbers in
    /// invariant notation (blanks around them and a leading "+" allowed); bool as "true" or
    /// "false" in any case; a single char; enumerations listed with ENGINE_ENUM_NAMES by
    /// member name or number. nullopt when the text does not convert or is out of range.
    template <class T>
    static std::optional<T> GetValue(std::string_view value) {
        if constexpr (std::is_same_v<T, std::string>) {
            return std::string(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            std::string_view trimmed = engine::enum_detail::TrimSpaces(value);
            if (engine::enum_detail::EqualsIgnoreCase(trimmed, "true"))
                return true;
            if (engine::enum_detail::EqualsIgnoreCase(trimmed, "false"))
                return false;
            return std::nullopt;
        } else if constexpr (std::is_same_v<T, char>) {
            if (value.size() != 1)
                return std::nullopt;
            return value.front();
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::string_view number = engine::enum_detail::TrimSpaces(value);
            if (!number.empty() && number.front() == '+')
                number.remove_prefix(1);
            if (number.empty() || number.front() == '+')
                return std::nullopt;
            T result{};
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), result);
            if (ec != std::errc{} || end != number.data() + number.size())
                return std::nullopt;
            return result;
        } else if constexpr (engine::HasEnumNames<T>) {
            T result{};
            if (!engine::TryParseEnum(value, result))
                return std::nullopt;
            return result;
        } else {
            static_assert(std::is_same_v<T, std::string>, "CSVReader cannot convert cells to this type");
            return std::nullopt;
        }
    }

private:
    static constexpr std::string_view LOG_TAG = "[CSVReader]";

    static std::string StripCarriageReturns(std::string text);
    /// Keeps empty pieces: "a,,b" gives three, "" gives one.
    static std::vector<std::string_view> Split(std::string_view text, char separator);
};

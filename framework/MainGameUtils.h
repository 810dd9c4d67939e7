#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Record.h"

/// Shared helpers: stored dates, the screen's shape (tablet test and multipliers), reading
/// a record's field by name, and parsing enumerations from text.
class MainGameUtils {
public:
    /// A stored date ("yyyy-MM-dd HH:mm:ss", DateTime::ToStorageText). An empty text gives
    /// DateTime::MinValue; a text that is not such a date gives MinValue and a warning line.
    static engine::DateTime ReverseStringToDateTime(std::string_view dateString);

    /// The text read exactly as "MM/dd/yyyy" (two-digit month and day, four-digit year, "/"
    /// between them) at midnight; MinValue for an empty text or one that does not match.
    static engine::DateTime TryParseDateTime(std::string_view dateString);

    /// Screen height / width.
    static float deviceRatio();
    /// True when height / width is below 1.6 (exactly 1.6 is a phone).
    static bool isTablet();
    /// 1 on a tablet; otherwise (height * 9) / (width * 16).
    static float deviceHeightMultiplier();
    /// (width * 16) / (height * 9) on a tablet; otherwise 1.
    static float deviceWidthMultiplier();

    /// The value of the field of `obj` named exactly `paramName` whose type is exactly V
    /// (bool, int32_t, int64_t, float, double or std::string); V{} when the record has no
    /// such field. Records list their fields with ENGINE_RECORD.
    template <class V, engine::IsRecord T>
    static V GetStringParameterEqualTo(const T& obj, std::string_view paramName) {
        constexpr engine::FieldKind wanted = KindFor<V>();
        static_assert(wanted != engine::FieldKind::Other, "unsupported field type");
        for (const engine::FieldInfo<T>& field : engine::Fields<T>()) {
            if (field.name != paramName || field.kind != wanted)
                continue;
            engine::FieldValue value = field.get(obj);
            if constexpr (std::is_same_v<V, bool>) {
                if (const bool* b = std::get_if<bool>(&value))
                    return *b;
            } else if constexpr (std::is_integral_v<V>) {
                if (const int64_t* i = std::get_if<int64_t>(&value))
                    return static_cast<V>(*i);
            } else if constexpr (std::is_floating_point_v<V>) {
                if (const double* d = std::get_if<double>(&value))
                    return static_cast<V>(*d);
            } else {
                if (auto* s = std::get_if<std::string>(&value))
                    return std::move(*s);
            }
            return V{};
        }
        return V{};
    }

    /// True when `value` is a member name (any case) or number of T that names a defined
    /// member; `result` then holds it. On false, `result` holds the number read, or T{}.
    template <engine::HasEnumNames T>
    static bool TryParseEnum(std::string_view value, T& result) {
        return engine::TryParseEnum(value, result, true);
    }

private:
    template <class V>
    static constexpr engine::FieldKind KindFor() {
        if constexpr (std::is_same_v<V, bool>) {
            return engine::FieldKind::Bool;
        } else if constexpr (std::is_same_v<V, int32_t>) {
            return engine::FieldKind::Int32;
        } else if constexpr (std::is_same_v<V, int64_t>) {
            return engine::FieldKind::Int64;
        } else if constexpr (std::is_same_v<V, float>) {
            return engine::FieldKind::Float;
        } else if constexpr (std::is_same_v<V, double>) {
            return engine::FieldKind::Double;
        } else if constexpr (std::is_same_v<V, std::string>) {
            return engine::FieldKind::String;
        } else {
            return engine::FieldKind::Other;
        }
    }
};

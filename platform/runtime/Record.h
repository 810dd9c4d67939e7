#pragma once

// Plain records: a struct lists its fields once with ENGINE_RECORD, and from that list come
// its JSON mapping (engine::ToJson / engine::FromJson) and a field table (engine::Fields)
// for code that walks a record by field name.
//
//     struct EventNoteData {
//         float StartTime = 0.0f;
//         bool IsBig = false;
//     };
//     ENGINE_RECORD(EventNoteData, StartTime, IsBig)
//
// The macro goes right after the struct, in the struct's own namespace. The functions it
// defines are found by argument-dependent lookup, so records in any namespace work and
// nothing has to be specialised inside namespace engine.
//
// JSON rules: field names are the keys, written in declaration order; on reading, a missing
// key keeps the field's default, an unknown key is ignored, and a value of the wrong type
// keeps the field's default and logs one warning line (the rest of the record still loads).
// Enums are written as their integer value. Integer fields take JSON integers, or floats with
// an integral value, within the field's range. Floating fields take finite numbers within their
// range (a float field refuses magnitudes beyond FLT_MAX; numbers too large for a double, which
// the parser reads as infinities, are refused everywhere): out-of-range numbers are wrong values
// like any other, so the default is kept with a warning.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/RecordForEach.h"

/// Declares the fields of the plain struct `Type` (at least one, up to 256) for the JSON
/// mapping and the field table. Place it right after the struct, at the struct's namespace scope.
/// It defines two functions next to the struct: its name, and a visitor over its fields (a
/// plain sequence of calls rather than a tuple, which keeps wide records cheap to compile).
#define ENGINE_RECORD(Type, ...)                                                             \
    [[maybe_unused]] constexpr std::string_view EngineRecordName(const Type*) noexcept {     \
        return #Type;                                                                        \
    }                                                                                        \
    template <class EngineRecordVisitor>                                                     \
    constexpr void EngineRecordVisit(const Type*, EngineRecordVisitor&& engineRecordVisit) { \
        (ENGINE_RECORD_FOR_EACH(ENGINE_RECORD_DETAIL_FIELD, Type, __VA_ARGS__));             \
    }

#define ENGINE_RECORD_DETAIL_FIELD(Type, field) \
    static_cast<void>(                          \
        engineRecordVisit(::engine::detail::RecordField<Type, decltype(Type::field)>{#field, &Type::field}))

namespace engine {

/// The kind of a record field as seen by code that walks fields by name. Integers that fit
/// in 32 signed bits (and enums over them) are Int32; wider integers up to 64 signed bits,
/// uint32_t included, are Int64. Everything else that is not listed is Other.
enum class FieldKind { Bool, Int32, Int64, Float, Double, String, Other };

/// A field value in its widest form: Int32/Int64 fields read as int64_t, Float/Double as double.
using FieldValue = std::variant<bool, int64_t, double, std::string>;

/// One entry of a record's field table.
template <class T>
struct FieldInfo {
    std::string_view name;
    FieldKind kind;
    /// The field's value. An Other field reads as its compact JSON text.
    std::function<FieldValue(const T&)> get;
    /// Stores a value, converting where nothing is lost beyond float rounding (an int64_t into
    /// an int32 field when it fits, a double into a float field when it is within range, an
    /// integral double into an integer field, 0/1 into a bool). Returns false, leaving the
    /// field unchanged, when the value does not fit or the kind is Other.
    std::function<bool(T&, const FieldValue&)> set;
};

namespace detail {

template <class T, class M>
struct RecordField {
    std::string_view name;
    M T::*member;
};

// Hide any unrelated functions of these names in enclosing namespaces: only the overloads that
// ENGINE_RECORD defines next to a record are found, by argument-dependent lookup.
void EngineRecordName() = delete;
void EngineRecordVisit() = delete;

template <class T>
concept HasRecordDescription = requires(const T* p) {
    { EngineRecordName(p) } -> std::convertible_to<std::string_view>;
};

}  // namespace detail

/// True for types declared with ENGINE_RECORD.
template <class T>
concept IsRecord = std::is_class_v<T> && detail::HasRecordDescription<T>;

namespace detail {

template <IsRecord T>
constexpr std::string_view NameOf() noexcept {
    return EngineRecordName(static_cast<const T*>(nullptr));
}

/// Calls visit(RecordField<T, M>) for each field of T, in declaration order.
template <IsRecord T, class Visitor>
constexpr void VisitFields(Visitor&& visit) {
    EngineRecordVisit(static_cast<const T*>(nullptr), std::forward<Visitor>(visit));
}

template <class V>
inline constexpr bool IS_BASIC_JSON = nlohmann::detail::is_basic_json<V>::value;

template <class V>
struct VectorTraits : std::false_type {};
template <class X, class A>
struct VectorTraits<std::vector<X, A>> : std::true_type {
    using Element = X;
};

template <class V>
struct ArrayTraits : std::false_type {};
template <class X, std::size_t N>
struct ArrayTraits<std::array<X, N>> : std::true_type {
    using Element = X;
};

template <class V>
struct MapTraits : std::false_type {};
template <class K, class X, class C, class A>
struct MapTraits<std::map<K, X, C, A>>
    : std::bool_constant<std::is_same_v<K, std::string> ||
                         (std::is_integral_v<K> && !std::is_same_v<K, bool>)> {
    using Key = K;
    using Element = X;
};

template <class V>
struct OptionalTraits : std::false_type {};
template <class X>
struct OptionalTraits<std::optional<X>> : std::true_type {
    using Element = X;
};

template <class>
inline constexpr bool ALWAYS_FALSE = false;

/// Where a value sits inside the document being read; built on the stack as the reader
/// descends and turned into text ("eventList[2].IsBig") only when a warning is written.
struct JsonPath {
    enum class Step { Field, Index, Key };
    const JsonPath* parent = nullptr;
    Step step = Step::Field;
    std::string_view name;  // field name or map key
    std::size_t index = 0;
};

}  // namespace detail

/// What FromJson left out: the path of every value it refused ("eventList[0].StartTime",
/// "byId[\"x\"]"), in the order they were read, each also logged as a warning. A caller that
/// cannot use a record with a value missing (a chart) rejects it when these are not empty.
struct ReadReport {
    /// Every value refused: of the wrong type, out of range, or a map key that is not a number.
    std::vector<std::string> refused;
    /// Those of `refused` that were numbers a numeric field cannot hold (beyond its range, or a
    /// fraction for an integer field); wrong-typed values are not listed here.
    std::vector<std::string> outOfRange;
};

namespace detail {

/// What the reader is loading, for the warning lines, and where refusals are listed.
struct ReadScope {
    std::string_view context;
    std::string_view record;
    ReadReport* report = nullptr;
};

std::string PathText(const JsonPath* path);
void WarnValue(const ReadScope& scope, const JsonPath* path, std::string_view expected, std::string_view got,
               std::string_view outcome, bool numberOutOfRange = false);
void WarnMapKey(const ReadScope& scope, const JsonPath* path, std::string_view key);
void WarnDocument(const ReadScope& scope, std::string_view problem);

/// A short description of a JSON value for a warning: its type and, for a scalar, the value.
template <class J>
std::string DescribeJson(const J& j) {
    std::string text = j.type_name();
    if (j.is_number_float() && !std::isfinite(j.template get<typename J::number_float_t>())) {
        return text + " out of range";  // it would print as null
    }
    if (j.is_primitive() && !j.is_null()) {
        std::string value = j.dump(-1, ' ', false, J::error_handler_t::replace);
        if (value.size() > 40) {
            value.resize(37);
            value += "...";
        }
        text += ' ';
        text += value;
    }
    return text;
}

/// The JSON type a field of type V expects, for the warning lines.
template <class V>
std::string TypeName() {
    if constexpr (IS_BASIC_JSON<V>) {
        return "any JSON value";
    } else if constexpr (std::is_same_v<V, bool>) {
        return "bool";
    } else if constexpr (std::is_enum_v<V>) {
        return "integer (enum)";
    } else if constexpr (std::is_integral_v<V>) {
        return std::string(std::is_signed_v<V> ? "int" : "uint") +
               std::to_string(std::numeric_limits<V>::digits + (std::is_signed_v<V> ? 1 : 0));
    } else if constexpr (std::is_same_v<V, float>) {
        return "float";
    } else if constexpr (std::is_floating_point_v<V>) {
        return "double";
    } else if constexpr (std::is_same_v<V, std::string>) {
        return "string";
    } else if constexpr (IsRecord<V>) {
        return std::string("object (") + std::string(NameOf<V>()) + ")";
    } else if constexpr (VectorTraits<V>::value || ArrayTraits<V>::value) {
        return "array of " + TypeName<typename V::value_type>();
    } else if constexpr (MapTraits<V>::value) {
        return "object of " + TypeName<typename MapTraits<V>::Element>();
    } else if constexpr (OptionalTraits<V>::value) {
        return TypeName<typename V::value_type>() + " or null";
    } else {
        return "unsupported";
    }
}

template <class I, class J>
bool ReadInteger(const J& j, I& out) {
    if (j.is_number_unsigned()) {
        const auto v = j.template get<uint64_t>();
        if (!std::in_range<I>(v)) {
            return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.template get<int64_t>();
        if (!std::in_range<I>(v)) {
            return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_float()) {
        using F = typename J::number_float_t;
        const F v = j.template get<F>();
        if (!std::isfinite(v) || std::trunc(v) != v) {
            return false;
        }
        // [lo, hi) is exactly representable: powers of two.
        const F hi = std::ldexp(F(1), std::numeric_limits<I>::digits);
        const F lo = std::is_signed_v<I> ? -hi : F(0);
        if (v < lo || v >= hi) {
            return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    return false;
}

/// Reads a finite JSON number that fits a field of type V (float or double).
template <class V, class J>
bool ReadFloating(const J& j, V& out) {
    if (!j.is_number()) {
        return false;
    }
    if (!j.is_number_float()) {
        out = static_cast<V>(j.template get<double>());  // any 64-bit integer is in range
        return true;
    }
    // Compared in the document's own width: it may be wider than the field (long double).
    using F = typename J::number_float_t;
    const F v = j.template get<F>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<F>(std::numeric_limits<V>::max())) {
        return false;
    }
    out = static_cast<V>(v);
    return true;
}

template <class J, IsRecord T>
void ReadFields(const J& j, T& out, const ReadScope& scope, const JsonPath* path);

/// True for the field types that hold numbers (optional ones included), bool excepted.
template <class V>
constexpr bool IsNumericField() {
    if constexpr (OptionalTraits<V>::value) {
        return IsNumericField<typename OptionalTraits<V>::Element>();
    } else {
        return std::is_enum_v<V> || (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>);
    }
}

/// Logs (and reports) that j was refused for a field of type V.
template <class V, class J>
void Refuse(const ReadScope& scope, const JsonPath* path, const J& j, std::string_view outcome) {
    WarnValue(scope, path, TypeName<V>(), DescribeJson(j), outcome, IsNumericField<V>() && j.is_number());
}

/// Reads j into out. Returns false, with out unchanged, when j has the wrong type for V; the
/// caller writes the warning, since only it knows what happens next (default kept, element
/// skipped). Problems further down (a field of a nested record, an element of a list) are
/// warned about where they happen and do not fail the whole value.
template <class J, class V>
bool ReadValue(const J& j, V& out, const ReadScope& scope, const JsonPath* path) {
    if constexpr (IS_BASIC_JSON<V>) {
        out = V(j);
        return true;
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) {
            return false;
        }
        out = j.template get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<V>) {
        std::underlying_type_t<V> raw{};
        if (!ReadInteger(j, raw)) {
            return false;
        }
        out = static_cast<V>(raw);
        return true;
    } else if constexpr (std::is_integral_v<V>) {
        return ReadInteger(j, out);
    } else if constexpr (std::is_floating_point_v<V>) {
        return ReadFloating(j, out);
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) {
            return false;
        }
        out = j.template get_ref<const typename J::string_t&>();
        return true;
    } else if constexpr (IsRecord<V>) {
        if (!j.is_object()) {
            return false;
        }
        ReadFields(j, out, scope, path);
        return true;
    } else if constexpr (VectorTraits<V>::value) {
        using X = typename VectorTraits<V>::Element;
        if (!j.is_array()) {
            return false;
        }
        V result;
        result.reserve(j.size());
        std::size_t index = 0;
        for (const auto& item : j) {
            const JsonPath child{path, JsonPath::Step::Index, {}, index++};
            X element{};
            if (ReadValue(item, element, scope, &child)) {
                result.push_back(std::move(element));
            } else {
                Refuse<X>(scope, &child, item, "element skipped");
            }
        }
        out = std::move(result);
        return true;
    } else if constexpr (ArrayTraits<V>::value) {
        using X = typename ArrayTraits<V>::Element;
        if (!j.is_array()) {
            return false;
        }
        const std::size_t count = std::min(out.size(), j.size());
        for (std::size_t i = 0; i < count; ++i) {
            const JsonPath child{path, JsonPath::Step::Index, {}, i};
            X element = out[i];
            if (ReadValue(j[i], element, scope, &child)) {
                out[i] = std::move(element);
            } else {
                Refuse<X>(scope, &child, j[i], "element default kept");
            }
        }
        return true;
    } else if constexpr (MapTraits<V>::value) {
        using K = typename MapTraits<V>::Key;
        using X = typename MapTraits<V>::Element;
        if (!j.is_object()) {
            return false;
        }
        V result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& text = it.key();
            const JsonPath child{path, JsonPath::Step::Key, text, 0};
            K key{};
            if constexpr (std::is_same_v<K, std::string>) {
                key = text;
            } else {
                const char* end = text.data() + text.size();
                const auto [ptr, ec] = std::from_chars(text.data(), end, key);
                if (ec != std::errc() || ptr != end || text.empty()) {
                    WarnMapKey(scope, path, text);
                    continue;
                }
            }
            X element{};
            if (ReadValue(it.value(), element, scope, &child)) {
                result.insert_or_assign(std::move(key), std::move(element));
            } else {
                Refuse<X>(scope, &child, it.value(), "entry skipped");
            }
        }
        out = std::move(result);
        return true;
    } else if constexpr (OptionalTraits<V>::value) {
        using X = typename OptionalTraits<V>::Element;
        if (j.is_null()) {
            out.reset();
            return true;
        }
        X value = out.has_value() ? *out : X{};
        if (!ReadValue(j, value, scope, path)) {
            return false;
        }
        out = std::move(value);
        return true;
    } else {
        static_assert(ALWAYS_FALSE<V>, "ENGINE_RECORD: field type has no JSON mapping");
        return false;
    }
}

// One field of a record; a function of its own so that fields of the same type share code.
template <class J, class T, class M>
void ReadMember(const J& j, T& out, const RecordField<T, M>& field, const ReadScope& scope,
                const JsonPath* path) {
    const auto it = j.find(field.name);
    if (it == j.end()) {
        return;
    }
    const JsonPath child{path, JsonPath::Step::Field, field.name, 0};
    if (!ReadValue(*it, out.*(field.member), scope, &child)) {
        Refuse<M>(scope, &child, *it, "default kept");
    }
}

template <class J, IsRecord T>
void ReadFields(const J& j, T& out, const ReadScope& scope, const JsonPath* path) {
    VisitFields<T>([&](const auto& field) { ReadMember(j, out, field, scope, path); });
}

template <IsRecord T>
nlohmann::ordered_json WriteRecord(const T& record);

template <class V>
nlohmann::ordered_json WriteValue(const V& value) {
    using OJ = nlohmann::ordered_json;
    if constexpr (IS_BASIC_JSON<V>) {
        return OJ(value);
    } else if constexpr (std::is_enum_v<V>) {
        return OJ(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) {
        return OJ(value);
    } else if constexpr (IsRecord<V>) {
        return WriteRecord(value);
    } else if constexpr (VectorTraits<V>::value || ArrayTraits<V>::value) {
        OJ out = OJ::array();
        for (const auto& element : value) {
            out.push_back(WriteValue(element));
        }
        return out;
    } else if constexpr (MapTraits<V>::value) {
        OJ out = OJ::object();
        for (const auto& [key, element] : value) {
            if constexpr (std::is_same_v<typename MapTraits<V>::Key, std::string>) {
                out[key] = WriteValue(element);
            } else {
                out[std::to_string(key)] = WriteValue(element);
            }
        }
        return out;
    } else if constexpr (OptionalTraits<V>::value) {
        return value.has_value() ? WriteValue(*value) : OJ(nullptr);
    } else {
        static_assert(ALWAYS_FALSE<V>, "ENGINE_RECORD: field type has no JSON mapping");
        return OJ();
    }
}

template <class T, class M>
void WriteMember(nlohmann::ordered_json& out, const T& record, const RecordField<T, M>& field) {
    out.emplace(std::string(field.name), WriteValue(record.*(field.member)));
}

template <IsRecord T>
nlohmann::ordered_json WriteRecord(const T& record) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    VisitFields<T>([&](const auto& field) { WriteMember(out, record, field); });
    return out;
}

template <class V>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<V, bool>) {
        return FieldKind::Bool;
    } else if constexpr (std::is_enum_v<V>) {
        return KindOf<std::underlying_type_t<V>>();
    } else if constexpr (std::is_integral_v<V>) {
        if constexpr (std::in_range<int32_t>(std::numeric_limits<V>::min()) &&
                      std::in_range<int32_t>(std::numeric_limits<V>::max())) {
            return FieldKind::Int32;
        } else if constexpr (std::in_range<int64_t>(std::numeric_limits<V>::max())) {
            return FieldKind::Int64;
        } else {
            return FieldKind::Other;
        }
    } else if constexpr (std::is_same_v<V, float>) {
        return FieldKind::Float;
    } else if constexpr (std::is_same_v<V, double>) {
        return FieldKind::Double;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return FieldKind::String;
    } else {
        return FieldKind::Other;
    }
}

template <class V>
FieldValue GetField(const V& value) {
    constexpr FieldKind kind = KindOf<V>();
    if constexpr (kind == FieldKind::Bool) {
        return value;
    } else if constexpr (kind == FieldKind::Int32 || kind == FieldKind::Int64) {
        if constexpr (std::is_enum_v<V>) {
            return static_cast<int64_t>(static_cast<std::underlying_type_t<V>>(value));
        } else {
            return static_cast<int64_t>(value);
        }
    } else if constexpr (kind == FieldKind::Float || kind == FieldKind::Double) {
        return static_cast<double>(value);
    } else if constexpr (kind == FieldKind::String) {
        return value;
    } else {
        return WriteValue(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

template <class I>
bool IntegerFromFieldValue(const FieldValue& value, I& out) {
    if (const auto* i = std::get_if<int64_t>(&value)) {
        if (!std::in_range<I>(*i)) {
            return false;
        }
        out = static_cast<I>(*i);
        return true;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d) || std::trunc(*d) != *d) {
            return false;
        }
        const double hi = std::ldexp(1.0, std::numeric_limits<I>::digits);
        const double lo = std::is_signed_v<I> ? -hi : 0.0;
        if (*d < lo || *d >= hi) {
            return false;
        }
        out = static_cast<I>(*d);
        return true;
    }
    return false;
}

template <class V>
bool SetField(V& out, const FieldValue& value) {
    constexpr FieldKind kind = KindOf<V>();
    if constexpr (kind == FieldKind::Bool) {
        if (const auto* b = std::get_if<bool>(&value)) {
            out = *b;
            return true;
        }
        if (const auto* i = std::get_if<int64_t>(&value); i != nullptr && (*i == 0 || *i == 1)) {
            out = *i == 1;
            return true;
        }
        return false;
    } else if constexpr (kind == FieldKind::Int32 || kind == FieldKind::Int64) {
        if constexpr (std::is_enum_v<V>) {
            std::underlying_type_t<V> raw{};
            if (!IntegerFromFieldValue(value, raw)) {
                return false;
            }
            out = static_cast<V>(raw);
            return true;
        } else {
            return IntegerFromFieldValue(value, out);
        }
    } else if constexpr (kind == FieldKind::Float || kind == FieldKind::Double) {
        if (const auto* d = std::get_if<double>(&value)) {
            if constexpr (kind == FieldKind::Float) {
                if (std::isfinite(*d) &&
                    std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) {
                    return false;
                }
            }
            out = static_cast<V>(*d);
            return true;
        }
        if (const auto* i = std::get_if<int64_t>(&value)) {
            out = static_cast<V>(*i);
            return true;
        }
        return false;
    } else if constexpr (kind == FieldKind::String) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            out = *s;
            return true;
        }
        return false;
    } else {
        (void)out;
        (void)value;
        return false;
    }
}

template <class T, class M>
struct FieldGetter {
    M T::*member;
    FieldValue operator()(const T& record) const { return GetField(record.*member); }
};

template <class T, class M>
struct FieldSetter {
    M T::*member;
    bool operator()(T& record, const FieldValue& value) const { return SetField(record.*member, value); }
};

template <class T, class M>
void AddFieldInfo(std::vector<FieldInfo<T>>& table, const RecordField<T, M>& field) {
    table.push_back(FieldInfo<T>{field.name, KindOf<M>(), FieldGetter<T, M>{field.member},
                                 FieldSetter<T, M>{field.member}});
}

template <IsRecord T>
std::vector<FieldInfo<T>> BuildFieldTable() {
    std::vector<FieldInfo<T>> table;
    VisitFields<T>([&](const auto& field) { AddFieldInfo(table, field); });
    return table;
}

}  // namespace detail

/// The record as a JSON object, keys in declaration order.
template <IsRecord T>
nlohmann::ordered_json ToJson(const T& record) {
    return detail::WriteRecord(record);
}

/// The record as JSON text; indent -1 gives the compact form. Strings that are not valid
/// UTF-8 are written with replacement characters rather than failing.
template <IsRecord T>
std::string ToJsonText(const T& record, int indent = -1) {
    return ToJson(record).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

/// Loads a record from a JSON object (nlohmann::json or nlohmann::ordered_json): `out`
/// becomes the record's defaults overlaid with the document's values, following the rules at
/// the top of this file. `context` names the document in warnings (the record's name when
/// empty). Returns false, logs, and leaves `out` unchanged only when `j` is not an object.
/// With `report`, the paths of the values refused are added to it.
template <IsRecord T, class J>
requires detail::IS_BASIC_JSON<J>
bool FromJson(const J& j, T& out, std::string_view context = {}, ReadReport* report = nullptr) {
    const detail::ReadScope scope{context, detail::NameOf<T>(), report};
    if (!j.is_object()) {
        detail::WarnDocument(scope, std::string("expected a JSON object, got ") + j.type_name());
        return false;
    }
    T result{};
    detail::ReadFields(j, result, scope, nullptr);
    out = std::move(result);
    return true;
}

/// Parses JSON text as nlohmann::json::parse does (objects as sorted maps), except that a
/// number beyond the double range does not fail the whole text: it becomes an infinity of its
/// sign, which numeric record fields refuse one by one. Nullopt, with the parser's message in
/// `error` when given, for text that is not JSON. Never throws.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr);

/// Parses `text` and loads the record from it as FromJson does. Returns false, logs, and
/// leaves `out` unchanged when the text is not JSON or not an object; never throws. A number
/// too large for a double does not spoil the document: only its field keeps the default. The text
/// is parsed into nlohmann::json (objects as sorted maps, which stay fast for large maps), so
/// a JSON-valued field read this way holds its object keys in sorted order.
template <IsRecord T>
bool FromJsonText(std::string_view text, T& out, std::string_view context = {},
                  ReadReport* report = nullptr) {
    std::string error;
    std::optional<nlohmann::json> document = ParseJson(text, &error);
    if (!document) {
        detail::WarnDocument({context, detail::NameOf<T>()}, "text is not valid JSON: " + error);
        return false;
    }
    return FromJson(*document, out, context, report);
}

/// The field table of a record, in declaration order; built once.
template <IsRecord T>
const std::vector<FieldInfo<T>>& Fields() {
    static const std::vector<FieldInfo<T>> table = detail::BuildFieldTable<T>();
    return table;
}

/// The table entry of the field called `name`, or null.
template <IsRecord T>
const FieldInfo<T>* FindField(std::string_view name) {
    for (const FieldInfo<T>& field : Fields<T>()) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

/// The record's type name as written in ENGINE_RECORD.
template <IsRecord T>
constexpr std::string_view RecordName() {
    return detail::NameOf<T>();
}

}  // namespace engine

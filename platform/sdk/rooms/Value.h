#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine::sdk::rooms {

class Value;

/// A property or table key: a text or a 32-bit integer.
using Key = std::variant<std::int32_t, std::string>;

/// Integers carried as one array value (an event's pair of numbers, a list of ids).
using IntArray = std::vector<std::int32_t>;
/// Values of any kind in order (an event's content array).
using ValueList = std::vector<Value>;

/// A small ordered table of keyed values. Keys are unique; `Set` on a present key replaces its
/// value in place, so the order is the order in which keys were first written.
class Table {
public:
    using Entry = std::pair<Key, Value>;

    Table() = default;
    Table(std::initializer_list<Entry> entries);

    void Set(Key key, Value value);
    const Value* Find(const Key& key) const;
    bool Contains(const Key& key) const { return Find(key) != nullptr; }
    bool Erase(const Key& key);
    /// Writes every entry of `changes` over this table; a null value removes its key.
    void Merge(const Table& changes);

    const std::vector<Entry>& Entries() const { return m_entries; }
    std::size_t Size() const;
    bool Empty() const;

    bool operator==(const Table& other) const;

private:
    std::vector<Entry> m_entries;
};

/// One boxed value of a room: null, bool, 32- or 64-bit integer, double, text, an array of
/// 32-bit integers, a list of values or a table.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, IntArray,
                                 ValueList, Table>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : m_v(v) {}
    Value(std::int32_t v) : m_v(v) {}
    Value(std::int64_t v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(std::string v) : m_v(std::move(v)) {}
    Value(const char* v) : m_v(std::string(v)) {}
    Value(IntArray v) : m_v(std::move(v)) {}
    Value(ValueList v) : m_v(std::move(v)) {}
    Value(Table v) : m_v(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_v); }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(m_v);
    }
    /// The value as T, or none when it holds another kind.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&m_v);
    }
    const Storage& Raw() const { return m_v; }

    bool operator==(const Value& other) const { return m_v == other.m_v; }

private:
    Storage m_v;
};

inline std::size_t Table::Size() const {
    return m_entries.size();
}
inline bool Table::Empty() const {
    return m_entries.empty();
}

/// Bounds a decoder keeps to; encoders refuse values beyond them too.
struct ValueLimits {
    std::size_t maxTextBytes = 1024;
    std::size_t maxEntries = 32;      ///< entries of one table
    std::size_t maxArrayLength = 256; ///< items of one list or integer array
    int maxDepth = 6;                 ///< nesting of lists and tables
};

/// The wire form of values (JSON with type tags): null, true/false and texts stand as
/// themselves; {"i":n} is a 32-bit integer, {"l":n} a 64-bit one, {"d":x} a double,
/// {"ia":[...]} an integer array, [...] a list of values and {"t":[[key,value],...]} a table
/// whose keys are texts or integers. One value has one encoding, so encoded values can be
/// compared as texts (the Redis scripts match lobby properties that way).
std::optional<std::string> EncodeValue(const Value& value, const ValueLimits& limits = {});
std::string EncodeKey(const Key& key);
/// Decodes one encoded value; none when the text is not one, or passes a limit.
std::optional<Value> DecodeValue(std::string_view text, const ValueLimits& limits = {});
std::optional<Key> DecodeKey(std::string_view text);

std::string KeyText(const Key& key);

/// Whether the JSON text's brackets nest no deeper than `maxDepth` (texts skipped); checked
/// before a parse so that a hostile text cannot make the parser go deep.
bool WithinNesting(std::string_view text, int maxDepth);

}  // namespace engine::sdk::rooms

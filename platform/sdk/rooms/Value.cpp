/*
 * Converts property and event values to and from compact JSON text and implements the ordered
 * key/value table they are built from. Encoding goes through ToJson and then a dump; decoding
 * checks the bracket depth, parses, and rebuilds the value with FromJson. The two walks mirror
 * each other, so a change to one wire form must be made in both. Limits on depth, text, arrays and
 * entries are applied in both directions, and a breach gives an empty result rather than an
 * exception.
 */
#include "platform/sdk/rooms/Value.h"

#include <cmath>
#include <limits>

#include "platform/sdk/rooms/detail/Json.h"

namespace engine::sdk::rooms {
namespace detail {

using Json = nlohmann::json;


// An integer key becomes a JSON number and a text key a JSON string, so 1 and "1" stay different
// keys.
static bool KeyToJson(const Key& key, Json& out) {
    if (const auto* i = std::get_if<std::int32_t>(&key))
        out = *i;
    else
        out = std::get<std::string>(key);
    return true;
}

// The case numbers are positions in Value::Storage, so reordering its alternatives would break
// this switch. Null, bool, text and lists are written as bare JSON, the other types as an object
// with one tag: 5 is {"i":5} as a 32-bit and {"l":5} as a 64-bit integer. On failure `out` may be
// partly filled and must not be used.
bool ToJson(const Value& value, const ValueLimits& limits, int depth, Json& out) {
    // The outermost value has depth 0, so a maxDepth of 2 allows three levels.
    if (depth > limits.maxDepth)
        return false;
    const Value::Storage& v = value.Raw();
    switch (v.index()) {
    case 0:
        out = nullptr;
        return true;
    case 1:
        out = std::get<bool>(v);
        return true;
    case 2:
        out = Json::object({{"i", std::get<std::int32_t>(v)}});
        return true;
    case 3:
        out = Json::object({{"l", std::get<std::int64_t>(v)}});
        return true;
    case 4: {
        const double d = std::get<double>(v);
        // JSON has no form for NaN or infinity.
        if (!std::isfinite(d))
            return false;
        out = Json::object({{"d", d}});
        return true;
    }
    case 5: {
        const std::string& s = std::get<std::string>(v);
        if (s.size() > limits.maxTextBytes)
            return false;
        out = s;
        return true;
    }
    case 6: {
        const IntArray& a = std::get<IntArray>(v);
        if (a.size() > limits.maxArrayLength)
            return false;
        // The tag covers the whole array: {"ia":[1,2]}, where a ValueList of the same numbers is
        // [{"i":1},{"i":2}]. That is how the reader tells the two apart.
        out = Json::object({{"ia", a}});
        return true;
    }
    case 7: {
        const ValueList& list = std::get<ValueList>(v);
        if (list.size() > limits.maxArrayLength)
            return false;
        out = Json::array();
        for (const Value& item : list) {
            Json j;
            if (!ToJson(item, limits, depth + 1, j))
                return false;
            out.push_back(std::move(j));
        }
        return true;
    }
    case 8: {
        const Table& table = std::get<Table>(v);
        if (table.Size() > limits.maxEntries)
            return false;
        // Pairs are used because the keys of a JSON object can only be text. A table with key 1
        // and value true becomes {"t":[[1,true]]}, and the order of entries is kept.
        Json entries = Json::array();
        for (const auto& [key, item] : table.Entries()) {
            Json k;
            Json j;
            KeyToJson(key, k);
            if (!ToJson(item, limits, depth + 1, j))
                return false;
            entries.push_back(Json::array({std::move(k), std::move(j)}));
        }
        out = Json::object({{"t", std::move(entries)}});
        return true;
    }
    }
    return false;
}

std::optional<std::int64_t> IntegerOf(const Json& j) {
    // is_number_integer is also true for unsigned numbers, which is how the parser stores
    // non-negative ones. They are handled below, where a value above the int64 maximum is refused
    // instead of wrapping to a negative. A number with a fraction part, even 1.0, is no integer
    // here.
    if (j.is_number_integer() && !j.is_number_unsigned())
        return j.get<std::int64_t>();
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    return std::nullopt;
}

std::optional<std::int32_t> Int32Of(const Json& j) {
    const auto i = IntegerOf(j);
    // Out-of-range numbers are refused, not cut: 2147483647 passes and 2147483648 does not.
    if (!i || *i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*i);
}

static std::optional<Key> KeyFromJson(const Json& j, const ValueLimits& limits) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > limits.maxTextBytes)
            return std::nullopt;
        return Key(s);
    }
    if (const auto i = Int32Of(j))
        return Key(*i);
    return std::nullopt;
}

// Input is checked as strictly as output: an unknown tag, a second member in a tagged object or
// one bad element makes the whole value fail.
std::optional<Value> FromJson(const Json& j, const ValueLimits& limits, int depth) {
    if (depth > limits.maxDepth)
        return std::nullopt;
    if (j.is_null())
        return Value();
    if (j.is_boolean())
        return Value(j.get<bool>());
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > limits.maxTextBytes)
            return std::nullopt;
        return Value(s);
    }
    if (j.is_array()) {
        if (j.size() > limits.maxArrayLength)
            return std::nullopt;
        ValueList list;
        list.reserve(j.size());
        for (const Json& item : j) {
            auto v = FromJson(item, limits, depth + 1);
            if (!v)
                return std::nullopt;
            list.push_back(std::move(*v));
        }
        return Value(std::move(list));
    }
    // Bare numbers end here as well, since a number must carry a tag that names its type.
    if (!j.is_object() || j.size() != 1)
        return std::nullopt;
    const auto only = j.begin();
    const std::string& tag = only.key();
    const Json& body = only.value();
    if (tag == "i") {
        if (const auto i = Int32Of(body))
            return Value(*i);
        return std::nullopt;
    }
    if (tag == "l") {
        if (const auto i = IntegerOf(body))
            return Value(*i);
        return std::nullopt;
    }
    if (tag == "d") {
        // A whole number such as {"d":5} is accepted too and read as 5.0.
        if (!body.is_number() || !std::isfinite(body.get<double>()))
            return std::nullopt;
        return Value(body.get<double>());
    }
    if (tag == "ia") {
        if (!body.is_array() || body.size() > limits.maxArrayLength)
            return std::nullopt;
        IntArray a;
        a.reserve(body.size());
        for (const Json& item : body) {
            const auto i = Int32Of(item);
            if (!i)
                return std::nullopt;
            a.push_back(*i);
        }
        return Value(std::move(a));
    }
    if (tag == "t") {
        if (!body.is_array() || body.size() > limits.maxEntries)
            return std::nullopt;
        Table table;
        for (const Json& entry : body) {
            if (!entry.is_array() || entry.size() != 2)
                return std::nullopt;
            auto key = KeyFromJson(entry[0], limits);
            // A repeated key is refused, because Set would quietly let the later entry replace the
            // earlier.
            if (!key || table.Contains(*key))
                return std::nullopt;
            auto v = FromJson(entry[1], limits, depth + 1);
            if (!v)
                return std::nullopt;
            table.Set(std::move(*key), std::move(*v));
        }
        return Value(std::move(table));
    }
    return std::nullopt;
}

}  // namespace detail

using detail::Json;

Table::Table(std::initializer_list<Entry> entries) {
    // Going through Set keeps keys unique; of two entries with the same key the later value wins.
    for (const Entry& e : entries)
        Set(e.first, e.second);
}

// Searches linearly, which keeps entries in the order they were first added. A replaced value
// stays in its old place.
void Table::Set(Key key, Value value) {
    for (Entry& e : m_entries) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the table's entries, so it must not be kept across a Set, Erase or Merge.
const Value* Table::Find(const Key& key) const {
    for (const Entry& e : m_entries)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

bool Table::Erase(const Key& key) {
    return std::erase_if(m_entries, [&](const Entry& e) { return e.first == key; }) > 0;
}

// Null means "remove this key": {a:1, b:2} merged with {a:null, c:3} gives {b:2, c:3}. Removing an
// absent key does nothing.
void Table::Merge(const Table& changes) {
    for (const auto& [key, value] : changes.Entries()) {
        if (value.IsNull())
            Erase(key);
        else
            Set(key, value);
    }
}

bool Table::operator==(const Table& other) const {
    // With equal sizes and unique keys, finding each entry of one table in the other is enough.
    // The order of entries does not count.
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (const auto& [key, value] : m_entries) {
        const Value* o = other.Find(key);
        if (o == nullptr || !(*o == value))
            return false;
    }
    return true;
}

std::optional<std::string> EncodeValue(const Value& value, const ValueLimits& limits) {
    Json j;
    if (!detail::ToJson(value, limits, 0, j))
        return std::nullopt;
    try {
        return j.dump();
    } catch (const Json::exception&) {
        return std::nullopt;  // a text that is not UTF-8
    }
}

std::string EncodeKey(const Key& key) {
    Json j;
    detail::KeyToJson(key, j);
    // Invalid UTF-8 is replaced rather than thrown on, so unlike EncodeValue this returns a text
    // for such a key as well.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Scans without recursion or allocation. Brackets inside strings are skipped, and the escape flag
// keeps \" from ending a string early. {"t":[[1,true]]} reaches depth 3. Unbalanced text is not
// reported here; the parser refuses it.
bool WithinNesting(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

std::optional<Value> DecodeValue(std::string_view text, const ValueLimits& limits) {
    // Every level of a value is at most two brackets deep ({"t":[[k, v]]} is three for a
    // table), so the text's bracket depth bounds the parse before it starts.
    if (!WithinNesting(text, 3 * (limits.maxDepth + 1)))
        return std::nullopt;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return detail::FromJson(j, limits, 0);
}

std::optional<Key> DecodeKey(std::string_view text) {
    // The raw length is bounded before parsing; KeyFromJson then measures the decoded text. The
    // limits are the default ones, not a caller's.
    if (text.size() > 2 * ValueLimits{}.maxTextBytes + 2)
        return std::nullopt;
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return detail::KeyFromJson(j, ValueLimits{});
}

// Meant for messages to people: the integer 1 and the text "1" read the same here, while EncodeKey
// keeps them apart.
std::string KeyText(const Key& key) {
    if (const auto* i = std::get_if<std::int32_t>(&key))
        return std::to_string(*i);
    return std::get<std::string>(key);
}

}  // namespace engine::sdk::rooms

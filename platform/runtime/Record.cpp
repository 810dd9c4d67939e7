/*
 * Parses JSON text so that one oversized number does not lose the document, and writes the record
 * reader's warnings. ParseJson() tries the normal parser first and, on a number overflow, parses
 * again with long doubles and converts the tree back through Narrow(). The warning functions turn
 * the reader's linked path into text, log one line and, for refused values, add the path to the
 * caller's report.
 */
#include "platform/runtime/Record.h"

#include <cfloat>

#include "platform/runtime/Log.h"

namespace engine::detail {
namespace {

constexpr std::string_view TAG = "[Record]";

/// Numbers as long doubles, so that a number beyond the double range still parses.
using WideJson =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, long double>;

/// Deeper documents are not converted (the conversion recurses).
constexpr int MAX_DEPTH = 512;

// Copies the tree node by node into the ordinary JSON type. A nullopt from any child abandons the
// whole conversion.
std::optional<nlohmann::json> Narrow(const WideJson& wide, int depth) {
    using nlohmann::json;
    // The root has depth 0, so values up to 512 levels below it are converted.
    if (depth > MAX_DEPTH) {
        return std::nullopt;
    }
    switch (wide.type()) {
        case json::value_t::object: {
            json out = json::object();
            for (const auto& [key, value] : wide.items()) {
                std::optional<json> item = Narrow(value, depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                out.emplace(key, std::move(*item));
            }
            return out;
        }
        case json::value_t::array: {
            json out = json::array();
            for (const auto& value : wide) {
                std::optional<json> item = Narrow(value, depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                out.push_back(std::move(*item));
            }
            return out;
        }
        case json::value_t::number_float: {
            const long double v = wide.get<long double>();
            // Tested before the cast because converting a value outside the double range is
            // undefined. The infinity keeps the sign, and numeric fields refuse it later.
            if (std::fabs(v) > static_cast<long double>(DBL_MAX)) {
                return json(v > 0 ? std::numeric_limits<double>::infinity()
                                  : -std::numeric_limits<double>::infinity());
            }
            return json(static_cast<double>(v));
        }
        // Signed and unsigned integers stay apart so that values above the int64_t maximum
        // survive.
        case json::value_t::number_integer:
            return json(wide.get<std::int64_t>());
        case json::value_t::number_unsigned:
            return json(wide.get<std::uint64_t>());
        case json::value_t::string:
            return json(wide.get_ref<const std::string&>());
        case json::value_t::boolean:
            return json(wide.get<bool>());
        case json::value_t::null:
            return json(nullptr);
        case json::value_t::binary:
        case json::value_t::discarded:
            return std::nullopt;
    }
    return std::nullopt;
}

// Gives "context (record)", or the record name alone when there is no context.
std::string Where(const ReadScope& scope) {
    if (scope.context.empty()) {
        return std::string(scope.record);
    }
    std::string where(scope.context);
    where += " (";
    where += scope.record;
    where += ')';
    return where;
}

void AppendPath(const JsonPath* path, std::string& out) {
    if (path == nullptr) {
        return;
    }
    // The path is linked from leaf to root, so the parent is written first to get the text in
    // reading order.
    AppendPath(path->parent, out);
    switch (path->step) {
        case JsonPath::Step::Field:
            // No dot before a field at the root: root field "a", index 2, field "b" give a[2].b.
            if (path->parent != nullptr) {
                out += '.';
            }
            out += path->name;
            break;
        case JsonPath::Step::Index:
            out += '[';
            out += std::to_string(path->index);
            out += ']';
            break;
        case JsonPath::Step::Key:
            out += "[\"";
            out += path->name;
            out += "\"]";
            break;
    }
}

}  // namespace

std::string PathText(const JsonPath* path) {
    std::string out;
    AppendPath(path, out);
    return out;
}

void WarnValue(const ReadScope& scope, const JsonPath* path, std::string_view expected, std::string_view got,
               std::string_view outcome, bool numberOutOfRange) {
    const std::string where = PathText(path);
    Log::Warning(TAG, Concat(Where(scope), ": field \"", where, "\" expected ", expected, ", got ", got, "; ",
                             outcome));
    if (scope.report != nullptr) {
        scope.report->refused.push_back(where);
        // Added to both lists, so outOfRange stays a subset of refused.
        if (numberOutOfRange) {
            scope.report->outOfRange.push_back(where);
        }
    }
}

void WarnMapKey(const ReadScope& scope, const JsonPath* path, std::string_view key) {
    const std::string where = PathText(path);
    Log::Warning(TAG, Concat(Where(scope), ": field \"", where, "\" has key \"", key,
                             "\", expected an integer key; entry skipped"));
    if (scope.report != nullptr) {
        // The path passed in is that of the map itself, so the key is appended here to name the
        // entry.
        scope.report->refused.push_back(Concat(where, "[\"", key, "\"]"));
    }
}

// Adds nothing to the report, since the problem concerns the document and not one value.
void WarnDocument(const ReadScope& scope, std::string_view problem) {
    Log::Warning(TAG, Concat(Where(scope), ": ", problem));
}

}  // namespace engine::detail

namespace engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error) {
    // The id nlohmann gives "number overflow parsing".
    constexpr int NUMBER_OVERFLOW = 406;
    try {
        // The common case parses once; the second parse happens only after an overflow.
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::out_of_range& e) {
        if (e.id == NUMBER_OVERFLOW) {
            // The last argument turns exceptions off, so a failure comes back as a discarded
            // value.
            detail::WideJson wide = detail::WideJson::parse(text.begin(), text.end(), nullptr, false);
            if (!wide.is_discarded()) {
                if (std::optional<nlohmann::json> narrowed = detail::Narrow(wide, 0)) {
                    return narrowed;
                }
            }
        }
        // Reached when the second attempt also fails; the caller gets the first parser's overflow
        // message.
        if (error != nullptr) {
            *error = e.what();
        }
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors land here; out_of_range derives from this type, so its handler has to
        // stand first.
        if (error != nullptr) {
            *error = e.what();
        }
    }
    return std::nullopt;
}

}  // namespace engine

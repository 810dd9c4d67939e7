#include "platform/runtime/Record.h"

#include "platform/runtime/Log.h"

namespace engine::detail {
namespace {

constexpr std::string_view TAG = "[Record]";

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
    AppendPath(path->parent, out);
    switch (path->step) {
        case JsonPath::Step::Field:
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
               std::string_view outcome) {
    Log::Warning(TAG, Concat(Where(scope), ": field \"", PathText(path), "\" expected ", expected, ", got ",
                             got, "; ", outcome));
}

void WarnMapKey(const ReadScope& scope, const JsonPath* path, std::string_view key) {
    Log::Warning(TAG, Concat(Where(scope), ": field \"", PathText(path), "\" has key \"", key,
                             "\", expected an integer key; entry skipped"));
}

void WarnDocument(const ReadScope& scope, std::string_view problem) {
    Log::Warning(TAG, Concat(Where(scope), ": ", problem));
}

}  // namespace engine::detail

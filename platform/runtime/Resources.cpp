/*
 * Turns a relative resource name into a file under the assets folder and hands back its path, text
 * or bytes. Loading and resolving both pass the name through CheckedRelative before it is joined
 * to Paths::AssetsDir(), so the finders below never check it themselves. Loads then go through
 * Read, which picks the narrow text search or the wide one. Nothing found is remembered, so each
 * call probes the disk again.
 */
#include "platform/runtime/Resources.h"

#include <algorithm>

#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace engine {
namespace {

constexpr std::string_view LOG_TAG = "[Resources]";

// The error_code overload turns a failed query into false instead of an exception. A folder with
// the wanted name does not count.
bool IsRegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// A resource path stays inside the assets folder: relative, no "..", no NUL.
std::optional<std::filesystem::path> CheckedRelative(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        Log::Warning(LOG_TAG, Concat("Refused an empty or malformed resource path \"", path, "\""));
        return std::nullopt;
    }
    std::filesystem::path relative{std::string(path)};
    // Compares whole path parts, so "a..b/c" passes, while "a/../b" is refused even though it
    // would end up inside.
    bool climbs =
        std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
    // Joining with operator/ drops the base when the right side is absolute. The root name is
    // tested separately because on Windows "C:x" has one without a root directory.
    if (relative.has_root_name() || relative.has_root_directory() || climbs) {
        Log::Warning(LOG_TAG, Concat("Refused resource path outside the resources: \"", path, "\""));
        return std::nullopt;
    }
    return relative;
}

std::optional<std::filesystem::path> FindWith(const std::filesystem::path& base,
                                              std::initializer_list<std::string_view> extensions) {
    for (std::string_view ext : extensions) {
        std::filesystem::path file = base;
        // Appends to the name as it stands, so "a.b" becomes "a.b.json"; replace_extension would
        // lose the ".b".
        file += std::string(ext);
        if (IsRegularFile(file))
            return file;
    }
    return std::nullopt;
}

// The text extensions in order, then the bare path.
std::optional<std::filesystem::path> FindText(const std::filesystem::path& base) {
    for (std::string_view ext : Resources::TextExtensions()) {
        std::filesystem::path file = base;
        file += std::string(ext);
        if (IsRegularFile(file))
            return file;
    }
    if (IsRegularFile(base))
        return base;
    return std::nullopt;
}

std::optional<std::filesystem::path> FindAny(const std::filesystem::path& base) {
    if (auto text = FindText(base))
        return text;
    std::error_code ec;
    std::filesystem::path folder = base.parent_path();
    std::filesystem::path stem = base.filename();
    std::vector<std::filesystem::path> matches;
    // A folder that cannot be opened sets ec and skips the loop. An error midway ends the scan but
    // keeps the matches found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& candidate = it->path();
        // stem() drops just the last extension: "song.ogg" matches "song", but "song.en.ogg" has
        // the stem "song.en" and does not.
        if (candidate.stem() == stem && IsRegularFile(candidate))
            matches.push_back(candidate);
    }
    if (matches.empty())
        return std::nullopt;
    // Directory order is unspecified, so taking the smallest path keeps the choice stable:
    // "song.mp3" wins over "song.ogg".
    return *std::min_element(matches.begin(), matches.end());
}

std::optional<std::string> Read(std::string_view path, bool warnWhenMissing, bool textOnly) {
    auto relative = CheckedRelative(path);
    if (!relative)
        return std::nullopt;
    std::filesystem::path base = Paths::AssetsDir() / *relative;
    std::optional<std::filesystem::path> file = textOnly ? FindText(base) : FindAny(base);
    if (!file) {
        // The flag silences this case alone; a refused path or a failed read is logged for the Try
        // variants too.
        if (warnWhenMissing)
            Log::Warning(LOG_TAG, Concat("Resource not found: ", path));
        return std::nullopt;
    }
    auto data = files::ReadFile(*file);
    if (!data) {
        Log::Warning(LOG_TAG, Concat("Cannot read resource file ", file->string()));
    }
    return data;
}

// Keeps nullopt apart from empty data, which becomes an empty vector.
std::optional<std::vector<std::uint8_t>> ToBytes(std::optional<std::string> data) {
    if (!data)
        return std::nullopt;
    return std::vector<std::uint8_t>(data->begin(), data->end());
}

}  // namespace

const std::vector<std::string_view>& Resources::TextExtensions() {
    static const std::vector<std::string_view> extensions{".json", ".txt", ".csv", ".bytes"};
    return extensions;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    return Read(path, true, true);
}
std::optional<std::string> Resources::TryLoadText(std::string_view path) {
    return Read(path, false, true);
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
    return ToBytes(Read(path, true, false));
}
std::optional<std::vector<std::uint8_t>> Resources::TryLoadBytes(std::string_view path) {
    return ToBytes(Read(path, false, false));
}

// Uses the wide search without opening the file, so this can be true for a lone "song.ogg" while
// LoadText("song") gives nullopt.
bool Resources::Exists(std::string_view path) {
    return Resolve(path).has_value();
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) {
    auto relative = CheckedRelative(path);
    if (!relative)
        return std::nullopt;
    return FindAny(Paths::AssetsDir() / *relative);
}

// Has no fallback to the bare path or the folder scan, so an empty list finds nothing. The
// extensions need their leading dot.
std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions) {
    auto relative = CheckedRelative(path);
    if (!relative)
        return std::nullopt;
    return FindWith(Paths::AssetsDir() / *relative, extensions);
}

}  // namespace engine

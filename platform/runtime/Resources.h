#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Built-in resources under Paths::AssetsDir(), addressed by a relative path without its
/// extension ("Database/UserProfileData", "Music/ode_to_joy"). A path that is absolute or
/// climbs out with ".." is refused. A missing resource gives nullopt, never a crash.
class Resources {
public:
    /// Extensions tried, in this order, before the bare path: ".json", ".txt", ".csv", ".bytes".
    static const std::vector<std::string_view>& TextExtensions();

    /// The text of a resource; nullopt and a warning line when there is none.
    static std::optional<std::string> LoadText(std::string_view path);
    /// LoadText without the warning, for callers that probe several sources in turn.
    static std::optional<std::string> TryLoadText(std::string_view path);

    /// The bytes of a resource, found as Resolve(path) finds it; nullopt and a warning when missing.
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
    static std::optional<std::vector<std::uint8_t>> TryLoadBytes(std::string_view path);

    static bool Exists(std::string_view path);

    /// The file behind a resource path: the text extensions in order, then the bare path,
    /// then any other file of that folder with the same stem (alphabetical by extension,
    /// so audio and images are found too).
    static std::optional<std::filesystem::path> Resolve(std::string_view path);
    /// The file behind a resource path with exactly one of `extensions` (tried in order),
    /// e.g. Resolve("Music/ode_to_joy", {".ogg"}).
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions);
};

}  // namespace engine

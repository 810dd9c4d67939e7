#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the crash writer stores for one generation, shared by the writer and the test that
// checks what it left. Every byte depends on the generation, and the sizes alternate, so a
// file holding part of one generation and part of another never passes for either.
namespace save_crash {

/// The save file and its key, and the preference keys, written for each generation.
inline constexpr std::string_view STORE_FILE = "crash_profile";
inline constexpr std::string_view STORE_KEY = "Generation";
inline constexpr std::string_view PREF_GENERATION = "crash_generation";
inline constexpr std::string_view PREF_PAYLOAD = "crash_payload";
inline constexpr std::string_view PREF_HALF = "crash_half";

/// "gen=<g>|" then `bytes` characters that depend on g and their position.
inline std::string Payload(int64_t generation, std::size_t bytes) {
    std::string text = "gen=" + std::to_string(generation) + "|";
    text.reserve(text.size() + bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        text += static_cast<char>('a' + static_cast<int>((static_cast<uint64_t>(generation) * 7 + i) % 26));
    return text;
}

/// The save-file value: 16 KiB on even generations, 300 bytes on odd ones.
inline std::string StorePayload(int64_t generation) {
    return Payload(generation, generation % 2 == 0 ? 16 * 1024 : 300);
}

/// The text preference: 4 KiB on odd generations, 100 bytes on even ones.
inline std::string PrefsPayload(int64_t generation) {
    return Payload(generation, generation % 2 != 0 ? 4 * 1024 : 100);
}

/// The float preference (exact for every generation the test reaches).
inline float Half(int64_t generation) {
    return static_cast<float>(generation) * 0.5f;
}

/// The generation a stored payload names; nullopt when it has no "gen=<g>|" prefix.
inline std::optional<int64_t> GenerationOf(std::string_view text) {
    if (text.substr(0, 4) != "gen=")
        return std::nullopt;
    const std::size_t bar = text.find('|');
    if (bar == std::string_view::npos || bar == 4)
        return std::nullopt;
    int64_t value = 0;
    for (char c : text.substr(4, bar - 4)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace save_crash

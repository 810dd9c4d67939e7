/*
 * Converts date-times to Unix seconds, hashes text, maps a system language to a country code, and
 * makes device ids and guest names. Nothing here keeps state between calls; the language table is
 * constant. The hash functions get their bytes from Digest and their text form from Hex, which
 * NewDeviceId shares. DetectCountryCode falls back to CountryCodeOfLanguage, which matches names
 * through LanguageKey.
 */
#include "backend/Helpers.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cmath>
#include <random>
#include <utility>

#include "platform/runtime/Time.h"

namespace NakamaClient {
namespace {

// The buffer starts at the largest digest size and is cut to what EVP_Digest wrote. On failure the
// size becomes 0, so callers get an empty vector and Hex turns it into an empty string.
std::vector<unsigned char> Digest(const EVP_MD* md, std::string_view text) {
    std::vector<unsigned char> out(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), out.data(), &size, md, nullptr) != 1)
        size = 0;
    out.resize(size);
    return out;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 15];
    }
    return out;
}

using LanguageCode = std::pair<std::string_view, std::string_view>;
// Searched from the top, so order matters only if two names share a key. The size must equal the
// number of rows: a larger one would leave empty pairs, and an empty language name would then
// match one and return an empty code.
constexpr std::array<LanguageCode, 43> COUNTRY_CODES = {{
    {"Afrikaans", "ZA"},    {"Arabic", "SA"},      {"Basque", "US"},     {"Belarusian", "BY"},
    {"Bulgarian", "BJ"},    {"Catalan", "ES"},     {"Chinese", "CN"},    {"Czech", "HK"},
    {"Danish", "DK"},       {"Dutch", "BE"},       {"English", "US"},    {"Estonian", "EE"},
    {"Faroese", "FU"},      {"Finnish", "FI"},     {"French", "FR"},     {"German", "DE"},
    {"Greek", "JR"},        {"Hebrew", "IL"},      {"Icelandic", "IS"},  {"Indonesian", "ID"},
    {"Italian", "IT"},      {"Japanese", "JP"},    {"Korean", "KR"},     {"Latvian", "LV"},
    {"Lithuanian", "LT"},   {"Norwegian", "NO"},   {"Polish", "PL"},     {"Portuguese", "BR"},
    {"Romanian", "RO"},     {"Russian", "RU"},     {"SerboCroatian", "SP"}, {"Slovak", "SK"},
    {"Slovenian", "SI"},    {"Spanish", "MX"},     {"Swedish", "SE"},    {"Thai", "TH"},
    {"Turkish", "TR"},      {"Ukrainian", "UA"},   {"Vietnamese", "VN"}, {"ChineseSimplified", "CN"},
    {"ChineseTraditional", "CN"}, {"Unknown", "US"}, {"Hungarian", "HU"},
}};

/// Language names compared without spaces, hyphens and brackets, so "Serbo-Croatian" and
/// "Chinese (Simplified)" find their entries.
std::string LanguageKey(std::string_view name) {
    // Underscores go too, and A-Z are lowered: "Chinese (Simplified)" and "ChineseSimplified" both
    // become "chinesesimplified".
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '_')
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

}  // namespace

// Reads no clock itself; the caller supplies the moment in `dt`.
int64_t Helpers::GetCurrentUnixTimestamp(const engine::DateTime& dt, DateTimeKind kind) {
    return DateTimeToUnixTimestamp(dt, kind);
}

int64_t Helpers::DateTimeToUnixTimestamp(const engine::DateTime& dt, DateTimeKind kind) {
    int64_t ticks = dt.Ticks() - engine::DateTime::UNIX_EPOCH_TICKS;
    // Local time is UTC plus the offset, so the offset is taken off: 12:00 at +7200 s becomes
    // 10:00 UTC.
    if (kind == DateTimeKind::Local)
        ticks -= static_cast<int64_t>(engine::Time::LocalOffset().count()) * engine::DateTime::TICKS_PER_SECOND;
    // Whole seconds and the remaining ticks, so that halves are exact whatever the magnitude.
    int64_t seconds = ticks / engine::DateTime::TICKS_PER_SECOND;
    int64_t rest = ticks % engine::DateTime::TICKS_PER_SECOND;
    // Division truncates toward zero, so times before 1970 need a step down to keep the rest
    // positive: -0.25 s splits into 0 and -0.25, then becomes -1 and 0.75, which rounds to 0.
    if (rest < 0) {
        rest += engine::DateTime::TICKS_PER_SECOND;
        --seconds;
    }
    const int64_t half = engine::DateTime::TICKS_PER_SECOND / 2;
    // 2.5 stays 2 and 3.5 becomes 4. The test is `!= 0` because an odd negative number gives -1 as
    // its remainder.
    if (rest > half || (rest == half && (seconds % 2 != 0)))
        ++seconds;
    return seconds;
}

std::vector<unsigned char> Helpers::GetHash(std::string_view inputString) {
    return Digest(EVP_sha256(), inputString);
}

std::string Helpers::GetHashString(std::string_view inputString) {
    return Hex(GetHash(inputString));
}

std::string Helpers::Md5HashString(std::string_view inputString) {
    return Hex(Digest(EVP_md5(), inputString));
}

std::string Helpers::ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Helpers::CountryCodeOfLanguage(std::string_view language) {
    const std::string key = LanguageKey(language);
    for (const auto& [name, code] : COUNTRY_CODES)
        if (LanguageKey(name) == key)
            return std::string(code);
    return "US";
}

std::string Helpers::DetectCountryCode(std::string_view networkCountry, std::string_view systemLanguage) {
    std::string iso(networkCountry);
    if (iso.empty())
        iso = CountryCodeOfLanguage(systemLanguage);
    return ToUpperAscii(iso);
}

std::string Helpers::NewDeviceId() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    // Both bytes must be set before Hex runs. 0xAB becomes 0x4B here, so the third group starts
    // with "4"; below, 0xFF becomes 0xBF, so the fourth starts with 8, 9, a or b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant
    const std::string hex = Hex(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

// The same id gives the same name, with or without its dashes.
std::string Helpers::GuestName(std::string_view deviceId) {
    std::string plain;
    for (char c : deviceId)
        if (c != '-')
            plain += c;
    return "Guest_" + Md5HashString(plain).substr(0, 10);
}

}  // namespace NakamaClient

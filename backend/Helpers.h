#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/DateTime.h"

namespace NakamaClient {

/// Which clock a date-time was read from.
enum class DateTimeKind { Local, Utc };

struct Helpers {
    /// Unix seconds of `dt`; the leaderboard popups and the profile pass the device's local clock.
    static int64_t GetCurrentUnixTimestamp(const engine::DateTime& dt, DateTimeKind kind = DateTimeKind::Local);
    /// Unix seconds of `dt` converted to UTC (a local value is shifted by the zone's offset),
    /// rounded to the nearest second, halves to the even neighbour.
    static int64_t DateTimeToUnixTimestamp(const engine::DateTime& dt, DateTimeKind kind = DateTimeKind::Local);

    /// SHA-256 of the text's bytes (32 bytes).
    static std::vector<unsigned char> GetHash(std::string_view inputString);
    /// That digest as 64 lower-case hexadecimal digits.
    static std::string GetHashString(std::string_view inputString);
    /// MD5 of the text's bytes as 32 lower-case hexadecimal digits (guest and bot names).
    static std::string Md5HashString(std::string_view inputString);

    /// ASCII upper-casing: letters a-z only, whatever the device's culture.
    static std::string ToUpperAscii(std::string_view text);
    /// The country code of a system language by name ("English" -> "US"); "US" for a language
    /// the table lacks.
    static std::string CountryCodeOfLanguage(std::string_view language);
    /// The country to send as the account's location: the network's country when the device
    /// knows one, else the language table's, upper-cased.
    static std::string DetectCountryCode(std::string_view networkCountry, std::string_view systemLanguage);

    /// A fresh random device id: 32 hexadecimal digits in groups of 8-4-4-4-12 (36 bytes).
    static std::string NewDeviceId();
    /// "Guest_" and the first 10 digits of the MD5 of the device id without its "-".
    static std::string GuestName(std::string_view deviceId);
};

}  // namespace NakamaClient

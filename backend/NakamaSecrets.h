#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace NakamaClient {

/// The client's secrets (device id, auth and refresh tokens) in the encrypted save store, file
/// Constants::SessionFile, with the game's shared save settings. Values never reach the log.
class NakamaSecrets {
public:
    enum class Status {
        Ok,
        /// Nothing stored (also after a damaged file was moved aside).
        Missing,
        /// The store cannot be used this run (unusable secret, unreadable file); the file is kept.
        Unavailable,
    };
    struct Value {
        Status status = Status::Missing;
        std::string text;
    };

    static Value Load(std::string_view key);
    /// False (with an error line) when the value could not be written.
    static bool Save(std::string_view key, std::string_view value);
    static bool Delete(std::string_view key);
};

}  // namespace NakamaClient

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Binary layout and cryptography of an encrypted save file:
///
///     magic "VLSV" | version (1 byte) | salt (16) | nonce (12) | ciphertext | GCM tag (16)
///
/// AES-256-GCM with a fresh random nonce on every seal; the key comes from the password by
/// PBKDF2-HMAC-SHA256 over the file's salt. Magic and version are authenticated as additional
/// data, so any change to the header, nonce, salt, ciphertext or tag is detected on open.
/// The codec holds no state; SaveFileStore caches derived keys.
class SaveFileCodec {
public:
    static constexpr std::string_view MAGIC = "VLSV";
    static constexpr std::uint8_t VERSION = 1;
    static constexpr std::size_t VERSION_OFFSET = 4;
    static constexpr std::size_t SALT_OFFSET = VERSION_OFFSET + 1;
    static constexpr std::size_t SALT_SIZE = 16;
    static constexpr std::size_t NONCE_OFFSET = SALT_OFFSET + SALT_SIZE;
    static constexpr std::size_t NONCE_SIZE = 12;
    static constexpr std::size_t HEADER_SIZE = NONCE_OFFSET + NONCE_SIZE;
    static constexpr std::size_t TAG_SIZE = 16;
    static constexpr std::size_t KEY_SIZE = 32;
    /// PBKDF2 rounds. The usual password is a random 256-bit secret, for which the rounds add
    /// nothing; they slow guessing when a deployment configures a human-chosen password.
    static constexpr int KDF_ITERATIONS = 20000;

    using Salt = std::array<unsigned char, SALT_SIZE>;
    using Key = std::array<unsigned char, KEY_SIZE>;

    /// Outcome of Open.
    enum class OpenStatus {
        Ok,
        BadFormat,             ///< not our magic, unknown version, or too short to hold header and tag
        AuthenticationFailed,  ///< tag check failed: wrong key or altered bytes
        CryptoError,           ///< the cipher library itself failed
    };

    /// Fills `out` from the system's secure random source; false when it is unavailable.
    static bool RandomBytes(unsigned char* out, std::size_t size);

    /// A fresh random salt, or nullopt when no randomness is available.
    static std::optional<Salt> NewSalt();

    /// The salt of a sealed file; nullopt when the header is not one this codec reads.
    static std::optional<Salt> ReadSalt(std::string_view sealed);

    /// PBKDF2-HMAC-SHA256 of the password over the salt; nullopt on a library failure.
    static std::optional<Key> DeriveKey(std::string_view password, const Salt& salt);

    /// Encrypts `plaintext` into a whole file image with a new nonce; nullopt on failure.
    static std::optional<std::string> Seal(std::string_view plaintext, const Key& key, const Salt& salt);

    /// Checks and decrypts a file image; `plaintext` is set only when the result is Ok.
    static OpenStatus Open(std::string_view sealed, const Key& key, std::string& plaintext);
};

}  // namespace engine

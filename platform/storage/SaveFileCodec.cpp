/*
 * Turns a plaintext into a self-contained encrypted file image and back, using OpenSSL. To write,
 * a caller takes a salt from NewSalt or from the existing file, derives a key from it and passes
 * both to Seal. To read, ReadSalt comes first, because the key for Open cannot be derived without
 * the salt stored in the image. HeaderIsOurs guards both reading calls, and its length check is
 * what makes their fixed offsets valid. Nothing is kept between calls, and failures come back as
 * return values.
 */
#include "platform/storage/SaveFileCodec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {
namespace {

// Lets every early return in Seal and Open release the context, which also clears the key material
// held in it.
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

/// Magic and version: the additional authenticated data of every file.
constexpr std::size_t AAD_SIZE = SaveFileCodec::SALT_OFFSET;

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* Bytes(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}

// The size test must come first, since the version byte is read by index. The minimum is 33 + 16 =
// 49 bytes, which is a sealed empty plaintext.
bool HeaderIsOurs(std::string_view sealed) {
    return sealed.size() >= SaveFileCodec::HEADER_SIZE + SaveFileCodec::TAG_SIZE &&
           sealed.substr(0, SaveFileCodec::MAGIC.size()) == SaveFileCodec::MAGIC &&
           static_cast<std::uint8_t>(sealed[SaveFileCodec::VERSION_OFFSET]) == SaveFileCodec::VERSION;
}

}  // namespace

bool SaveFileCodec::RandomBytes(unsigned char* out, std::size_t size) {
    // OpenSSL takes lengths as int, so a larger size would change value in the cast.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    return RAND_bytes(out, static_cast<int>(size)) == 1;
}

std::optional<SaveFileCodec::Salt> SaveFileCodec::NewSalt() {
    Salt salt{};
    if (!RandomBytes(salt.data(), salt.size())) {
        return std::nullopt;
    }
    return salt;
}

// Works without a key, so the salt is still unverified here; only a successful Open with the
// derived key confirms it.
std::optional<SaveFileCodec::Salt> SaveFileCodec::ReadSalt(std::string_view sealed) {
    if (!HeaderIsOurs(sealed)) {
        return std::nullopt;
    }
    Salt salt{};
    std::memcpy(salt.data(), sealed.data() + SALT_OFFSET, SALT_SIZE);
    return salt;
}

std::optional<SaveFileCodec::Key> SaveFileCodec::DeriveKey(std::string_view password, const Salt& salt) {
    if (password.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    Key key{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), KDF_ITERATIONS, EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1) {
        return std::nullopt;
    }
    return key;
}

std::optional<std::string> SaveFileCodec::Seal(std::string_view plaintext, const Key& key, const Salt& salt) {
    // Keeps the whole image within INT_MAX, the same bound Open applies, so whatever Seal produces
    // is not too large to open.
    if (plaintext.size() > static_cast<std::size_t>(INT_MAX) - HEADER_SIZE - TAG_SIZE) {
        return std::nullopt;
    }
    std::string out(HEADER_SIZE + plaintext.size() + TAG_SIZE, '\0');
    std::memcpy(out.data(), MAGIC.data(), MAGIC.size());
    out[VERSION_OFFSET] = static_cast<char>(VERSION);
    std::memcpy(out.data() + SALT_OFFSET, salt.data(), SALT_SIZE);
    // Points into the output buffer, so the string must not be resized from here on. A GCM nonce
    // must not repeat under one key, and saves to the same file can share a key, so sealing stops
    // if no random bytes are available.
    unsigned char* nonce = Bytes(out) + NONCE_OFFSET;
    if (!RandomBytes(nonce, NONCE_SIZE)) {
        return std::nullopt;
    }

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The order matters: choose the cipher, set the nonce length, then supply key and nonce. The
    // update with a null output feeds in authenticated data without producing ciphertext.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NONCE_SIZE), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(out), static_cast<int>(AAD_SIZE)) != 1) {
        return std::nullopt;
    }
    unsigned char* cipher = Bytes(out) + HEADER_SIZE;
    int written = 0;
    if (!plaintext.empty()) {
        if (EVP_EncryptUpdate(ctx.get(), cipher, &len, Bytes(plaintext),
                              static_cast<int>(plaintext.size())) != 1) {
            return std::nullopt;
        }
        written = len;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + written, &len) != 1) {
        return std::nullopt;
    }
    written += len;
    // GCM does not pad, so 100 plaintext bytes give 100 ciphertext bytes and a 149-byte image. The
    // tag exists only after the final call.
    if (static_cast<std::size_t>(written) != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TAG_SIZE), cipher + written) !=
            1) {
        return std::nullopt;
    }
    return out;
}

SaveFileCodec::OpenStatus SaveFileCodec::Open(std::string_view sealed, const Key& key,
                                              std::string& plaintext) {
    if (!HeaderIsOurs(sealed) || sealed.size() > static_cast<std::size_t>(INT_MAX)) {
        return OpenStatus::BadFormat;
    }
    // Cannot wrap below zero, because HeaderIsOurs has required at least 49 bytes; exactly 49
    // gives 0.
    const std::size_t cipherSize = sealed.size() - HEADER_SIZE - TAG_SIZE;
    std::array<unsigned char, TAG_SIZE> tag{};
    std::memcpy(tag.data(), sealed.data() + HEADER_SIZE + cipherSize, TAG_SIZE);

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NONCE_SIZE), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), Bytes(sealed) + NONCE_OFFSET) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(sealed), static_cast<int>(AAD_SIZE)) != 1) {
        return OpenStatus::CryptoError;
    }
    std::string out(cipherSize, '\0');
    int written = 0;
    if (cipherSize > 0) {
        if (EVP_DecryptUpdate(ctx.get(), Bytes(out), &len, Bytes(sealed) + HEADER_SIZE,
                              static_cast<int>(cipherSize)) != 1) {
            return OpenStatus::CryptoError;
        }
        written = len;
    }
    // The expected tag has to be set before the final call, which has nothing to compare against
    // otherwise.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TAG_SIZE), tag.data()) != 1) {
        return OpenStatus::CryptoError;
    }
    // Final is where GCM compares the tag; nothing decrypted is handed out before it passes.
    if (EVP_DecryptFinal_ex(ctx.get(), Bytes(out) + written, &len) != 1) {
        return OpenStatus::AuthenticationFailed;
    }
    written += len;
    out.resize(static_cast<std::size_t>(written));
    plaintext = std::move(out);
    return OpenStatus::Ok;
}

}  // namespace engine

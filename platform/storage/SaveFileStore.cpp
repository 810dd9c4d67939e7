#include "platform/storage/SaveFileStore.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/storage/SaveFileCodec.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr std::string_view TAG = "[SaveFile]";
constexpr std::size_t SECRET_BYTES = 32;
constexpr std::size_t MAX_CACHED_KEYS = 256;
constexpr fs::perms OWNER_ONLY = fs::perms::owner_read | fs::perms::owner_write;

struct StoreState {
    std::mutex mutex;
    std::string configuredPassword;
    /// The per-install secret and the data folder it was read from.
    std::string secret;
    fs::path secretDir;
    /// Why the secret of the current folder cannot be used; empty when it can (or is missing).
    std::string secretProblem;
    /// The last problem written to the log, so a broken secret is reported once, not per call.
    std::string loggedProblem;
    /// The data folder whose secret temporaries were swept.
    fs::path sweptDir;
    /// Derived keys by salt followed by password (the salt has a fixed size, so the id is unique).
    std::unordered_map<std::string, SaveFileCodec::Key> keys;
};

StoreState& State() {
    static StoreState state;
    return state;
}

void Wipe(std::string& s) {
    if (!s.empty()) {
        OPENSSL_cleanse(s.data(), s.size());
    }
    s.clear();
}

/// A name as it may appear in a log line: control bytes escaped, long names cut.
std::string Printable(std::string_view name) {
    constexpr std::size_t MAX_SHOWN = 80;
    std::string out;
    for (std::size_t i = 0; i < name.size() && i < MAX_SHOWN; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (name.size() > MAX_SHOWN) {
        out += "...";
    }
    return out;
}

bool IsAcceptableName(std::string_view file) {
    if (file.empty() || file.front() == '.') {
        return false;  // also keeps ".savekey" and "." out of reach
    }
    if (file.find('\0') != std::string_view::npos || file.find('/') != std::string_view::npos ||
        file.find('\\') != std::string_view::npos || file.find("..") != std::string_view::npos) {
        return false;
    }
    // Such a name would pass for the temporary of another save file and could be swept away.
    return file.find(".tmp.") == std::string_view::npos;
}

/// Full path of a save file, or nullopt (logged) when the name is refused.
std::optional<fs::path> ResolvePath(std::string_view file, const SaveSettings& settings) {
    if (!IsAcceptableName(file)) {
        Log::Error(TAG, Concat("refused file name \"", Printable(file),
                               "\": must be a plain name inside the save folder"));
        return std::nullopt;
    }
    const fs::path& dir = settings.directory.empty() ? Paths::DataDir() : settings.directory;
    return dir / fs::path(std::string(file));
}

void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

enum class SecretRead { Ok, Missing, Bad };

bool IsHexSecret(std::string_view s) {
    if (s.size() != SECRET_BYTES * 2) {
        return false;
    }
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

/// Reads the secret file. On Bad, `problem` says why (never the content). Logs nothing but the
/// permission repair; callers report problems once.
SecretRead ReadSecret(const fs::path& file, std::string& out, std::string& problem) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(file, ec);
    if (link.type() == fs::file_type::not_found) {
        return SecretRead::Missing;
    }
    const fs::file_status st = fs::status(file, ec);
    if (st.type() == fs::file_type::not_found) {
        problem = Concat("the save secret ", file.string(), " is a link to nothing");
        return SecretRead::Bad;
    }
    if (ec || !fs::is_regular_file(st)) {
        problem = Concat("the save secret ", file.string(), " is not a readable file");
        return SecretRead::Bad;
    }
    if ((st.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
        Log::Warning(TAG,
                     Concat("the save secret ", file.string(), " was open to other users; restricting it"));
        fs::permissions(file, OWNER_ONLY, fs::perm_options::replace, ec);
    }
    std::optional<std::string> data = files::ReadFile(file);
    if (!data) {
        problem = Concat("the save secret ", file.string(), " cannot be read");
        return SecretRead::Bad;
    }
    while (!data->empty() && (data->back() == '\n' || data->back() == '\r' || data->back() == ' ')) {
        data->pop_back();
    }
    if (!IsHexSecret(*data)) {
        Wipe(*data);
        problem = Concat("the save secret ", file.string(), " is malformed");
        return SecretRead::Bad;
    }
    out = std::move(*data);
    return SecretRead::Ok;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

/// Creates the per-install secret. It is written to a private temporary and then linked into
/// place without replacing anything, so two processes starting together agree on one secret
/// and a crash never leaves a half-written one.
std::optional<std::string> CreateSecret(const fs::path& dir, const fs::path& file) {
    unsigned char raw[SECRET_BYTES];
    if (!SaveFileCodec::RandomBytes(raw, sizeof raw)) {
        Log::Error(TAG, "no secure randomness available for the save secret");
        return std::nullopt;
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string secret;
    secret.reserve(SECRET_BYTES * 2 + 1);
    for (unsigned char b : raw) {
        secret += HEX[b >> 4];
        secret += HEX[b & 0xf];
    }
    OPENSSL_cleanse(raw, sizeof raw);

    std::error_code ec;
    fs::create_directories(dir, ec);
    unsigned char tag[8];
    SaveFileCodec::RandomBytes(tag, sizeof tag);
    // Named as files::WriteFileAtomic names its temporaries, so the same sweep removes it when
    // a process dies before placing it.
    std::string tempName = Concat(std::string(SaveFileStore::SECRET_FILE_NAME), ".tmp.", ::getpid(), ".");
    for (unsigned char b : tag) {
        tempName += HEX[b >> 4];
        tempName += HEX[b & 0xf];
    }
    const fs::path temp = dir / tempName;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error(TAG,
                   Concat("cannot create the save secret in ", dir.string(), ": ", std::strerror(errno)));
        Wipe(secret);
        return std::nullopt;
    }
    int err = 0;
    const bool written = WriteAll(fd, secret + "\n") && ::fsync(fd) == 0;
    if (!written) {
        err = errno;
    }
    ::close(fd);
    bool placed = false;
    if (written) {
        if (::link(temp.c_str(), file.c_str()) == 0) {
            placed = true;
        } else if (errno != EEXIST &&
                   ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) {
            // File systems without hard links: an atomic rename that still refuses to replace.
            placed = true;
        } else {
            err = errno;
        }
    }
    ::unlink(temp.c_str());
    if (!placed) {
        Wipe(secret);
        if (err == EEXIST) {
            // Another process was first: use its secret.
            std::string theirs;
            std::string problem;
            if (ReadSecret(file, theirs, problem) == SecretRead::Ok) {
                return theirs;
            }
            return std::nullopt;  // the caller looks at what is there and reports it
        }
        Log::Error(TAG, Concat("cannot store the save secret in ", dir.string(), ": ", std::strerror(err)));
        return std::nullopt;
    }
    SyncFolder(dir);
    Log::Info(TAG, Concat("created the save secret ", file.string()));
    return secret;
}

/// What the per-install secret of the current data folder allows.
enum class SecretState {
    Ready,        ///< loaded into StoreState::secret
    Missing,      ///< no secret file yet: it may be created
    Unavailable,  ///< a secret file exists but cannot be used (StoreState::secretProblem says why)
};

fs::path SecretPath() {
    return Paths::DataDir() / fs::path(std::string(SaveFileStore::SECRET_FILE_NAME));
}

/// Loads the secret of the current data folder when it is readable; never creates one. The
/// first time a given problem is seen it is logged as an error. Caller holds the lock.
SecretState ProbeSecret() {
    StoreState& state = State();
    const fs::path& dir = Paths::DataDir();
    if (!state.secret.empty() && state.secretDir == dir) {
        return SecretState::Ready;
    }
    Wipe(state.secret);
    std::string secret;
    std::string problem;
    switch (ReadSecret(SecretPath(), secret, problem)) {
        case SecretRead::Ok:
            state.secret = std::move(secret);
            state.secretDir = dir;
            state.secretProblem.clear();
            state.loggedProblem.clear();
            return SecretState::Ready;
        case SecretRead::Missing:
            state.secretProblem.clear();
            state.loggedProblem.clear();
            return SecretState::Missing;
        case SecretRead::Bad:
            break;
    }
    // Not replaced: saves sealed with the old secret open again once it is restored.
    state.secretProblem = Concat(problem, "; encrypted saves are disabled until it is restored");
    if (state.loggedProblem != state.secretProblem) {
        state.loggedProblem = state.secretProblem;
        Log::Error(TAG, state.secretProblem);
    }
    return SecretState::Unavailable;
}

/// Once per data folder: removes the temporaries of secret creations killed before they were
/// placed. Such a secret sealed nothing, so this is safe even while the secret is unusable.
/// Caller holds the lock.
void SweepSecretTemporaries() {
    StoreState& state = State();
    if (state.sweptDir == Paths::DataDir()) {
        return;
    }
    state.sweptDir = Paths::DataDir();
    files::RemoveStaleTemporaries(SecretPath());
}

/// Outcome of looking up the password of a call.
struct Password {
    const std::string* text = nullptr;         ///< null when no password can be had
    LoadStatus failure = LoadStatus::IoError;  ///< why, when text is null
};

/// The per-install secret of the current data folder, read or created once. Caller holds the lock.
Password InstallSecret() {
    StoreState& state = State();
    switch (ProbeSecret()) {
        case SecretState::Ready:
            return {&state.secret};
        case SecretState::Unavailable:
            return {nullptr, LoadStatus::SecretUnavailable};
        case SecretState::Missing:
            break;
    }
    const fs::path& dir = Paths::DataDir();
    std::optional<std::string> created = CreateSecret(dir, SecretPath());
    if (!created) {
        // Another process may have placed a secret that cannot be used: report it as such.
        return {nullptr, ProbeSecret() == SecretState::Unavailable ? LoadStatus::SecretUnavailable
                                                                   : LoadStatus::IoError};
    }
    state.secret = std::move(*created);
    state.secretDir = dir;
    return {&state.secret};
}

/// True when calls with these settings rely on the per-install secret.
bool NeedsInstallSecret(const SaveSettings& settings) {
    return settings.encryption == SaveEncryption::Aes && settings.password.empty() &&
           State().configuredPassword.empty();
}

/// The password for these settings. Caller holds the lock.
Password PasswordFor(const SaveSettings& settings) {
    if (!settings.password.empty()) {
        return {&settings.password};
    }
    if (!State().configuredPassword.empty()) {
        return {&State().configuredPassword};
    }
    return InstallSecret();
}

/// True (with an error line naming `what`) when these settings need the secret and it cannot
/// be used, so the call must leave every file alone. Caller holds the lock.
bool RefusedForSecret(const SaveSettings& settings, std::string_view what) {
    if (!NeedsInstallSecret(settings) || ProbeSecret() != SecretState::Unavailable) {
        return false;
    }
    Log::Error(TAG, Concat(what, ": encrypted saves are disabled until the save secret is restored"));
    return true;
}

std::optional<SaveFileCodec::Key> KeyFor(const std::string& password, const SaveFileCodec::Salt& salt) {
    StoreState& state = State();
    std::string id(reinterpret_cast<const char*>(salt.data()), salt.size());
    id += password;
    if (auto it = state.keys.find(id); it != state.keys.end()) {
        Wipe(id);
        return it->second;
    }
    std::optional<SaveFileCodec::Key> key = SaveFileCodec::DeriveKey(password, salt);
    if (!key) {
        Wipe(id);
        Log::Error(TAG, "key derivation failed");
        return std::nullopt;
    }
    if (state.keys.size() >= MAX_CACHED_KEYS) {
        for (auto& [cachedId, cachedKey] : state.keys) {
            OPENSSL_cleanse(cachedKey.data(), cachedKey.size());
        }
        state.keys.clear();
    }
    state.keys.emplace(std::move(id), *key);
    return key;
}

/// What a save file holds before a change.
struct FileImage {
    LoadStatus status = LoadStatus::IoError;  ///< Ok, MissingFile, or why it cannot be used
    Json values = Json::object();
    std::optional<SaveFileCodec::Salt> salt;
};

/// Reads and checks a save file. Caller holds the lock. Failures are logged as warnings.
FileImage ReadImage(const fs::path& path, const SaveSettings& settings) {
    FileImage image;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) {
        image.status = LoadStatus::MissingFile;
        return image;
    }
    if (ec || !fs::is_regular_file(st)) {
        Log::Warning(TAG, Concat("save file ", path.string(), " is not a readable file"));
        return image;
    }
    std::optional<std::string> data = files::ReadFile(path);
    if (!data) {
        Log::Warning(TAG, Concat("cannot read save file ", path.string()));
        return image;
    }

    std::string text;
    if (settings.encryption == SaveEncryption::Aes) {
        image.salt = SaveFileCodec::ReadSalt(*data);
        if (!image.salt) {
            Log::Warning(TAG, Concat("save file ", path.string(), " has no valid encrypted header"));
            image.status = LoadStatus::BadFormat;
            return image;
        }
        const Password password = PasswordFor(settings);
        if (password.text == nullptr) {
            image.status = password.failure;
            return image;
        }
        std::optional<SaveFileCodec::Key> key = KeyFor(*password.text, *image.salt);
        if (!key) {
            return image;
        }
        switch (SaveFileCodec::Open(*data, *key, text)) {
            case SaveFileCodec::OpenStatus::Ok:
                break;
            case SaveFileCodec::OpenStatus::BadFormat:
                Log::Warning(TAG, Concat("save file ", path.string(), " has no valid encrypted header"));
                image.status = LoadStatus::BadFormat;
                return image;
            case SaveFileCodec::OpenStatus::AuthenticationFailed:
                Log::Warning(TAG, Concat("save file ", path.string(),
                                         " failed authentication (wrong password or altered bytes)"));
                image.status = LoadStatus::AuthenticationFailed;
                return image;
            case SaveFileCodec::OpenStatus::CryptoError:
                Log::Error(TAG, Concat("decryption of ", path.string(), " failed in the cipher library"));
                return image;
        }
    } else {
        text = std::move(*data);
    }

    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {  // also a parse error: discarded values are not objects
        Log::Warning(TAG, Concat("save file ", path.string(), " does not hold a JSON object"));
        image.status = LoadStatus::BadFormat;
        return image;
    }
    for (const auto& item : doc.items()) {
        if (!item.value().is_string()) {
            Log::Warning(TAG, Concat("save file ", path.string(), " holds a value that is not a string"));
            image.status = LoadStatus::BadFormat;
            return image;
        }
    }
    image.values = std::move(doc);
    image.status = LoadStatus::Ok;
    return image;
}

/// Encodes and writes a whole file. Caller holds the lock. Failures are logged as errors.
bool WriteImage(const fs::path& path, const FileImage& image, const SaveSettings& settings) {
    std::string text;
    try {
        text = image.values.dump();
    } catch (const Json::exception&) {
        Log::Error(TAG, Concat("cannot save to ", path.string(), ": a key or value is not valid UTF-8 text"));
        return false;
    }
    std::string bytes;
    if (settings.encryption == SaveEncryption::Aes) {
        std::optional<SaveFileCodec::Salt> salt = image.salt ? image.salt : SaveFileCodec::NewSalt();
        if (!salt) {
            Log::Error(TAG, "no secure randomness available for a save file");
            return false;
        }
        const Password password = PasswordFor(settings);
        if (password.text == nullptr) {
            return false;
        }
        std::optional<SaveFileCodec::Key> key = KeyFor(*password.text, *salt);
        if (!key) {
            return false;
        }
        std::optional<std::string> sealed = SaveFileCodec::Seal(text, *key, *salt);
        if (!sealed) {
            Log::Error(TAG, Concat("encryption of ", path.string(), " failed"));
            return false;
        }
        bytes = std::move(*sealed);
    } else {
        bytes = std::move(text);
    }
    std::string error;
    if (!files::WriteFileAtomic(path, bytes, &error, OWNER_ONLY)) {
        Log::Error(TAG, Concat("cannot write save file: ", error));
        return false;
    }
    return true;
}

}  // namespace

std::string_view ToString(LoadStatus status) {
    switch (status) {
        case LoadStatus::Ok:
            return "Ok";
        case LoadStatus::MissingFile:
            return "MissingFile";
        case LoadStatus::MissingKey:
            return "MissingKey";
        case LoadStatus::AuthenticationFailed:
            return "AuthenticationFailed";
        case LoadStatus::BadFormat:
            return "BadFormat";
        case LoadStatus::IoError:
            return "IoError";
        case LoadStatus::SecretUnavailable:
            return "SecretUnavailable";
    }
    return "Unknown";
}

bool SaveFileStore::Save(std::string_view key, std::string_view value, std::string_view file,
                         const SaveSettings& settings) {
    std::lock_guard lock(State().mutex);
    SweepSecretTemporaries();
    const std::optional<fs::path> path = ResolvePath(file, settings);
    if (!path) {
        return false;
    }
    if (RefusedForSecret(settings, Concat("not saving \"", Printable(key), "\" to ", path->string()))) {
        return false;
    }
    files::RemoveStaleTemporaries(*path);
    FileImage image = ReadImage(*path, settings);
    if (image.status != LoadStatus::Ok && image.status != LoadStatus::MissingFile) {
        Log::Error(TAG, Concat("not saving \"", Printable(key), "\": existing file ", path->string(),
                               " cannot be opened (", ToString(image.status), ") and is kept as it is"));
        return false;
    }
    image.values[std::string(key)] = std::string(value);
    return WriteImage(*path, image, settings);
}

LoadResult SaveFileStore::Load(std::string_view key, std::string_view file, const SaveSettings& settings) {
    std::lock_guard lock(State().mutex);
    SweepSecretTemporaries();
    LoadResult result;
    const std::optional<fs::path> path = ResolvePath(file, settings);
    if (!path) {
        result.status = LoadStatus::IoError;
        return result;
    }
    files::RemoveStaleTemporaries(*path);
    FileImage image = ReadImage(*path, settings);
    if (image.status != LoadStatus::Ok) {
        result.status = image.status;
        return result;
    }
    auto it = image.values.find(std::string(key));
    if (it == image.values.end()) {
        result.status = LoadStatus::MissingKey;
        return result;
    }
    result.value = it->get<std::string>();
    result.status = LoadStatus::Ok;
    return result;
}

bool SaveFileStore::KeyExists(std::string_view key, std::string_view file, const SaveSettings& settings) {
    return Load(key, file, settings).Ok();
}

bool SaveFileStore::FileExists(std::string_view file, const SaveSettings& settings) {
    std::lock_guard lock(State().mutex);
    const std::optional<fs::path> path = ResolvePath(file, settings);
    if (!path) {
        return false;
    }
    std::error_code ec;
    return fs::symlink_status(*path, ec).type() != fs::file_type::not_found && !ec;
}

bool SaveFileStore::DeleteFile(std::string_view file, const SaveSettings& settings) {
    std::lock_guard lock(State().mutex);
    SweepSecretTemporaries();
    const std::optional<fs::path> path = ResolvePath(file, settings);
    if (!path) {
        return false;
    }
    if (RefusedForSecret(settings, Concat("not deleting ", path->string()))) {
        return false;
    }
    files::RemoveStaleTemporaries(*path);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(*path, ec);
    if (st.type() == fs::file_type::not_found) {
        return true;
    }
    if (ec || fs::is_directory(st)) {
        Log::Error(TAG, Concat("cannot delete ", path->string(), ": not a save file"));
        return false;
    }
    fs::remove(*path, ec);
    if (ec) {
        Log::Error(TAG, Concat("cannot delete ", path->string(), ": ", ec.message()));
        return false;
    }
    SyncFolder(path->parent_path());
    return true;
}

bool SaveFileStore::DeleteKey(std::string_view key, std::string_view file, const SaveSettings& settings) {
    std::lock_guard lock(State().mutex);
    SweepSecretTemporaries();
    const std::optional<fs::path> path = ResolvePath(file, settings);
    if (!path) {
        return false;
    }
    if (RefusedForSecret(settings, Concat("not deleting \"", Printable(key), "\" from ", path->string()))) {
        return false;
    }
    files::RemoveStaleTemporaries(*path);
    FileImage image = ReadImage(*path, settings);
    if (image.status == LoadStatus::MissingFile) {
        return true;
    }
    if (image.status != LoadStatus::Ok) {
        Log::Error(TAG, Concat("not deleting \"", Printable(key), "\": existing file ", path->string(),
                               " cannot be opened (", ToString(image.status), ") and is kept as it is"));
        return false;
    }
    if (image.values.erase(std::string(key)) == 0) {
        return true;
    }
    return WriteImage(*path, image, settings);
}

std::filesystem::path SaveFileStore::PathOf(std::string_view file, const SaveSettings& settings) {
    std::lock_guard lock(State().mutex);
    return ResolvePath(file, settings).value_or(fs::path());
}

bool SaveFileStore::IsSecretAvailable() {
    std::lock_guard lock(State().mutex);
    return !State().configuredPassword.empty() || ProbeSecret() != SecretState::Unavailable;
}

std::string SaveFileStore::SecretProblem() {
    std::lock_guard lock(State().mutex);
    if (!State().configuredPassword.empty() || ProbeSecret() != SecretState::Unavailable) {
        return {};
    }
    return State().secretProblem;
}

void SaveFileStore::ConfigureDefaultPassword(std::string password) {
    std::lock_guard lock(State().mutex);
    Wipe(State().configuredPassword);
    State().configuredPassword = std::move(password);
}

void SaveFileStore::ResetForTesting() {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    Wipe(state.configuredPassword);
    Wipe(state.secret);
    state.secretDir.clear();
    state.secretProblem.clear();
    state.loggedProblem.clear();
    state.sweptDir.clear();
    for (auto& [id, key] : state.keys) {
        OPENSSL_cleanse(key.data(), key.size());
    }
    state.keys.clear();
}

}  // namespace engine

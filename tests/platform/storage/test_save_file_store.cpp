/*
 * Exercises the save store through its public calls and compares the results with the raw files on
 * disk. A file holds string values under string keys, either as plain JSON or sealed with a key
 * derived from a password and a salt kept in the file's header. The password comes from the
 * settings, else from the configured default, else from a secret in .savekey. Many tests follow
 * one pattern: save, damage or replace something on disk, reset the store to imitate a new start,
 * then check the status, the bytes and the log. The running rule is that a file or secret which
 * cannot be read is reported and left untouched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/SaveFileCodec.h"
#include "platform/storage/SaveFileStore.h"
#include "tests/platform/storage/SaveStoreFixture.h"

namespace storage_test {
namespace {

namespace fs = std::filesystem;

const SaveSettings AES{};
// No encryption, no password and the default directory.
const SaveSettings PLAIN{SaveEncryption::None, "", {}};

SaveSettings WithPassword(std::string password) {
    SaveSettings s;
    s.password = std::move(password);
    return s;
}

/// Seals arbitrary content the way the store would, for files whose plaintext is not ours.
std::string SealRaw(std::string_view plaintext, const std::string& password) {
    // The salt goes into both the key and the sealed bytes, so a Load with the same password can
    // derive the same key again. This gets content past authentication that Save itself would not
    // write.
    auto salt = SaveFileCodec::NewSalt();
    auto key = SaveFileCodec::DeriveKey(password, *salt);
    return *SaveFileCodec::Seal(plaintext, *key, *salt);
}

// The mask drops the file type and keeps the permission bits: a regular file with mode 0100600
// gives 0600.
unsigned FileMode(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

using SaveFileStoreTest = SaveStoreFixture;

TEST_F(SaveFileStoreTest, RoundTripsKeysWithinAndAcrossFiles) {
    for (const SaveSettings& settings : {AES, PLAIN}) {
        SCOPED_TRACE(settings.encryption == SaveEncryption::Aes ? "aes" : "plain");
        // The two rounds share one folder, so they need different names: the plain round would
        // otherwise meet the sealed files of the first and fail with BadFormat.
        const std::string a = settings.encryption == SaveEncryption::Aes ? "user_data" : "plain_user_data";
        const std::string b = a + "_other";
        ASSERT_TRUE(SaveFileStore::Save("MyData", "{\"level\":3}", a, settings));
        ASSERT_TRUE(SaveFileStore::Save("Second", "two", a, settings));
        ASSERT_TRUE(SaveFileStore::Save("MyData", "in b", b, settings));
        // Rewriting one key keeps the others of the same file.
        ASSERT_TRUE(SaveFileStore::Save("MyData", "{\"level\":4}", a, settings));

        EXPECT_EQ(SaveFileStore::Load("MyData", a, settings).value, "{\"level\":4}");
        EXPECT_EQ(SaveFileStore::Load("Second", a, settings).value, "two");
        EXPECT_EQ(SaveFileStore::Load("MyData", b, settings).value, "in b");
        // "Second" was saved to the first file only, so finding it here would mean that keys leak
        // between files.
        EXPECT_EQ(SaveFileStore::Load("Second", b, settings).status, LoadStatus::MissingKey);
        EXPECT_TRUE(SaveFileStore::KeyExists("Second", a, settings));
        EXPECT_FALSE(SaveFileStore::KeyExists("Second", b, settings));
        EXPECT_EQ(FileMode(PathIn(a)), 0600u);
    }
    // The lookups of an absent key above are part of this count: a missing key is an ordinary
    // answer and logs no warning.
    EXPECT_EQ(CountLogged(LogLevel::Warning), 0);
}

TEST_F(SaveFileStoreTest, EncryptedFileHidesContentAndPlainFileIsJson) {
    const std::string value = "secret-progress-value";
    ASSERT_TRUE(SaveFileStore::Save("MyData", value, "enc", AES));
    ASSERT_TRUE(SaveFileStore::Save("MyData", value, "plain", PLAIN));
    const std::string sealed = ReadBytes(PathIn("enc"));
    EXPECT_EQ(sealed.substr(0, 4), SaveFileCodec::MAGIC);
    EXPECT_EQ(sealed.find(value), std::string::npos);
    // The key names are sealed along with the values.
    EXPECT_EQ(sealed.find("MyData"), std::string::npos);
    EXPECT_EQ(ReadBytes(PathIn("plain")), "{\"MyData\":\"secret-progress-value\"}");
}

TEST_F(SaveFileStoreTest, KeepsUnicodeControlAndLargeValuesExactly) {
    std::string large;
    // Builds at least 2,000,000 bytes full of quotes and multi-byte characters, which need
    // escaping or careful copying.
    for (int i = 0; large.size() < 2'000'000; ++i) {
        large += "{\"song\":" + std::to_string(i) + ",\"name\":\"Für Elise — 第" + std::to_string(i) + "\"},";
    }
    // The length is given because a constructor taking only the pointer would stop at the first
    // NUL. Eleven takes in the ten characters and the literal's closing NUL, so the value has a
    // NUL inside and another at its end.
    const std::string withNul("a\0b\"c\\d\n\te", 11);
    const struct {
        std::string key, value;
    } cases[] = {
        {"MyData", ""},
        {"MyData", "héllo — 日本語 🎵 Ωmega"},
        {"клавиша 🔑", "value under a unicode key"},
        {"MyData", withNul},
        {"MyData", large},
    };
    // The cases share one file, so values under "MyData" replace each other while the unicode key
    // stays beside them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 40));
        ASSERT_TRUE(SaveFileStore::Save(c.key, c.value, "values", AES));
        const LoadResult loaded = SaveFileStore::Load(c.key, "values", AES);
        ASSERT_EQ(loaded.status, LoadStatus::Ok);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two megabytes of text.
        EXPECT_TRUE(loaded.value == c.value) << "value differs, size " << loaded.value.size();
    }
}

TEST_F(SaveFileStoreTest, RefusesTextThatIsNotUtf8AndKeepsTheFile) {
    ASSERT_TRUE(SaveFileStore::Save("MyData", "good", "user_data", AES));
    const std::string before = ReadBytes(PathIn("user_data"));
    // The byte ff cannot occur in UTF-8. The next line tries a key that ends in c3, a lead byte
    // without its continuation, so values and keys are both checked.
    EXPECT_FALSE(SaveFileStore::Save("MyData", std::string("bad \xff\xfe"), "user_data", AES));
    EXPECT_FALSE(SaveFileStore::Save(std::string("\xc3"), "value", "user_data", AES));
    EXPECT_EQ(ReadBytes(PathIn("user_data")), before);
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "good");
    // One error for each of the two refused saves.
    EXPECT_GE(CountLogged(LogLevel::Error), 2);
}

// arrange puts the file in its starting state, and settings are those used to read it, which may
// differ from the ones it was written with.
struct StatusCase {
    const char* name;
    std::function<void(const fs::path& file)> arrange;
    SaveSettings settings;
    LoadStatus expected;
};

TEST_F(SaveFileStoreTest, LoadTellsEveryOutcomeApart) {
    // Returns a function that runs later, so the settings and the key are captured by value.
    const auto saveWith = [](const SaveSettings& s, const std::string& key) {
        return [s, key](const fs::path& file) {
            ASSERT_TRUE(SaveFileStore::Save(key, "v", file.filename().string(), s));
        };
    };
    const auto writeRaw = [](std::string bytes) {
        return [bytes](const fs::path& file) { WriteBytes(file, bytes); };
    };
    // Seals under "pw", so the cases that use it read with that password. They pass authentication
    // and fail on the content.
    const auto sealRaw = [](std::string plaintext) {
        return [plaintext](const fs::path& file) { WriteBytes(file, SealRaw(plaintext, "pw")); };
    };
    // The split between statuses follows the order of checks: a file without the right header or
    // too short for the tag is BadFormat, a well-formed file that the key does not open is
    // AuthenticationFailed, and one that opens but is not a JSON object of strings is BadFormat
    // again. "header without tag" has 5 + 30 = 35 bytes, too few for header and tag.
    const StatusCase cases[] = {
        {"present", saveWith(AES, "MyData"), AES, LoadStatus::Ok},
        {"no file", [](const fs::path&) {}, AES, LoadStatus::MissingFile},
        {"other key only", saveWith(AES, "Other"), AES, LoadStatus::MissingKey},
        {"plain other key only", saveWith(PLAIN, "Other"), PLAIN, LoadStatus::MissingKey},
        {"wrong password", saveWith(WithPassword("right"), "MyData"), WithPassword("wrong"),
         LoadStatus::AuthenticationFailed},
        {"garbage bytes", writeRaw("this is not a save file at all, not even close"), AES,
         LoadStatus::BadFormat},
        {"empty file", writeRaw(""), AES, LoadStatus::BadFormat},
        {"header without tag", writeRaw(std::string("VLSV\x01") + std::string(30, 'x')), AES,
         LoadStatus::BadFormat},
        {"plain file read as encrypted", saveWith(PLAIN, "MyData"), AES, LoadStatus::BadFormat},
        {"encrypted file read as plain", saveWith(AES, "MyData"), PLAIN, LoadStatus::BadFormat},
        {"sealed array", sealRaw("[\"MyData\"]"), WithPassword("pw"), LoadStatus::BadFormat},
        {"sealed number value", sealRaw("{\"MyData\":5}"), WithPassword("pw"), LoadStatus::BadFormat},
        {"sealed broken json", sealRaw("{\"MyData\":\"v\""), WithPassword("pw"), LoadStatus::BadFormat},
        {"sealed nothing", sealRaw(""), WithPassword("pw"), LoadStatus::BadFormat},
        {"plain nested object", writeRaw("{\"MyData\":{\"a\":\"b\"}}"), PLAIN, LoadStatus::BadFormat},
        {"plain invalid utf8", writeRaw("{\"MyData\":\"\xff\"}"), PLAIN, LoadStatus::BadFormat},
        {"a folder in its place", [](const fs::path& file) { fs::create_directory(file); }, AES,
         LoadStatus::IoError},
    };
    int index = 0;
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own for each case, so nothing an earlier case left behind affects the
        // next.
        const std::string file = "case_" + std::to_string(index++);
        c.arrange(PathIn(file));
        // Cleared after arrange, so the count below covers only what Load and KeyExists log.
        ClearLog();
        const LoadResult result = SaveFileStore::Load("MyData", file, c.settings);
        EXPECT_EQ(result.status, c.expected) << ToString(result.status);
        EXPECT_EQ(result.value, c.expected == LoadStatus::Ok ? "v" : "");
        // KeyExists has no way to report a failure, so an unreadable file looks the same as an
        // absent key.
        EXPECT_EQ(SaveFileStore::KeyExists("MyData", file, c.settings), c.expected == LoadStatus::Ok);
        const bool quiet = c.expected == LoadStatus::Ok || c.expected == LoadStatus::MissingFile ||
                           c.expected == LoadStatus::MissingKey;
        // Both ways are checked: the ordinary outcomes log no warning, and each real failure logs
        // at least one.
        EXPECT_EQ(CountLogged(LogLevel::Warning) == 0, quiet);
    }
}

TEST_F(SaveFileStoreTest, DetectsEveryAlteredByte) {
    ASSERT_TRUE(SaveFileStore::Save("MyData", "a value worth protecting", "user_data", AES));
    const std::string original = ReadBytes(PathIn("user_data"));
    // Makes sure there is at least one ciphertext byte, since the cases below index the first and
    // the last of them.
    ASSERT_GT(original.size(), SaveFileCodec::HEADER_SIZE + SaveFileCodec::TAG_SIZE);

    // Damage to the magic or the version is seen before a key is involved, hence BadFormat. A
    // changed salt leads to a different key, and the other edits break the tag. Cutting or adding
    // one byte leaves a file long enough to try, so it fails authentication, while HEADER_SIZE + 3
    // bytes leave no room for the tag.
    const struct {
        const char* name;
        std::function<void(std::string&)> alter;
        LoadStatus expected;
    } cases[] = {
        {"magic", [](std::string& b) { b[0] ^= 0x01; }, LoadStatus::BadFormat},
        {"version", [](std::string& b) { b[SaveFileCodec::VERSION_OFFSET] = 2; }, LoadStatus::BadFormat},
        {"salt", [](std::string& b) { b[SaveFileCodec::SALT_OFFSET + 3] ^= 0x40; },
         LoadStatus::AuthenticationFailed},
        {"nonce", [](std::string& b) { b[SaveFileCodec::NONCE_OFFSET + 5] ^= 0x01; },
         LoadStatus::AuthenticationFailed},
        {"first ciphertext byte", [](std::string& b) { b[SaveFileCodec::HEADER_SIZE] ^= 0x01; },
         LoadStatus::AuthenticationFailed},
        {"last ciphertext byte", [](std::string& b) { b[b.size() - SaveFileCodec::TAG_SIZE - 1] ^= 0x80; },
         LoadStatus::AuthenticationFailed},
        {"tag", [](std::string& b) { b.back() ^= 0x01; }, LoadStatus::AuthenticationFailed},
        {"cut by one byte", [](std::string& b) { b.pop_back(); }, LoadStatus::AuthenticationFailed},
        {"extra byte", [](std::string& b) { b.push_back('\0'); }, LoadStatus::AuthenticationFailed},
        {"cut into the header", [](std::string& b) { b.resize(SaveFileCodec::HEADER_SIZE + 3); },
         LoadStatus::BadFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the original bytes each time, so that the alterations do not add up.
        std::string bytes = original;
        c.alter(bytes);
        WriteBytes(PathIn("user_data"), bytes);
        EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, c.expected);
    }
    // Putting the original bytes back and reading them shows that the failures above came from the
    // alterations alone.
    WriteBytes(PathIn("user_data"), original);
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "a value worth protecting");
}

TEST_F(SaveFileStoreTest, EveryWriteUsesAFreshNonceAndKeepsTheFileSalt) {
    ASSERT_TRUE(SaveFileStore::Save("MyData", "same", "user_data", AES));
    const std::string first = ReadBytes(PathIn("user_data"));
    ASSERT_TRUE(SaveFileStore::Save("MyData", "same", "user_data", AES));
    const std::string second = ReadBytes(PathIn("user_data"));
    ASSERT_TRUE(SaveFileStore::Save("MyData", "same", "other_file", AES));
    const std::string other = ReadBytes(PathIn("other_file"));

    const auto salt = [](const std::string& b) {
        return b.substr(SaveFileCodec::SALT_OFFSET, SaveFileCodec::SALT_SIZE);
    };
    const auto nonce = [](const std::string& b) {
        return b.substr(SaveFileCodec::NONCE_OFFSET, SaveFileCodec::NONCE_SIZE);
    };
    const auto body = [](const std::string& b) { return b.substr(SaveFileCodec::HEADER_SIZE); };
    EXPECT_EQ(first.size(), second.size());
    // The salt belongs to the file and is kept when it is rewritten, so the same password gives
    // the same key.
    EXPECT_EQ(salt(first), salt(second));
    // With the key unchanged, the nonce is what makes two writes of identical content differ, as
    // the next line checks on the body.
    EXPECT_NE(nonce(first), nonce(second));
    EXPECT_NE(body(first), body(second));
    // Another file gets its own salt, and so its own key, even under the same password.
    EXPECT_NE(salt(first), salt(other));
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "same");
}

TEST_F(SaveFileStoreTest, PasswordComesFromSettingsThenConfigurationThenSecret) {
    // Configured before the first save, so that save has no need of the secret and must not create
    // one.
    SaveFileStore::ConfigureDefaultPassword("alpha");
    ASSERT_TRUE(SaveFileStore::Save("MyData", "under alpha", "user_data", AES));
    EXPECT_FALSE(fs::exists(PathIn(".savekey")));
    // A password gives the same key whether it comes from the settings or from the configuration.
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", WithPassword("alpha")).value, "under alpha");

    SaveFileStore::ConfigureDefaultPassword("beta");
    // The file is still sealed under "alpha", and changing the configured password does not
    // convert it.
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, LoadStatus::AuthenticationFailed);
    // An explicit password wins over the configured one.
    ASSERT_TRUE(SaveFileStore::Save("MyData", "explicit", "explicit_file", WithPassword("gamma")));
    EXPECT_EQ(SaveFileStore::Load("MyData", "explicit_file", AES).status, LoadStatus::AuthenticationFailed);
    EXPECT_EQ(SaveFileStore::Load("MyData", "explicit_file", WithPassword("gamma")).value, "explicit");

    SaveFileStore::ConfigureDefaultPassword("alpha");
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "under alpha");

    // Without a configured password the per-install secret is used, which is not "alpha".
    SaveFileStore::ConfigureDefaultPassword("");
    // Needing a key for an existing file makes this Load create the secret, although the new
    // secret cannot open the file.
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, LoadStatus::AuthenticationFailed);
    EXPECT_TRUE(fs::exists(PathIn(".savekey")));
}

TEST_F(SaveFileStoreTest, SecretIsCreatedOnceOwnerOnlyAndReused) {
    // The file is looked for before the key, so asking for a missing file leaves no secret behind.
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, LoadStatus::MissingFile);
    EXPECT_FALSE(fs::exists(PathIn(".savekey"))) << "a missing file needs no secret";

    ASSERT_TRUE(SaveFileStore::Save("MyData", "first run", "user_data", AES));
    const fs::path secretPath = PathIn(".savekey");
    ASSERT_TRUE(fs::is_regular_file(secretPath));
    EXPECT_EQ(FileMode(secretPath), 0600u);
    const std::string secret = ReadBytes(secretPath);
    // 64 hex digits and a newline. The first character that is not a hex digit is therefore at
    // index 64.
    ASSERT_EQ(secret.size(), 65u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), 64u);

    // A later run reads the same secret back and opens the file.
    SaveFileStore::ResetForTesting();
    // The reset drops what the store remembers, so this succeeds only if the secret is read back
    // from disk.
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "first run");
    ASSERT_TRUE(SaveFileStore::Save("MyData", "second run", "user_data", AES));
    EXPECT_EQ(ReadBytes(secretPath), secret);

    // Saves in another folder still use the secret of the data folder.
    SaveSettings elsewhere;
    // The folder does not exist yet, so the Save below also has to create it.
    elsewhere.directory = m_dir / "Music";
    ASSERT_TRUE(SaveFileStore::Save("MyData", "chart", "song.json", elsewhere));
    EXPECT_FALSE(fs::exists(elsewhere.directory / ".savekey"));
    EXPECT_EQ(ReadBytes(secretPath), secret);

    // Nothing secret reaches the log.
    EXPECT_FALSE(LogContains(secret.substr(0, 16)));
}

TEST_F(SaveFileStoreTest, AnotherInstallCannotOpenTheFile) {
    ASSERT_TRUE(SaveFileStore::Save("MyData", "mine", "user_data", AES));
    const std::string bytes = ReadBytes(PathIn("user_data"));

    const fs::path otherInstall = m_dir / "other_install";
    fs::create_directory(otherInstall);
    // The store is not reset here, so it has to notice by itself that the data folder, and with it
    // the secret, has changed.
    Paths::SetDataDir(otherInstall);
    WriteBytes(otherInstall / "user_data", bytes);
    // The bytes are an exact copy, and only the secret differs. This Load also creates the second
    // folder's .savekey, which the next line compares with the first.
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, LoadStatus::AuthenticationFailed);
    EXPECT_NE(ReadBytes(otherInstall / ".savekey"), ReadBytes(PathIn(".savekey")));
}

TEST_F(SaveFileStoreTest, ExposedOrDamagedSecretIsHandledSafely) {
    ASSERT_TRUE(SaveFileStore::Save("MyData", "v", "user_data", AES));
    const fs::path secretPath = PathIn(".savekey");
    const std::string secret = ReadBytes(secretPath);

    // A secret readable by others is restricted again on the next run.
    fs::permissions(secretPath, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
    // Makes the next call read the secret from disk again, which is when its permissions are put
    // right.
    SaveFileStore::ResetForTesting();
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "v");
    EXPECT_EQ(FileMode(secretPath), 0600u);

    // A damaged secret is neither replaced nor used; saves are refused until it is restored.
    WriteBytes(secretPath, "short");
    SaveFileStore::ResetForTesting();
    ClearLog();
    const std::string saved = ReadBytes(PathIn("user_data"));
    // A status of its own, so a caller can tell a missing or damaged secret from a save file that
    // fails authentication.
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, LoadStatus::SecretUnavailable);
    EXPECT_FALSE(SaveFileStore::Save("MyData", "w", "user_data", AES));
    // Refused for a new file as well: creating it would need a replacement secret, and files
    // sealed with the old one would then be lost.
    EXPECT_FALSE(SaveFileStore::Save("MyData", "w", "new_file", AES));
    EXPECT_EQ(ReadBytes(secretPath), "short");
    EXPECT_EQ(ReadBytes(PathIn("user_data")), saved);
    EXPECT_FALSE(fs::exists(PathIn("new_file")));
    EXPECT_GE(CountLogged(LogLevel::Error), 1);

    // With the original bytes back in place the old save opens again, which shows that nothing was
    // lost in between.
    WriteBytes(secretPath, secret);
    SaveFileStore::ResetForTesting();
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "v");
}

TEST_F(SaveFileStoreTest, UnusableSecretDisablesSavesWithoutTouchingAnyFile) {
    const fs::path secretPath = PathIn(".savekey");
    // "too long" has 65 characters, the size of a good file, but a hex digit where the newline
    // belongs. "not hex" has the right size and one wrong digit. The dangling link matters because
    // fs::exists follows links and reports false for it, so a plain existence check would take it
    // for a missing secret and create a new one.
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"too short", [&] { WriteBytes(secretPath, "short"); }},
        {"too long", [&] { WriteBytes(secretPath, std::string(65, 'a')); }},
        {"not hex", [&] { WriteBytes(secretPath, std::string(63, 'a') + "g\n"); }},
        {"empty", [&] { WriteBytes(secretPath, ""); }},
        {"a folder",
         [&] {
             fs::create_directory(secretPath);
             WriteBytes(secretPath / "inside", "x");
         }},
        {"a link to nothing", [&] { fs::create_symlink(m_dir / "gone", secretPath); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder is rebuilt for each case, since the damage may leave a folder or a link
        // where the secret belongs.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        SaveFileStore::ResetForTesting();
        ASSERT_TRUE(SaveFileStore::Save("MyData", "progress", "user_data", AES));
        ASSERT_TRUE(SaveFileStore::Save("MyData", "plain", "plain_file", PLAIN));
        // Kept from the good start, to check the log for leaks and to restore the secret at the
        // end of the case.
        const std::string secret = ReadBytes(secretPath);
        const std::string saved = ReadBytes(PathIn("user_data"));
        fs::remove(secretPath);
        c.damage();

        // A new start with the damaged secret.
        SaveFileStore::ResetForTesting();
        ClearLog();
        // Directory order is unspecified, so both listings are sorted before they are compared.
        std::vector<std::string> before = ListDir();
        std::sort(before.begin(), before.end());
        // Asking whether a file exists needs no key, so this works without the secret.
        EXPECT_TRUE(SaveFileStore::FileExists("user_data", AES));
        EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, LoadStatus::SecretUnavailable);
        EXPECT_FALSE(SaveFileStore::KeyExists("MyData", "user_data", AES));
        // A missing file is still reported as missing and not as a problem with the secret.
        EXPECT_EQ(SaveFileStore::Load("MyData", "never_saved", AES).status, LoadStatus::MissingFile);
        EXPECT_FALSE(SaveFileStore::IsSecretAvailable());
        const std::string problem = SaveFileStore::SecretProblem();
        EXPECT_NE(problem.find(".savekey"), std::string::npos) << problem;
        EXPECT_NE(problem.find("disabled until it is restored"), std::string::npos) << problem;
        EXPECT_FALSE(SaveFileStore::Save("MyData", "empty profile", "user_data", AES));
        EXPECT_FALSE(SaveFileStore::Save("MyData", "w", "new_file", AES));
        EXPECT_FALSE(SaveFileStore::DeleteKey("MyData", "user_data", AES));
        EXPECT_FALSE(SaveFileStore::DeleteFile("user_data", AES));
        std::vector<std::string> after = ListDir();
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "nothing created, replaced or removed";
        EXPECT_EQ(ReadBytes(PathIn("user_data")), saved);
        // One line for the secret, however many calls meet it, plus four refused changes: two
        // saves, one DeleteKey and one DeleteFile.
        EXPECT_EQ(CountLogged(LogLevel::Error), 5) << "the secret once, then each refused change";
        EXPECT_FALSE(LogContains(secret.substr(0, 16)));

        // Files that do not need the secret are unaffected.
        EXPECT_EQ(SaveFileStore::Load("MyData", "plain_file", PLAIN).value, "plain");
        // An explicit password takes the place of the secret, so this file can be both written and
        // read.
        EXPECT_TRUE(SaveFileStore::Save("MyData", "sealed", "own_password", WithPassword("pw")));
        EXPECT_EQ(SaveFileStore::Load("MyData", "own_password", WithPassword("pw")).value, "sealed");

        // The secret restored during the run, or before the next start: everything as it was.
        fs::remove_all(secretPath);
        WriteBytes(secretPath, secret);
        // No reset comes before this call, so the store must look at the secret again and not hold
        // on to the earlier failure.
        EXPECT_TRUE(SaveFileStore::IsSecretAvailable());
        EXPECT_EQ(SaveFileStore::SecretProblem(), "");
        EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "progress");
        SaveFileStore::ResetForTesting();
        EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "progress");
        EXPECT_TRUE(SaveFileStore::Save("MyData", "next", "user_data", AES));
        // Saving after the recovery has to go on using the restored secret, not write another.
        EXPECT_EQ(ReadBytes(secretPath), secret);
    }
}

TEST_F(SaveFileStoreTest, NeverOverwritesAFileItCannotOpen) {
    // One case for each way of not opening a file: no header, the wrong key, sealed content of the
    // wrong shape, and broken plain JSON.
    const struct {
        const char* name;
        std::function<std::string()> contents;
        SaveSettings settings;
    } cases[] = {
        {"garbage", [] { return std::string("garbage that is kept for recovery"); }, AES},
        {"sealed under another password", [] { return SealRaw("{\"MyData\":\"old\"}", "someone else"); },
         AES},
        {"sealed array", [] { return SealRaw("[1,2,3]", "pw"); }, WithPassword("pw")},
        {"plain broken json", [] { return std::string("{\"MyData\":"); }, PLAIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.contents();
        WriteBytes(PathIn("user_data"), bytes);
        ClearLog();
        // A save keeps the file's other keys, so it has to read the file first. If that fails,
        // writing would destroy whatever could still be recovered.
        EXPECT_FALSE(SaveFileStore::Save("MyData", "new", "user_data", c.settings));
        EXPECT_FALSE(SaveFileStore::DeleteKey("MyData", "user_data", c.settings));
        EXPECT_EQ(ReadBytes(PathIn("user_data")), bytes);
        EXPECT_TRUE(LogContains("kept as it is"));
        // One error from the refused Save and one from the refused DeleteKey.
        EXPECT_GE(CountLogged(LogLevel::Error), 2);
    }
}

TEST_F(SaveFileStoreTest, RefusesHostileFileNames) {
    SaveSettings inSaves;
    // The save folder lies inside the test folder, so a name that climbs out of it would land
    // where the checks at the end can see it.
    inSaves.directory = m_dir / "saves";
    fs::create_directory(inSaves.directory);
    const std::string absolute = (m_dir / "absolute").string();
    const std::string names[] = {
        "",     absolute,   "../escaped", "..",
        ".",    "sub/file", "sub\\file",  std::string("nul\0byte", 8),
        "a..b", ".savekey", ".hidden",    "user_data.tmp.1.0.ab",
    };
    // Each name is refused by every operation, not just by those that write. An absolute path
    // would replace the folder when joined to it, a NUL would cut the name short in system calls,
    // and a name like "user_data.tmp.1.0.ab" has the form of a temporary that the sweep may
    // delete.
    for (const std::string& name : names) {
        // PrintToString makes the empty name and the embedded NUL visible in the trace.
        SCOPED_TRACE(testing::PrintToString(name));
        ClearLog();
        EXPECT_FALSE(SaveFileStore::Save("MyData", "v", name, inSaves));
        EXPECT_EQ(SaveFileStore::Load("MyData", name, inSaves).status, LoadStatus::IoError);
        EXPECT_FALSE(SaveFileStore::KeyExists("MyData", name, inSaves));
        EXPECT_FALSE(SaveFileStore::FileExists(name, inSaves));
        EXPECT_FALSE(SaveFileStore::DeleteFile(name, inSaves));
        EXPECT_FALSE(SaveFileStore::DeleteKey("MyData", name, inSaves));
        EXPECT_TRUE(SaveFileStore::PathOf(name, inSaves).empty());
        EXPECT_TRUE(LogContains("refused file name"));
        // The log must show the NUL as the four characters \x00, since a raw one could cut the
        // line short or hide what follows.
        if (name.find('\0') != std::string::npos) {
            EXPECT_TRUE(LogContains("nul\\x00byte")) << "control bytes are escaped in the log";
        }
    }
    // Nothing was written anywhere: not in the save folder, not beside it.
    EXPECT_TRUE(fs::is_empty(inSaves.directory));
    EXPECT_FALSE(fs::exists(m_dir / "escaped"));
    EXPECT_FALSE(fs::exists(absolute));
}

TEST_F(SaveFileStoreTest, AcceptsTheNamesTheGameUses) {
    SaveSettings music;
    // Not created here, so the first save into it has to make the folder.
    music.directory = m_dir / "Music";
    for (const char* name :
         {"user_data", "RemoteConfigData", "battle_leaderboard_cached_data_2", "debug_data"}) {
        EXPECT_TRUE(SaveFileStore::Save("MyData", name, name, AES)) << name;
        EXPECT_EQ(SaveFileStore::PathOf(name, AES), m_dir / name);
    }
    ASSERT_TRUE(SaveFileStore::Save("MyData", "chart", "ode_to_joy.json", music));
    EXPECT_EQ(SaveFileStore::PathOf("ode_to_joy.json", music), m_dir / "Music" / "ode_to_joy.json");
    EXPECT_EQ(SaveFileStore::Load("MyData", "ode_to_joy.json", music).value, "chart");
    // The directory is part of what identifies a file: the same name under the default settings is
    // a different file, which does not exist.
    EXPECT_EQ(SaveFileStore::Load("MyData", "ode_to_joy.json", AES).status, LoadStatus::MissingFile);
}

TEST_F(SaveFileStoreTest, DeletesKeysAndFiles) {
    ASSERT_TRUE(SaveFileStore::Save("MyData", "one", "user_data", AES));
    ASSERT_TRUE(SaveFileStore::Save("Other", "two", "user_data", AES));

    EXPECT_TRUE(SaveFileStore::DeleteKey("MyData", "user_data", AES));
    // The file stays and still holds "Other", so the answer is MissingKey and not MissingFile.
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, LoadStatus::MissingKey);
    EXPECT_EQ(SaveFileStore::Load("Other", "user_data", AES).value, "two");
    EXPECT_TRUE(SaveFileStore::DeleteKey("MyData", "user_data", AES)) << "already absent";
    // Deleting from a file that does not exist also counts as done, and must not create that file.
    EXPECT_TRUE(SaveFileStore::DeleteKey("MyData", "never_written", AES));
    EXPECT_FALSE(fs::exists(PathIn("never_written")));

    EXPECT_TRUE(SaveFileStore::FileExists("user_data", AES));
    EXPECT_TRUE(SaveFileStore::DeleteFile("user_data", AES));
    EXPECT_FALSE(SaveFileStore::FileExists("user_data", AES));
    EXPECT_EQ(SaveFileStore::Load("Other", "user_data", AES).status, LoadStatus::MissingFile);
    EXPECT_TRUE(SaveFileStore::DeleteFile("user_data", AES)) << "already gone";

    fs::create_directory(PathIn("a_folder"));
    // FileExists is true for a folder as well, but DeleteFile refuses to remove one, so the first
    // does not promise that the second will succeed.
    EXPECT_TRUE(SaveFileStore::FileExists("a_folder", AES));
    EXPECT_FALSE(SaveFileStore::DeleteFile("a_folder", AES));
    EXPECT_TRUE(fs::is_directory(PathIn("a_folder")));
}

}  // namespace
}  // namespace storage_test

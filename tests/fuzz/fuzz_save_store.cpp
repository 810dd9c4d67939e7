// Save files as SaveFileStore::Load meets them on disk: the fuzzed bytes as an encrypted file,
// as a plain file, and sealed with the test password (so the JSON inside the encryption is
// reached too). A file the store cannot use must be left byte for byte as it was when a save
// into it is refused; one it can use takes the save and reads it back. The sealed and the
// plain copy of the same text must load alike.
#include <optional>

#include "platform/storage/SaveFileCodec.h"
#include "platform/storage/SaveFileStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr std::string_view FILE_NAME = "UserData";
constexpr std::string_view KEY = "MyData";  // the key every save file of the game uses
constexpr std::string_view PASSWORD = fuzz::TEST_SAVE_PASSWORD;
constexpr engine::SaveFileCodec::Salt SALT{'v', 'e', 'l', 'o', 'u', 'r', 'i', 'n', 'f', 'u', 'z', 'z', 's', 'a', 'l', 't'};

engine::SaveSettings Settings(engine::SaveEncryption encryption) {
    return engine::SaveSettings{encryption, std::string(PASSWORD), fuzz::TempDir() / "saves"};
}

/// Writes `bytes` as the save file, loads it, then checks what a save into it does.
engine::LoadResult LoadThenSave(std::string_view bytes, const engine::SaveSettings& settings) {
    const std::filesystem::path file = settings.directory / std::string(FILE_NAME);
    fuzz::ClearDir(settings.directory);
    fuzz::WriteBytes(file, bytes);

    const engine::LoadResult loaded = engine::SaveFileStore::Load(KEY, FILE_NAME, settings);
    const bool usable = loaded.status == engine::LoadStatus::Ok || loaded.status == engine::LoadStatus::MissingKey;
    fuzz::Check(usable || loaded.status == engine::LoadStatus::BadFormat ||
                    loaded.status == engine::LoadStatus::AuthenticationFailed,
                "a readable file loads or is refused as bad", engine::ToString(loaded.status));
    const bool saved = engine::SaveFileStore::Save(KEY, "saved value", FILE_NAME, settings);
    if (!usable) {
        fuzz::Check(!saved, "no save into a file that cannot be opened");
        fuzz::Check(fuzz::ReadBytes(file) == bytes, "a refused file keeps its bytes");
        return loaded;
    }
    fuzz::Check(saved, "a usable file takes a save");
    const engine::LoadResult reread = engine::SaveFileStore::Load(KEY, FILE_NAME, settings);
    fuzz::Check(reread.Ok() && reread.value == "saved value", "the saved value reads back");
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::optional<engine::SaveFileCodec::Key> key = engine::SaveFileCodec::DeriveKey(PASSWORD, SALT);
    fuzz::Check(key.has_value(), "the test key derives");
    const std::string_view bytes = fuzz::Text(data, size);

    LoadThenSave(bytes, Settings(engine::SaveEncryption::Aes));
    const engine::LoadResult plain = LoadThenSave(bytes, Settings(engine::SaveEncryption::None));

    const std::optional<std::string> sealed = engine::SaveFileCodec::Seal(bytes, *key, SALT);
    fuzz::Check(sealed.has_value(), "any text seals");
    const engine::LoadResult opened = LoadThenSave(*sealed, Settings(engine::SaveEncryption::Aes));
    fuzz::Check(opened.status == plain.status && opened.value == plain.value,
                "a sealed file loads as its plain text does", engine::ToString(opened.status));
    return 0;
}

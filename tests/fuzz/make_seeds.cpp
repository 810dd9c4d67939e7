// Writes the seeds that are files the game itself writes: a save file sealed by the store with
// the test password, the same save in the clear, a prefs.json saved by PlayerPrefs, and a
// short tone from the project's Ogg encoder.
//     velourin_fuzz_make_seeds tests/fuzz/corpus
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/audio/OggEncoder.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Record.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/ProfileManager.h"
#include "profile/UserDataModel.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

// Lets the store write a default profile, then copies the finished file into save_store under the
// seed's name. The store's file is USER_DATA_FILE with either encryption, so each seed gets its
// own temp directory and the two saves can't overwrite each other.
void SaveSeed(const fs::path& out, engine::SaveEncryption encryption, std::string_view name) {
    const engine::SaveSettings settings{encryption, std::string(fuzz::TEST_SAVE_PASSWORD), fuzz::TempDir() / std::string(name)};
    UserDataModel user;
    fuzz::Check(engine::SaveFileStore::Save("MyData", engine::ToJsonText(user), ProfileManager::USER_DATA_FILE,
                                            settings),
                "the store saves the seed");
    fs::create_directories(out / "save_store");
    fs::copy_file(settings.directory / std::string(ProfileManager::USER_DATA_FILE), out / "save_store" / name,
                  fs::copy_options::overwrite_existing);
}

void PrefsSeed(const fs::path& out) {
    // The data directory is moved under the temp directory first, so that Save below writes there
    // and DataDir gives the same place back for the copy.
    engine::Paths::SetDataDir(fuzz::TempDir() / "prefs");
    engine::PlayerPrefs::ResetForTesting();
    engine::PlayerPrefs::SetInt("LastSongIDPlayed", 3);
    // The smallest int is spelled as a difference because 2147483648 doesn't fit an int, so a
    // minus in front of it would start from a wider type.
    engine::PlayerPrefs::SetInt("Negative", -2147483647 - 1);
    engine::PlayerPrefs::SetFloat("MusicVolume", 0.75f);
    // JSON has no number for NaN or infinity, so this entry and the next put the writer's own way
    // of storing them into the corpus.
    engine::PlayerPrefs::SetFloat("NotANumber", std::numeric_limits<float>::quiet_NaN());
    engine::PlayerPrefs::SetFloat("Far", -std::numeric_limits<float>::infinity());
    engine::PlayerPrefs::SetString("LastSongIDsPlayed", "[3,1]");
    engine::PlayerPrefs::SetString("Empty", "");
    fuzz::Check(engine::PlayerPrefs::Save(), "the preferences save");
    fs::create_directories(out / "prefs");
    fs::copy_file(engine::Paths::DataDir() / engine::PlayerPrefs::FileName(), out / "prefs" / "prefs.json",
                  fs::copy_options::overwrite_existing);
}

void OggSeed(const fs::path& out) {
    constexpr int RATE = 11025;
    // 11025 / 5 gives 2205 samples, a fifth of a second; at 440 Hz that is 88 full cycles.
    std::vector<float> samples(RATE / 5);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / RATE));
    const std::vector<std::uint8_t> ogg = engine::audio::OggEncoder::EncodeMono(samples, RATE, -0.1f);
    fuzz::Check(!ogg.empty(), "the tone encodes");
    fs::create_directories(out / "ogg");
    // The bytes are passed with an explicit length, since encoded audio can contain zeros.
    fuzz::WriteBytes(out / "ogg" / "tone_11025.ogg", {reinterpret_cast<const char*>(ogg.data()), ogg.size()});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    fuzz::QuietProcess();
    const fs::path out = argv[1];
    SaveSeed(out, engine::SaveEncryption::Aes, "user_data_sealed");
    SaveSeed(out, engine::SaveEncryption::None, "user_data_plain");
    PrefsSeed(out);
    OggSeed(out);
    return 0;
}

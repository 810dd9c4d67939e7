// Writes generation after generation of a save file and the preferences until it is killed.
//
//     velourin_save_crash_writer <data folder> <last generation on disk>
//
// Prints "ready" once the store and the preferences are open (the save key derived), then
// the number of each generation after both its writes have returned. Exits with 2 when a
// write fails.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/storage/SaveFileStore.h"
#include "tests/platform/storage_crash/Generation.h"

int main(int argc, char** argv) {
    using namespace save_crash;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <last generation>\n", argv[0]);
        return 1;
    }
    engine::Log::SetEnabled(false);  // warnings and errors still reach stderr
    engine::Paths::SetDataDir(argv[1]);
    int64_t generation = std::strtoll(argv[2], nullptr, 10);
    const engine::SaveSettings settings;  // as the game saves: sealed with the per-install secret
    const std::string file(STORE_FILE);
    const std::string key(STORE_KEY);

    // Opening derives the key of an existing file and sweeps what a killed writer left.
    engine::SaveFileStore::Load(key, file, settings);
    engine::PlayerPrefs::HasKey(PREF_GENERATION);
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        ++generation;
        if (!engine::SaveFileStore::Save(key, StorePayload(generation), file, settings)) {
            std::fprintf(stderr, "save of generation %lld failed\n", static_cast<long long>(generation));
            return 2;
        }
        engine::PlayerPrefs::SetInt(PREF_GENERATION, static_cast<int32_t>(generation));
        engine::PlayerPrefs::SetString(PREF_PAYLOAD, PrefsPayload(generation));
        engine::PlayerPrefs::SetFloat(PREF_HALF, Half(generation));
        if (!engine::PlayerPrefs::Save()) {
            std::fprintf(stderr, "preferences of generation %lld failed\n",
                         static_cast<long long>(generation));
            return 2;
        }
        std::printf("%lld\n", static_cast<long long>(generation));
        std::fflush(stdout);
    }
}

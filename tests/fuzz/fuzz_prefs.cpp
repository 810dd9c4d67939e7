// The preferences file (prefs.json in the data folder) as PlayerPrefs reads it at start-up.
// An unreadable file or entry is set aside, never lost: after the load and a save the fuzzed
// bytes must still be in some file of the folder. What the store then writes must read back
// with no complaint.
#include <algorithm>
#include <filesystem>

#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool FolderHolds(const std::filesystem::path& dir, std::string_view bytes) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file() && fuzz::ReadBytes(entry.path()) == bytes)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    engine::Paths::SetDataDir(fuzz::TempDir() / "prefs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = engine::Paths::DataDir();
    fuzz::ClearDir(dir);
    const std::string_view bytes = fuzz::Text(data, size);
    fuzz::WriteBytes(dir / engine::PlayerPrefs::FileName(), bytes);

    engine::PlayerPrefs::ReloadForTesting();
    engine::PlayerPrefs::HasKey("LastSongIDPlayed");
    fuzz::Check(engine::PlayerPrefs::Save(), "the store saves into a writable folder");
    fuzz::Check(FolderHolds(dir, bytes), "the original preferences are kept somewhere");

    fuzz::LogCapture log;
    engine::PlayerPrefs::ReloadForTesting();
    fuzz::Check(log.Lines().empty(), "what the store kept reads back cleanly", fuzz::Joined(log.Lines()));
    engine::PlayerPrefs::ResetForTesting();
    return 0;
}

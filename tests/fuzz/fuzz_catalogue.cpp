// A song catalogue (ListSongServers*.json, built in, saved or downloaded) and the catalogue
// version file (GameConfigVersion.json) as the game reads them. The catalogue reader promises
// the result and the warning lines of the generic record mapping, so each input is read both
// ways and the two must agree.
#include <algorithm>
#include <set>

#include "platform/runtime/Record.h"
#include "profile/GameConfigVersion.h"
#include "profile/ListSongServersConfig.h"
#include "profile/ListSongServersReader.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

/// True when some object of the document repeats a key. The mapping then sees only the last
/// value while the reader meets each one, so only the outcome is compared, not the warnings.
bool HasDuplicateKeys(std::string_view text) {
    std::vector<std::set<std::string>> open;
    bool duplicate = false;
    nlohmann::json::parser_callback_t callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::object_start)
            open.emplace_back();
        else if (event == nlohmann::json::parse_event_t::object_end && !open.empty())
            open.pop_back();
        else if (event == nlohmann::json::parse_event_t::key && !open.empty())
            duplicate = duplicate || !open.back().insert(parsed.get<std::string>()).second;
        return true;
    };
    static_cast<void>(nlohmann::json::parse(text.begin(), text.end(), callback, false));
    return duplicate;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    fuzz::LogCapture log;

    ListSongServersConfig read;
    const bool readOk = ListSongServersReader::Read(text, read, "catalogue");
    std::vector<std::string> readLines = log.Take();

    ListSongServersConfig mapped;
    const bool mappedOk = engine::FromJsonText(text, mapped, "catalogue");
    std::vector<std::string> mappedLines = log.Take();

    fuzz::Check(readOk == mappedOk, "reader and mapping accept the same documents");
    const std::string readJson = engine::ToJsonText(read);
    const std::string mappedJson = engine::ToJsonText(mapped);
    fuzz::Check(readJson == mappedJson, "reader and mapping give the same catalogue",
                readJson + "\n" + mappedJson);
    if (readOk && !HasDuplicateKeys(text)) {
        // The mapping warns field by field in declaration order, the reader in document order.
        std::sort(readLines.begin(), readLines.end());
        std::sort(mappedLines.begin(), mappedLines.end());
        fuzz::Check(readLines == mappedLines, "reader and mapping warn alike",
                    fuzz::Joined(readLines) + "--\n" + fuzz::Joined(mappedLines));
    }

    GameConfigVersion version;
    engine::FromJsonText(text, version, "GameConfigVersion");
    return 0;
}

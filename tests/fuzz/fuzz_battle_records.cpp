// Two inputs a peer or the preferences can hand the battle: the stored "BattleStats" text, and
// a room value decoded from the wire, read as a player's properties and as a chat event. An
// accepted list must save and read back the same, and every snapshot stays in bounds.
#include <string>

#include "battle/PhotonPlayerModel.h"
#include "battle/PvPConstant.h"
#include "platform/sdk/rooms/Value.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void CheckBounds(const PhotonPvP::PhotonPlayerModel& player) {
    fuzz::Check(player.Score >= 0 && player.TotalPoint >= 0, "scores and points are never negative");
    fuzz::Check(PhotonPvP::SanitizePeerName(player.Name) == player.Name, "names are already plain and short");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    if (auto players = PhotonPvP::BattleStats::Parse(text)) {
        const std::string saved = PhotonPvP::BattleStats::Serialize(*players);
        auto reread = PhotonPvP::BattleStats::Parse(saved);
        fuzz::Check(reread.has_value() && PhotonPvP::BattleStats::Serialize(*reread) == saved,
                    "a saved list reads back the same", saved);
        for (const auto& player : *players) {
            CheckBounds(player);
        }
    }
    if (auto value = engine::sdk::rooms::DecodeValue(text)) {
        if (const auto* table = value->As<engine::sdk::rooms::Table>()) {
            CheckBounds(PhotonPvP::PhotonPlayerModel(*table));
        }
        (void)PhotonPvP::ReadChatMessage(*value);
    }
    return 0;
}

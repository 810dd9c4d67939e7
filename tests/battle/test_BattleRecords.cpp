/*
 * Checks the records that a battle exchanges and stores. Player properties are written as small
 * tables, read back into a PhotonPlayerModel that distrusts types and ranges, and saved as JSON
 * text in PlayerPrefs for a later look at the opponent. Peer names and chat events come from other
 * clients, so their tests feed malformed input and expect a default, a shortened value or a
 * refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/PhotonPlayerModel.h"
#include "battle/PvPConstant.h"
#include "platform/runtime/PlayerPrefs.h"
#include "tests/support/Headless.h"

namespace rooms = engine::sdk::rooms;
using PhotonPvP::BattleStats;
using PhotonPvP::PhotonPlayerModel;
using PhotonPvP::PvPConstant;

namespace {

rooms::Key K(std::string_view key) {
    return rooms::Key(std::string(key));
}

// Keeps the order of Entries(), so a comparison with the result checks the order of the keys as
// well as the set.
std::vector<std::string> KeysOf(const rooms::Table& table) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table.Entries()) {
        keys.push_back(rooms::KeyText(key));
    }
    return keys;
}

}  // namespace

TEST(BattleRecords, SnapshotTakesEachPresentKeyAndDefaultsTheRest) {
    rooms::Table full = PhotonPvP::PlayerPropertyWrites::MatchmakingStart("Ann", 3, 7, 120);
    // Both tables hold the score and finished keys, so the merge has to let the later write win:
    // 4500 and true replace what matchmaking wrote.
    full.Merge(PhotonPvP::PlayerPropertyWrites::RunEnd(4500));
    const PhotonPlayerModel model(full);
    EXPECT_EQ(model.Name, "Ann");
    EXPECT_EQ(model.AvatarID, 3);
    EXPECT_EQ(model.FrameID, 7);
    EXPECT_EQ(model.TotalPoint, 120);
    EXPECT_EQ(model.Score, 4500);
    EXPECT_TRUE(model.IsFinished);

    // A table with the name alone, as when a peer has not written its other properties yet. The
    // missing keys must leave the defaults.
    rooms::Table noScore{{K(PvPConstant::CustomPlayer_Name), rooms::Value("Bo")}};
    const PhotonPlayerModel partial(noScore);
    EXPECT_EQ(partial.Name, "Bo");
    EXPECT_EQ(partial.Score, 0);
    EXPECT_FALSE(partial.IsFinished);
}

TEST(BattleRecords, SnapshotRefusesWrongTypesAndBoundsPeerValues) {
    // The score has the right type but is negative, so it is raised to 0. The next three have the
    // wrong type: the text "12" is not parsed, the integer 1 does not count as true and the 64-bit
    // 5 is not narrowed. Each leaves its field at the default, without spoiling the other fields.
    rooms::Table odd{
        {K(PvPConstant::CustomPlayer_Name), rooms::Value(std::string(200, 'x') + "\n")},
        {K(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{-50})},
        {K(PvPConstant::CustomPlayer_TotalPoint), rooms::Value("12")},
        {K(PvPConstant::CustomPlayer_IsFinished), rooms::Value(std::int32_t{1})},
        {K(PvPConstant::CustomPlayer_AvatarID), rooms::Value(std::int64_t{5})},
    };
    const PhotonPlayerModel model(odd);
    // The 200 letters are cut to the limit, which also shows that the stored name cannot grow with
    // what a peer sends.
    EXPECT_EQ(model.Name, std::string(PvPConstant::MAX_PEER_NAME_LENGTH, 'x'));
    EXPECT_EQ(model.Score, 0);
    EXPECT_EQ(model.TotalPoint, 0);
    EXPECT_FALSE(model.IsFinished);
    EXPECT_EQ(model.AvatarID, 0);
}

TEST(BattleRecords, PeerNameKeepsWholeCharactersAndDropsControls) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The limit of 24 counts characters, not bytes: 25 two-byte characters are 50 bytes and come
    // out as 48. The byte ff never occurs in UTF-8, and c3 opens a two-byte character that is
    // missing its second half, so both are dropped. The literal with ff is split in two because
    // the b of "byte" would otherwise be read as a further hex digit.
    const std::vector<Case> cases = {
        {"Plain", "Plain"},
        {"tab\there", "tabhere"},
        {"bad\xff" "byte", "badbyte"},
        {"cut\xc3", "cut"},
        {std::string(30, 'a'), std::string(24, 'a')},
        // 25 two-byte characters: 24 kept, never half of one.
        {[] { std::string s; for (int i = 0; i < 25; ++i) s += "\xc3\xa9"; return s; }(),
         [] { std::string s; for (int i = 0; i < 24; ++i) s += "\xc3\xa9"; return s; }()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhotonPvP::SanitizePeerName(c.in), c.out) << c.in;
    }
}

TEST(BattleRecords, PropertyWritesHoldExactlyTheirKeysInOrder) {
    using W = PhotonPvP::PlayerPropertyWrites;
    // The whole list is compared, so a write that gains a key fails here too. That matters because
    // a write replaces each key it names: a running score that also carried the finished flag,
    // say, would overwrite it.
    EXPECT_EQ(KeysOf(W::MatchmakingStart("n", 0, 0, 0)),
              (std::vector<std::string>{"CustomPlayer_Name", "CustomPlayer_AvatarID", "CustomPlayer_FrameID",
                                        "CustomPlayer_TotalPoint", "CustomPlayer_IsReady", "CustomPlayer_Score",
                                        "CustomPlayer_IsFinished", "CustomPlayer_IsReduel"}));
    EXPECT_EQ(KeysOf(W::SongLoaded()), (std::vector<std::string>{"CustomPlayer_IsReady"}));
    EXPECT_EQ(KeysOf(W::RunningScore(5)), (std::vector<std::string>{"CustomPlayer_Score"}));
    EXPECT_EQ(KeysOf(W::RunEnd(5)), (std::vector<std::string>{"CustomPlayer_Score", "CustomPlayer_IsFinished",
                                                              "CustomPlayer_IsReady", "CustomPlayer_IsReduel"}));
    // Names the score and the finished flag again, so the values of the last run are replaced when
    // a rematch is asked for.
    EXPECT_EQ(KeysOf(W::Reduel()),
              (std::vector<std::string>{"CustomPlayer_IsReduel", "CustomPlayer_Score", "CustomPlayer_IsFinished"}));
    EXPECT_EQ(*W::RunEnd(5).Find(K(PvPConstant::CustomPlayer_IsFinished)), rooms::Value(true));
    EXPECT_EQ(*W::Reduel().Find(K(PvPConstant::CustomPlayer_IsReduel)), rooms::Value(true));
}

TEST(BattleRecords, BattleStatsRoundTripsAndUnreadableTextMeansNoOpponent) {
    testsupport::HeadlessRuntime runtime;
    EXPECT_FALSE(BattleStats::StoredOpponent().has_value());

    PhotonPlayerModel me;
    me.Name = "Me";
    me.Score = 10;
    PhotonPlayerModel bot;
    bot.Name = "Guest_ab";
    bot.Score = 900;
    bot.IsFinished = true;
    BattleStats::Save({me, bot});
    // Compares the stored text as a whole, so a renamed field, a changed field order or added
    // spacing fails, even if Save and Load still agree with each other.
    EXPECT_EQ(engine::PlayerPrefs::GetString(PvPConstant::BattleStats),
              R"([{"Name":"Me","AvatarID":0,"FrameID":0,"TotalPoint":0,"Score":10,"IsFinished":false},)"
              R"({"Name":"Guest_ab","AvatarID":0,"FrameID":0,"TotalPoint":0,"Score":900,"IsFinished":true}])");
    // The opponent is the second record of the list; the first is the local player. The scores 10
    // and 900 tell them apart.
    auto opponent = BattleStats::StoredOpponent();
    ASSERT_TRUE(opponent.has_value());
    EXPECT_EQ(opponent->Name, "Guest_ab");
    EXPECT_EQ(opponent->Score, 900);

    // One record alone is a valid list, so Load returns it, but there is no second entry to be the
    // opponent.
    BattleStats::Save({me});
    EXPECT_EQ(BattleStats::Load().size(), 1u);
    EXPECT_FALSE(BattleStats::StoredOpponent().has_value());

    // Covers text that is valid JSON of the wrong shape (an object, null, a list of numbers) as
    // well as text that breaks off. Load must give an empty list for each and not a partly filled
    // one.
    for (const char* bad : {"", "{}", "[1,2]", "[{\"Name\":1},", "null"}) {
        engine::PlayerPrefs::SetString(PvPConstant::BattleStats, bad);
        EXPECT_TRUE(BattleStats::Load().empty()) << bad;
    }
}

TEST(BattleRecords, ChatEventIsExactlyTwoIntegers) {
    struct Case {
        rooms::Value content;
        bool accepted;
    };
    // The 64-bit integer stands in the first place here, so the type is held to the same rule as
    // the index. A bare integer is refused too: the pair must come in a list or an integer array.
    const std::vector<Case> cases = {
        {PhotonPvP::MakeChatMessage(1, 19), true},
        {rooms::Value(rooms::IntArray{0, 3}), true},
        {rooms::Value(rooms::IntArray{0, 3, 4}), false},
        {rooms::Value(rooms::ValueList{rooms::Value(std::int32_t{1})}), false},
        {rooms::Value(rooms::ValueList{rooms::Value(std::int32_t{1}), rooms::Value("2")}), false},
        {rooms::Value(rooms::ValueList{rooms::Value(std::int64_t{1}), rooms::Value(std::int32_t{2})}), false},
        {rooms::Value(), false},
        {rooms::Value(std::int32_t{2}), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The cases have no names, so a failure prints the row's position, counted from 0.
        EXPECT_EQ(PhotonPvP::ReadChatMessage(cases[i].content).has_value(), cases[i].accepted) << i;
    }
    auto message = PhotonPvP::ReadChatMessage(PhotonPvP::MakeChatMessage(1, 19));
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->type, 1);
    EXPECT_EQ(message->index, 19);
}

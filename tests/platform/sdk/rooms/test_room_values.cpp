/*
 * Tests the wire forms of the rooms protocol without a client or a server. Values are encoded to
 * tagged JSON text and decoded again, and messages and snapshots are built on top of them.
 * Decoders answer malformed input with an empty optional, so callers can drop it. Limits on size,
 * depth and range are part of the format, and the encoder applies some of them too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/sdk/rooms/Protocol.h"
#include "platform/sdk/rooms/Value.h"

namespace {

using namespace engine::sdk::rooms;

TEST(RoomValues, EveryKindRoundTripsThroughItsWireForm) {
    // Takes in the smallest 32-bit and the largest 64-bit integer, text with quotes and non-ASCII
    // letters, and a table that mixes a text key with an integer key and holds another table.
    const Value values[] = {
        Value(),
        Value(true),
        Value(std::numeric_limits<std::int32_t>::min()),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(0.1),
        Value("CustomPlayer_Name \"quoted\" ü"),
        Value(IntArray{0, 19}),
        Value(ValueList{Value(0), Value(3)}),
        Value(Table{{"a", Value(1)}, {7, Value(Table{{"nested", Value(false)}})}}),
    };
    for (const Value& v : values) {
        const auto text = EncodeValue(v);
        ASSERT_TRUE(text.has_value());
        const auto back = DecodeValue(*text);
        ASSERT_TRUE(back.has_value()) << *text;
        EXPECT_EQ(*back, v) << *text;
        // Encoding the decoded value again must give the same text, so the result depends on the
        // value alone.
        EXPECT_EQ(EncodeValue(*back), text) << "one value, one encoding";
    }
    // 32- and 64-bit integers stay apart.
    EXPECT_FALSE(Value(std::int32_t{1}) == Value(std::int64_t{1}));
}

TEST(RoomValues, TheDecoderRefusesMalformedMistypedAndOversizedValues) {
    // Forty nested arrays: balanced brackets, but still refused.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    // A value has one known tag, and its content must match it. 2147483648 is one above the 32-bit
    // maximum and 18446744073709551615 is above the 64-bit one; neither is wrapped or rounded.
    const std::string cases[] = {
        "",
        "{",
        R"({"i":2147483648})",          // beyond 32 bits
        R"({"i":1.5})",
        R"({"l":18446744073709551615})",
        R"({"d":"x"})",
        R"({"ia":[1,"2"]})",
        R"({"q":1})",                   // unknown tag
        R"({"i":1,"l":2})",             // two tags
        R"({"t":[["a",1],["a",2]]})",   // duplicate key
        R"({"t":[[1.5,1]]})",           // key neither text nor integer
        R"({"t":[["a"]]})",
        "\"" + std::string(2000, 'x') + "\"",
        deep,
        "5",                            // a bare number has no type
        "\"\xff\"",                     // not UTF-8
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(DecodeValue(text).has_value()) << text;
    // The encoder refuses what the decoder would not take back: overlong text, infinity, which
    // JSON cannot express, and bytes that are not UTF-8.
    EXPECT_FALSE(EncodeValue(Value(std::string(2000, 'x'))).has_value());
    EXPECT_FALSE(EncodeValue(Value(std::numeric_limits<double>::infinity())).has_value());
    EXPECT_FALSE(EncodeValue(Value("\xff")).has_value());
}

TEST(RoomValues, MergingWritesOverAndNullRemoves) {
    Table t{{"a", Value(1)}, {"b", Value(2)}};
    // The null removes "a", "b" is overwritten in place and "c" is appended, so "b" is now the
    // first entry.
    t.Merge({{"b", Value(3)}, {"a", Value()}, {"c", Value(true)}});
    EXPECT_EQ(t, (Table{{"b", Value(3)}, {"c", Value(true)}}));
    EXPECT_EQ(KeyText(t.Entries().front().first), "b");
}

TEST(RoomMessages, DecodeWhatTheHubWritesAndRefuseTheRest) {
    RoomMessage m;
    m.seq = 9;
    m.kind = MessageKind::Event;
    m.actor = 2;
    m.code = 2;
    m.receivers = {1};
    m.content = Value(ValueList{Value(0), Value(4)});
    const auto back = DecodeMessage(EncodeMessage(m));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->content, m.content);
    EXPECT_EQ(back->receivers, m.receivers);

    std::string why;
    // Among the refused: an event code of 300, three receivers, actor number 0, a sequence number
    // sent as text and an unknown kind.
    const char* bad[] = {
        R"({"s":1,"k":"pp","a":1,"p":{"i":1}})",       // properties not a table
        R"({"s":1,"k":"ev","a":1,"c":300,"to":[],"d":null})",
        R"({"s":1,"k":"ev","a":1,"c":1,"to":[1,2,3],"d":null})",
        R"({"s":1,"k":"leave","a":0,"m":1})",
        R"({"s":"1","k":"join","a":1,"n":"x","p":{"t":[]}})",
        R"({"s":1,"k":"boom","a":1})",
        R"([1,2])",
    };
    for (const char* text : bad)
        EXPECT_FALSE(DecodeMessage(text, &why).has_value()) << text;
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(DecodeMessage(std::string(40000, ' ')).has_value());
}

TEST(RoomMessages, ASnapshotListsEachActorOnceWithinTheRoomsLimit) {
    RoomSnapshot s;
    s.name = "Amateur";
    s.master = 1;
    s.players = {{1, "a", {}}, {2, "b", {{"CustomPlayer_Score", Value(5)}}}};
    const auto back = DecodeSnapshot(EncodeSnapshot(s));
    ASSERT_TRUE(back.has_value());
    // at(1) is a position in the list, so this is the second player, actor 2.
    EXPECT_EQ(back->players.at(1).properties, s.players.at(1).properties);
    // Both entries now claim actor 1. Encoding does not object; it is the decoder that refuses the
    // duplicate.
    s.players.at(1).actor = 1;
    EXPECT_FALSE(DecodeSnapshot(EncodeSnapshot(s)).has_value());
    // Three distinct actors are one more than a room may hold.
    s.players = {{1, "a", {}}, {2, "b", {}}, {3, "c", {}}};
    EXPECT_FALSE(DecodeSnapshot(EncodeSnapshot(s)).has_value());
    // Emptied so that the three players cannot be what gets the next snapshot refused.
    s.players.clear();
    s.name = "{x}";
    EXPECT_FALSE(DecodeSnapshot(EncodeSnapshot(s)).has_value());
}

}  // namespace

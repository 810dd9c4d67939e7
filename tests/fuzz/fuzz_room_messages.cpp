// What a rooms client reads from the wire: room messages, room snapshots and property
// values. None may crash, and whatever a decoder accepts must travel again unchanged.
#include "platform/sdk/rooms/Protocol.h"
#include "platform/sdk/rooms/Value.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

// The three decoders are tried independently on the same bytes. A refusal just skips that block,
// so an input need only suit one of them to be useful.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::sdk::rooms;
    const std::string_view text = fuzz::Text(data, size);

    if (const auto value = DecodeValue(text)) {
        const auto again = EncodeValue(*value);
        // Encoding a value can fail, so the result is checked before it is dereferenced on the
        // next line.
        fuzz::Check(again.has_value(), "an accepted value encodes again");
        const auto back = DecodeValue(*again);
        // The decoded values are compared, not the texts, so the input need not be spelled the way
        // the encoder writes it.
        fuzz::Check(back.has_value() && *back == *value, "a value survives its own encoding", *again);
    }
    if (const auto message = DecodeMessage(text)) {
        const auto back = DecodeMessage(EncodeMessage(*message));
        fuzz::Check(back.has_value(), "an accepted message encodes to an accepted one", EncodeMessage(*message));
        // The comparison goes member by member, so a member added to the message needs its own
        // term here to be covered.
        fuzz::Check(back->seq == message->seq && back->kind == message->kind && back->actor == message->actor &&
                        back->properties == message->properties && back->content == message->content &&
                        back->receivers == message->receivers,
                    "a message survives its own encoding");
    }
    if (const auto snapshot = DecodeSnapshot(text)) {
        const auto back = DecodeSnapshot(EncodeSnapshot(*snapshot));
        // Players are compared by count and properties by value.
        fuzz::Check(back.has_value() && back->players.size() == snapshot->players.size() &&
                        back->properties == snapshot->properties,
                    "a snapshot survives its own encoding");
    }
    return 0;
}

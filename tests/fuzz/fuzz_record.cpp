// The record mapping (platform/runtime/Record.h) on a record with every kind of field it
// maps. Whatever a document holds, the record read from it must write out and read back to
// the same text, and every field of the field table must take back the value it gives.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Record.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

enum class Small : std::uint8_t { A = 0, B = 200 };
// High is 1099511627776, beyond 32 bits, and Low is negative, so an enum mapped through a narrower
// or unsigned number would not come back as the same value.
enum class Wide : std::int64_t { Low = -5, High = 1LL << 40 };

struct Leaf {
    bool flag = false;
    std::int32_t number = 7;
    float ratio = 0.5f;
    std::string name = "leaf";
    Small small = Small::A;
};
// A field added to the struct must be listed here as well, or neither the table check nor the text
// comparison covers it.
ENGINE_RECORD(Leaf, flag, number, ratio, name, small)

struct Everything {
    bool b = true;
    std::int8_t i8 = -1;
    std::uint8_t u8 = 1;
    std::int16_t i16 = -2;
    std::uint16_t u16 = 2;
    std::int32_t i32 = -3;
    std::uint32_t u32 = 3;
    std::int64_t i64 = -4;
    std::uint64_t u64 = 4;
    float f = 1.5f;
    double d = -2.25;
    std::string s = "text";
    Small small = Small::B;
    Wide wide = Wide::High;
    Leaf leaf;
    std::vector<std::int32_t> ints{1, 2};
    std::vector<bool> bools{true};
    std::vector<Leaf> leaves;
    std::array<float, 3> fixed{1.0f, 2.0f, 3.0f};
    std::map<std::string, Leaf> byName;
    std::map<std::int32_t, std::string> byNumber;
    std::map<std::uint8_t, double> byByte;
    std::optional<std::int32_t> maybe;
    // Starts filled, unlike maybe. If an empty value were left out of the written text, the reread
    // record would keep this default Leaf and the two texts would differ.
    std::optional<Leaf> maybeLeaf = Leaf{};
    std::vector<std::vector<std::string>> nested;
    nlohmann::json any;
};
ENGINE_RECORD(Everything, b, i8, u8, i16, u16, i32, u32, i64, u64, f, d, s, small, wide, leaf, ints, bools,
              leaves, fixed, byName, byNumber, byByte, maybe, maybeLeaf, nested, any)

template <class T>
void CheckFieldTable(const T& record) {
    for (const engine::FieldInfo<T>& field : engine::Fields<T>()) {
        // Fields of kind Other skip the get and set check and rely on the text round trip alone.
        if (field.kind == engine::FieldKind::Other)
            continue;
        const engine::FieldValue value = field.get(record);
        // Setting into a copy leaves the other fields as read, so each field is tried on its own.
        T copy = record;
        fuzz::Check(field.set(copy, value), "a field takes back its own value", field.name);
        fuzz::Check(field.get(copy) == value, "a field set from its value reads the same", field.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Everything record;
    if (!engine::FromJsonText(fuzz::Text(data, size), record, "fuzzed"))
        return 0;
    CheckFieldTable(record);
    // Leaf has its own field table, so its fields are checked here on the values the document gave
    // them.
    CheckFieldTable(record.leaf);
    const std::string written = engine::ToJsonText(record);
    Everything reread;
    fuzz::Check(engine::FromJsonText(written, reread, "written"), "the written record is a JSON object",
                written);
    // The structs define no operator==, so the records are compared through their texts. The input
    // itself is not compared, since its spacing or key order may differ from what the writer
    // produces.
    const std::string rewritten = engine::ToJsonText(reread);
    fuzz::Check(rewritten == written, "a written record reads back the same", written + "\n" + rewritten);
    return 0;
}

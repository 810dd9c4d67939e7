// A CSV table as CSVReader::ReadVerticalData reads it from the resources, with cells turned
// into each kind of value it converts. A table that is read has one column per header cell,
// and no column longer than the table has rows.
#include <algorithm>
#include <cstdint>

#include "framework/CSVReader.h"
#include "framework/GameConfig.h"
#include "platform/runtime/Paths.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

template <class T>
void ReadAs(std::string_view text) {
    const std::optional<CSVReader::Columns<T>> table = CSVReader::ReadVerticalData<T>("Database/Fuzzed");
    if (!table)
        return;
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::string_view header = text.substr(0, std::min(text.find('\n'), text.size()));
    const std::size_t headerCells = static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
    fuzz::Check(table->size() == headerCells, "one column per header cell");
    for (const auto& [index, cells] : *table) {
        fuzz::Check(index >= 0 && static_cast<std::size_t>(index) < headerCells, "columns are numbered 0..n-1");
        fuzz::Check(cells.size() < lines, "a column has at most one cell per row");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    engine::Paths::SetAssetsDir(fuzz::TempDir() / "assets");
    fuzz::ClearDir(engine::Paths::AssetsDir() / "Database");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    fuzz::WriteBytes(engine::Paths::AssetsDir() / "Database" / "Fuzzed.csv", text);
    ReadAs<std::string>(text);
    ReadAs<int>(text);
    ReadAs<std::uint8_t>(text);
    ReadAs<std::int64_t>(text);
    ReadAs<float>(text);
    ReadAs<double>(text);
    ReadAs<bool>(text);
    ReadAs<char>(text);
    ReadAs<HomeTab>(text);
    return 0;
}

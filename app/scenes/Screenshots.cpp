#include "app/scenes/Screenshots.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/runtime/Log.h"

namespace {

constexpr const char* TAG = "[Screenshot]";
constexpr std::array<unsigned char, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
/// The end chunk: zero length, "IEND", its CRC.
constexpr std::array<unsigned char, 12> PNG_END{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

uint32_t BigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::optional<PngSize> ReadWholePng(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Signature, header chunk (length, type, 13 bytes of data, CRC) and end chunk.
    if (ec || size < 8 + 25 + 12)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 8 + 25> head{};
    std::array<unsigned char, 12> tail{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return std::nullopt;
    if (!in.seekg(static_cast<std::streamoff>(size - tail.size())) ||
        !in.read(reinterpret_cast<char*>(tail.data()), tail.size()))
        return std::nullopt;
    if (!std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), head.begin()) || tail != PNG_END)
        return std::nullopt;
    const unsigned char* header = head.data() + 8;
    if (BigEndian(header) != 13 || std::string_view(reinterpret_cast<const char*>(header + 4), 4) != "IHDR")
        return std::nullopt;
    return PngSize{static_cast<int>(BigEndian(header + 8)), static_cast<int>(BigEndian(header + 12))};
}

ScreenshotWriter::ScreenshotWriter(std::filesystem::path folder, SaveFunction save)
    : m_folder(std::move(folder)), m_save(std::move(save)) {}

bool ScreenshotWriter::Save(const std::string& name) {
    const std::filesystem::path file = m_folder / name;
    const bool reported = m_save && m_save(file);
    if (reported && ReadWholePng(file).has_value()) {
        ++m_written;
        return true;
    }
    ++m_failed;
    // Whatever is left under the name (a cut-short file, or an earlier run's picture) goes.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (reported) {
        engine::Log::Warning(TAG, "the screenshot " + file.string() +
                                      " was not written whole (is the disk full?); it is not kept");
    }
    return false;
}

std::string ScreenshotWriter::Summary() const {
    std::string text;
    auto count = [](int n) { return std::to_string(n) + (n == 1 ? " screenshot" : " screenshots"); };
    if (m_written > 0)
        text += count(m_written) + " in " + m_folder.string();
    if (m_failed > 0) {
        if (!text.empty())
            text += "; ";
        text += count(m_failed) + " could not be written to " + m_folder.string();
    }
    return text;
}

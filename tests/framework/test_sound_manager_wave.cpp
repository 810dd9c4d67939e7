#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "framework/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "tests/support/Headless.h"

namespace {

namespace fs = std::filesystem;

/// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

/// The loudest sample of a RIFF WAVE file (16-bit PCM or 32-bit float) as a fraction of full
/// scale, and how many samples it holds; nullopt when the file is not one of those.
struct WavLevel {
    double peak = 0.0;
    std::size_t samples = 0;
};
std::optional<WavLevel> MeasureWav(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    unsigned format = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        std::size_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            format = u16(body);
            bits = u16(body + 14);
            if (format == 0xFFFE && body + 26 <= bytes.size())
                format = u16(body + 24);  // the sub-format's first two bytes
        } else if (id == "data") {
            // A writer that was not closed leaves the size unset: take the rest of the file.
            if (size == 0 || size == 0xFFFFFFFFu || body + size > bytes.size())
                size = bytes.size() - body;
            WavLevel level;
            if (format == 1 && bits == 16) {
                for (std::size_t i = body; i + 2 <= body + size; i += 2) {
                    auto v = static_cast<std::int16_t>(u16(i));
                    level.peak = std::max(level.peak, std::abs(static_cast<double>(v)) / 32768.0);
                    ++level.samples;
                }
            } else if (format == 3 && bits == 32) {
                for (std::size_t i = body; i + 4 <= body + size; i += 4) {
                    float v = 0.0f;
                    std::memcpy(&v, bytes.data() + i, 4);
                    level.peak = std::max(level.peak, std::abs(static_cast<double>(v)));
                    ++level.samples;
                }
            } else {
                return std::nullopt;
            }
            return level;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// OpenAL Soft's wave writer mixes in real time into a file, which lets a machine without a
// sound card check that a built-in song really reaches the output.
TEST(SoundWaveOutput, ABuiltInSongPlayedForASecondWritesNonSilentSamples) {
    testsupport::TempDir temp;
    const fs::path wav = temp.path() / "out.wav";
    const fs::path conf = temp.path() / "alsoft.conf";
    ASSERT_TRUE(engine::files::WriteFileAtomic(
        conf, "[general]\ndrivers = wave\nchannels = stereo\n[wave]\nfile = " + wav.string() + "\n"));
    ScopedEnv drivers("ALSOFT_DRIVERS", "wave");
    ScopedEnv config("ALSOFT_CONF", conf.string());

    std::shared_ptr<engine::audio::OpenALAudioBackend> backend = engine::audio::OpenALAudioBackend::Open();
    // The wave writer creates its file when the device opens.
    if (!backend || !fs::exists(wav)) {
        GTEST_SKIP() << "OpenAL Soft's wave writer is unavailable here (device: "
                     << (backend ? backend->DeviceName() : std::string("none"))
                     << "); OpenAL may have read its configuration earlier in this process";
    }
    engine::audio::AudioSystem::SetBackend(backend);
    backend.reset();
    {
        testsupport::HeadlessRuntime runtime;
        SoundManager* sound = SoundManager::Instance();
        SongDataModel song;
        song.ID = 1;
        song.SongNameDownload = "ode_to_joy";
        song.IsLocal = true;
        sound->LoadSongMode(song, {});
        ASSERT_EQ(sound->CurrentSongLoaded(), 1);
        sound->PlaySong(3.0f);  // past the opening rest
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
        while (std::chrono::steady_clock::now() < end) {
            engine::audio::AudioSystem::Update();
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        sound->StopSong();
    }
    // The device closes (and finishes the file) with the last voice and the backend.
    engine::audio::AudioSystem::SetBackend(nullptr);

    const std::string bytes = engine::files::ReadFile(wav).value_or("");
    std::optional<WavLevel> level = MeasureWav(bytes);
    ASSERT_TRUE(level.has_value()) << "not a 16-bit or float WAVE file: " << bytes.size() << " bytes";
    EXPECT_GT(level->samples, 44100u / 2) << "about a second of output";
    EXPECT_GT(level->peak, 0.01) << "the song was silent";
}

}  // namespace

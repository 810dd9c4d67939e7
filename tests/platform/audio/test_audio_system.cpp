#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/audio/SongChannel.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/Headless.h"

using engine::audio::AudioSystem;

namespace {

// OpenAL Soft reads its driver list once, at its first call; asking for its silent driver
// before anything runs lets the streaming path be tested on machines without a sound card.
const bool SILENT_OPENAL = [] {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    return true;
}();

}  // namespace

TEST(AudioSystem, EnvironmentForcesTheNullOutputAndSaysSo) {
    ASSERT_TRUE(SILENT_OPENAL);
    engine::Log::SetConsole(false);
    AudioSystem::Shutdown();
    const char* previous = std::getenv("VELOURIN_AUDIO");
    std::string saved = previous != nullptr ? previous : "";
    ::setenv("VELOURIN_AUDIO", "null", 1);
    testsupport::LogCapture log;
    EXPECT_FALSE(AudioSystem::Init());
    ASSERT_NE(AudioSystem::Backend(), nullptr);
    EXPECT_EQ(AudioSystem::Backend()->Name(), "null");
    EXPECT_TRUE(log.Contains("Audio output: null (VELOURIN_AUDIO=null)"));

    // A second Init keeps the backend in use, and channels made without one use it.
    auto before = AudioSystem::Backend();
    AudioSystem::Init();
    EXPECT_EQ(AudioSystem::Backend(), before);
    engine::audio::SongChannel channel;
    EXPECT_TRUE(channel.LoadMemory(audiotest::ToneOgg(0.3), true, false));
    AudioSystem::Shutdown();  // the channel keeps its backend alive
    channel.SetPaused(false);
    EXPECT_TRUE(channel.IsPlaying());
    if (previous != nullptr) {
        ::setenv("VELOURIN_AUDIO", saved.c_str(), 1);
    } else {
        ::unsetenv("VELOURIN_AUDIO");
    }
    engine::Log::SetConsole(true);
}

/// The OpenAL path on a real context. Timing comes from OpenAL's mixer thread, so the
/// bounds are wide; the point is that buffers are fed, positions map through the queue and
/// seeks, pauses and pitch reach the source.
TEST(OpenALBackend, StreamsSeeksPausesAndTracksPosition) {
    engine::Log::SetConsole(false);
    auto backend = engine::audio::OpenALAudioBackend::Open();
    if (!backend) {
        engine::Log::SetConsole(true);
        GTEST_SKIP() << "no OpenAL device, not even the silent one";
    }
    engine::audio::SongChannel channel(backend);
    ASSERT_TRUE(channel.LoadMemory(audiotest::ToneOgg(3.0), true, false, "tone"));
    EXPECT_EQ(channel.LengthMs(), 3000u);
    EXPECT_EQ(channel.PositionMs(), 0u);

    auto pump = [&](int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            backend->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };

    channel.SeekMs(1000);
    EXPECT_NEAR(channel.PositionMs(), 1000.0, 1.0);
    channel.SetPaused(false);
    pump(600);  // longer than one streaming buffer, so buffers are recycled
    std::uint32_t played = channel.PositionMs();
    EXPECT_GT(played, 1200u);
    EXPECT_LT(played, 2400u);

    channel.SetPaused(true);
    std::uint32_t held = channel.PositionMs();
    pump(100);
    EXPECT_NEAR(channel.PositionMs(), held, 30.0);

    channel.SeekMs(200);
    channel.SetPitch(2.0f);
    channel.SetPaused(false);
    pump(300);
    EXPECT_GT(channel.PositionMs(), 500u);  // at least ~1.7x the 300 ms elapsed

    channel.SeekMs(2900);
    pump(600);
    EXPECT_TRUE(channel.IsFinished());
    EXPECT_EQ(channel.PositionMs(), 3000u);
    engine::Log::SetConsole(true);
}

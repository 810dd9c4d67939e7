/*
 * Checks the built-in songs against their own audio and drives the song player without a sound
 * device. The parameterised test reads a chart with ChartParser, decodes the matching Ogg file
 * into mono floats and compares loudness just before and just after the event times. The player
 * tests use a null backend that moves on with the runtime's frames, so playback positions follow
 * from the number of steps and not from real time. The backend is set before the player is
 * initialised, and the player is released before the audio system shuts down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/FMODHelper.h"
#include "framework/records/ChartParser.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/SoundData.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "tests/support/Headless.h"

namespace {

struct BuiltInSong {
    const char* stem;
    std::size_t minTiles;
};

// Every song of the catalogue, and the tutorial version of the first one.
const BuiltInSong SONGS[] = {
    {"ode_to_joy", 60},    {"twinkle_twinkle", 60}, {"greensleeves", 60},        {"fur_elise", 60},
    {"canon_in_d", 60},    {"minuet_in_g", 60},     {"swan_lake", 60},           {"turkish_march", 60},
    {"amazing_grace", 60}, {"jingle_bells", 60},    {"ode_to_joy_tutorial", 20},
};

// GoogleTest finds this overload by argument type and prints the stem when a case fails, instead
// of the struct's raw bytes.
void PrintTo(const BuiltInSong& song, std::ostream* os) {
    *os << song.stem;
}

std::filesystem::path MusicFile(const char* stem, const char* ext) {
    return engine::Paths::AssetsDir() / "Music" / (std::string(stem) + ext);
}

/// The decoded song as floats, one channel.
std::vector<float> DecodeMono(const engine::audio::SoundData& sound) {
    engine::audio::OggDecoder decoder;
    // EXPECT is used because an ASSERT needs a function that returns void.
    EXPECT_TRUE(decoder.Open(sound.Bytes().data(), sound.Bytes().size()));
    std::vector<float> out;
    // Room for 8192 frames of two interleaved channels, the frame count asked of each Read.
    std::vector<std::int16_t> block(8192 * 2);
    long n = 0;
    while ((n = decoder.Read(block.data(), 8192)) > 0) {
        // Read counts frames, so stepping by Channels picks the first channel's sample of each
        // one. Dividing by 32768 maps 16-bit values to -1 up to just under 1.
        for (long i = 0; i < n; ++i)
            out.push_back(block[static_cast<std::size_t>(i * decoder.Channels())] / 32768.0f);
    }
    return out;
}

// Root mean square of the samples between two times in seconds, cut to the song's bounds. At 44100
// Hz, 1.0 to 1.5 covers samples 44100 up to 66150. An empty window gives 0, which avoids a
// division by zero.
double Rms(const std::vector<float>& pcm, int rate, double from, double to) {
    // A negative start is raised to 0 before the cast, because converting a negative double to an
    // unsigned type is undefined.
    auto a = static_cast<std::size_t>(std::max(0.0, from) * rate);
    auto b = std::min(pcm.size(), static_cast<std::size_t>(to * rate));
    if (b <= a)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i)
        sum += static_cast<double>(pcm[i]) * pcm[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

}  // namespace

class BuiltInSongTest : public ::testing::TestWithParam<BuiltInSong> {};

TEST_P(BuiltInSongTest, ChartParsesIntoPlayableTilesThatFollowTheAudio) {
    const BuiltInSong& song = GetParam();
    auto text = engine::files::ReadFile(MusicFile(song.stem, ".json"));
    ASSERT_TRUE(text.has_value()) << MusicFile(song.stem, ".json");
    ChartParseResult result = ChartParser::Parse(*text);
    ASSERT_TRUE(result.ok) << result.error;
    const auto& chart = result.chart;
    const auto& tiles = result.tiles;

    // Enough tiles for three distinct star windows: a third, two thirds, all.
    const std::size_t n = tiles.size();
    EXPECT_GE(n, song.minTiles);
    // For 60 tiles the marks are 20, 40 and 60. With 4 tiles they would be 2, 2 and 4, and this
    // first comparison would fail.
    EXPECT_LT(static_cast<std::size_t>(std::ceil(static_cast<float>(n) / 3.0f)), 2 * (n / 3));
    EXPECT_LT(2 * (n / 3), n);

    // Events come in time order, and no tile reaches into the next one.
    for (std::size_t i = 1; i < chart.eventList.size(); ++i) {
        EXPECT_GT(chart.eventList[i].StartTime, chart.eventList[i - 1].StartTime) << "event " << i;
    }
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        if (tiles[i].startTime == tiles[i - 1].startTime)
            continue;  // the two tiles of a duet
        // The millisecond of slack absorbs float rounding when a tile ends exactly where the next
        // begins.
        EXPECT_GE(tiles[i].startTime + 1e-3f, tiles[i - 1].startTime + tiles[i - 1].duration) << "tile " << i;
    }
    EXPECT_GE(chart.eventList.front().StartTime, 1.0f);  // a lead-in before the first tile

    // The audio decodes whole and lasts past the end of the last tile.
    auto sound = engine::audio::SoundData::FromFile(MusicFile(song.stem, ".ogg"));
    ASSERT_NE(sound, nullptr);
    auto pcm = DecodeMono(*sound);
    // A decoder that stopped early would leave fewer samples than the file's frame count.
    ASSERT_EQ(static_cast<std::int64_t>(pcm.size()), sound->TotalFrames());
    const int rate = sound->SampleRate();
    const TileData& last = tiles.back();
    EXPECT_GE(sound->LengthMs() / 1000.0, last.startTime + last.duration);

    // Silence before the first tile, a note right at it, and at nearly every tile a new
    // attack: more sound just after its start time than just before.
    const double first = chart.eventList.front().StartTime;
    EXPECT_LT(Rms(pcm, rate, 0.0, first - 0.01), 0.002);
    EXPECT_GT(Rms(pcm, rate, first, first + 0.03), 0.02);
    int rising = 0;
    for (const auto& e : chart.eventList) {
        double t = e.StartTime;
        // Compares 20 ms on each side of the start and leaves 2 to 3 ms around it out. For t = 2.0
        // that is 2.003 to 2.023 against 1.978 to 1.998, and the later window must be more than
        // 1.1 times as loud.
        if (Rms(pcm, rate, t + 0.003, t + 0.023) > 1.1 * Rms(pcm, rate, t - 0.022, t - 0.002))
            ++rising;
    }
    EXPECT_GE(rising, static_cast<int>(0.9 * static_cast<double>(chart.eventList.size())))
        << rising << " of " << chart.eventList.size() << " tiles start on an attack";
}

INSTANTIATE_TEST_SUITE_P(Songs, BuiltInSongTest, ::testing::ValuesIn(SONGS),
                         [](const ::testing::TestParamInfo<BuiltInSong>& info) {
                             // Test names may hold letters, digits and underscores, which the
                             // stems keep to.
                             return std::string(info.param.stem);
                         });

/// The song player over a built-in song, on the null output driven by frame time.
class SongPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::audio::AudioSystem::SetBackend(std::make_shared<engine::audio::NullAudioBackend>());
        m_player.Initialize();
    }
    void TearDown() override {
        m_player.Release();
        engine::audio::AudioSystem::Shutdown();
        engine::Log::SetConsole(true);
    }

    // Each step is 10 ms, so Step(100) is one second of playback.
    testsupport::HeadlessRuntime m_runtime{0.01f};
    FMODHelper m_player;
};

TEST_F(SongPlayerTest, PlaysAFileFromMillisecondPositionsWithPauseAndPitch) {
    ASSERT_TRUE(m_player.LoadSound(MusicFile("ode_to_joy", ".ogg").string(), true, false));
    EXPECT_GT(m_player.SoundLength, 30000u);
    EXPECT_FALSE(m_player.IsPlaying);
    ASSERT_NE(m_player.GetChannelGroup(), nullptr);
    EXPECT_EQ(m_player.GetChannelGroup()->Name(), "UploaderPlayback");
    m_runtime.Step(20);
    EXPECT_EQ(m_player.CurrentSongPosition(), 0.0f);

    m_player.PlaySound(1500);
    EXPECT_TRUE(m_player.IsPlaying);
    EXPECT_EQ(m_player.CurrentSongPosition(), 1500.0f);
    m_runtime.Step(100);
    EXPECT_NEAR(m_player.CurrentSongPosition(), 2500.0f, 1.0f);

    m_player.ChangeSpeed(1.5f);
    m_runtime.Step(100);
    // One second at 1.5 speed adds 1500 ms to the 2500 already reached.
    EXPECT_NEAR(m_player.CurrentSongPosition(), 4000.0f, 1.0f);

    m_player.SetPaused(true);
    EXPECT_FALSE(m_player.IsPlaying);
    float held = m_player.CurrentSongPosition();
    m_runtime.Step(50);
    EXPECT_EQ(m_player.CurrentSongPosition(), held);

    m_player.Resume(3000);
    EXPECT_TRUE(m_player.IsPlaying);
    EXPECT_EQ(m_player.CurrentSongPosition(), 3000.0f);

    m_player.Stop();
    EXPECT_FALSE(m_player.IsPlaying);
    m_runtime.Step(10);
    EXPECT_EQ(m_player.CurrentSongPosition(), 0.0f);
}

TEST_F(SongPlayerTest, EndOfSongIsSeenInItsLast200MsAndPausesIt) {
    auto bytes = engine::files::ReadFile(MusicFile("ode_to_joy_tutorial", ".ogg"));
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(m_player.LoadSound(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), true, false));
    // Starts 300 ms before the end, outside the 200 ms window; the unsigned subtraction needs a
    // song longer than that.
    m_player.PlaySound(m_player.SoundLength - 300);
    EXPECT_FALSE(m_player.IsEndSong());
    m_runtime.Step(15);  // 150 ms later: 150 ms left
    EXPECT_TRUE(m_player.IsEndSong());
    EXPECT_FALSE(m_player.IsPlaying);
    float held = m_player.CurrentSongPosition();
    m_runtime.Step(10);
    EXPECT_EQ(m_player.CurrentSongPosition(), held);
}

TEST_F(SongPlayerTest, AFailedLoadLeavesNoSongAndHarmlessCalls) {
    // A good sound is loaded first, so the zero length checked after the failure shows that the
    // old song was dropped.
    ASSERT_TRUE(m_player.LoadSound(MusicFile("ode_to_joy_tutorial", ".ogg").string(), false, false));
    testsupport::LogCapture log;
    EXPECT_FALSE(
        m_player.LoadSound(std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'o', 'g', 'g'}, false, false));
    EXPECT_TRUE(log.Contains("Not a playable Ogg Vorbis sound", engine::LogLevel::Warning));
    EXPECT_EQ(m_player.SoundLength, 0u);
    EXPECT_FALSE(m_player.IsPlaying);
    m_player.PlaySound(1000);
    EXPECT_FALSE(m_player.IsPlaying);
    EXPECT_EQ(m_player.CurrentSongPosition(), 0.0f);
    EXPECT_FALSE(m_player.LoadSound(std::string("/nonexistent/velourin/song.ogg"), true, false));
    EXPECT_TRUE(log.Contains("Sound file not found", engine::LogLevel::Warning));
}

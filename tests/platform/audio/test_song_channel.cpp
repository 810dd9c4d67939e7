/*
 * Tests the position and state of a song channel on an output that makes no sound. The position
 * advances by stepped time multiplied by pitch, and the tests load a tone, change something, step
 * the runtime and compare, with one step worth 10 ms. Pausing, seeking, looping, reaching the end
 * and refused values are covered this way. The group test uses a backend that records the volume
 * given to a voice, which shows the product of channel and group volume.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/ChannelGroup.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SongChannel.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/Headless.h"

using engine::audio::NullAudioBackend;
using engine::audio::SongChannel;

namespace {

/// A headless runtime at 100 frames per second and a 2 s song on the null output.
class SongChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        m_backend = std::make_shared<NullAudioBackend>();
        m_channel = std::make_unique<SongChannel>(m_backend);
    }
    void TearDown() override {
        // Destroys the channel while the console is still muted; as a member it would otherwise
        // live until after the next line.
        m_channel.reset();
        engine::Log::SetConsole(true);
    }
    // Tests also call this on a channel that already has a song, which replaces the song and
    // starts again from 0.
    bool Load(bool paused, bool loop = false, double seconds = 2.0) {
        return m_channel->LoadMemory(audiotest::ToneOgg(seconds), paused, loop, "tone");
    }

    testsupport::HeadlessRuntime m_runtime{0.01f};
    std::shared_ptr<NullAudioBackend> m_backend;
    // Declared after the backend and the runtime, so it would be destroyed before them even
    // without the reset in TearDown.
    std::unique_ptr<SongChannel> m_channel;
};

}  // namespace

TEST_F(SongChannelTest, PausedLoadHoldsStillAndPlayingFollowsFrameTime) {
    ASSERT_TRUE(Load(true));
    EXPECT_EQ(m_channel->LengthMs(), 2000u);
    m_runtime.Step(50);
    EXPECT_EQ(m_channel->PositionMs(), 0u);
    EXPECT_FALSE(m_channel->IsPlaying());

    m_channel->SetPaused(false);
    m_runtime.Step(50);
    EXPECT_NEAR(m_channel->PositionMs(), 500.0, 1.0);
    EXPECT_TRUE(m_channel->IsPlaying());
}

TEST_F(SongChannelTest, UnpausedLoadStartsAtOnce) {
    ASSERT_TRUE(Load(false));
    m_runtime.Step(25);
    EXPECT_NEAR(m_channel->PositionMs(), 250.0, 1.0);
}

TEST_F(SongChannelTest, PitchScalesThePositionRate) {
    for (float pitch : {0.5f, 1.0f, 1.15f, 1.5f}) {
        // Loading again takes the position back to 0 for the next pitch. Even the fastest, 1.5,
        // reaches 1500 ms in the second that follows and so stays inside the 2 s song.
        ASSERT_TRUE(Load(true));
        m_channel->SetPitch(pitch);
        m_channel->SetPaused(false);
        m_runtime.Step(100);  // one second
        EXPECT_NEAR(m_channel->PositionMs(), 1000.0 * pitch, 1.0) << "pitch " << pitch;
    }
}

TEST_F(SongChannelTest, PitchChangeMidSongKeepsThePositionReached) {
    ASSERT_TRUE(Load(false));
    m_runtime.Step(40);
    // The new pitch must count from here on and not for the time already played: 0.4 s at double
    // pitch throughout would read 800 ms and not 400.
    m_channel->SetPitch(2.0f);
    EXPECT_NEAR(m_channel->PositionMs(), 400.0, 1.0);
    m_runtime.Step(30);
    EXPECT_NEAR(m_channel->PositionMs(), 400.0 + 600.0, 1.0);
    // The pitch carries over to the next song loaded on the channel.
    ASSERT_TRUE(Load(false));
    EXPECT_FLOAT_EQ(m_channel->Pitch(), 2.0f);
    m_runtime.Step(10);
    // 0.1 s at the pitch of 2 kept from the last song.
    EXPECT_NEAR(m_channel->PositionMs(), 200.0, 1.0);
}

TEST_F(SongChannelTest, PauseKeepsThePositionAndResumeGoesOnFromIt) {
    ASSERT_TRUE(Load(false));
    m_runtime.Step(30);
    m_channel->SetPaused(true);
    std::uint32_t held = m_channel->PositionMs();
    EXPECT_NEAR(held, 300.0, 1.0);
    // A full second passes while paused. Had the clock run on, the check after resuming would read
    // about 1500 ms and not 500.
    m_runtime.Step(100);
    EXPECT_EQ(m_channel->PositionMs(), held);
    EXPECT_TRUE(m_channel->IsPaused());
    m_channel->SetPaused(false);
    m_runtime.Step(20);
    EXPECT_NEAR(m_channel->PositionMs(), held + 200.0, 1.0);
}

TEST_F(SongChannelTest, SeekReadsBackTheSameMillisecondAndClampsAtTheEnd) {
    ASSERT_TRUE(Load(true));
    // A millisecond is 44.1 frames, so rounding matters: cutting 1 ms down to 44 frames and
    // cutting again on the way back would read 0. The comparison is exact to catch that.
    for (std::uint32_t ms : {1234u, 1u, 999u, 0u, 1999u}) {
        m_channel->SeekMs(ms);
        EXPECT_EQ(m_channel->PositionMs(), ms);
    }
    m_channel->SeekMs(750);
    m_channel->SetPaused(false);
    m_runtime.Step(10);
    EXPECT_NEAR(m_channel->PositionMs(), 850.0, 1.0);

    // Far past the end of a 2 s song. The channel was not paused, yet it stops counting as playing
    // once it is finished.
    m_channel->SeekMs(60000);
    EXPECT_EQ(m_channel->PositionMs(), 2000u);
    EXPECT_TRUE(m_channel->IsFinished());
    EXPECT_FALSE(m_channel->IsPlaying());
    // A seek back makes it play again.
    m_channel->SeekMs(100);
    EXPECT_FALSE(m_channel->IsFinished());
    EXPECT_TRUE(m_channel->IsPlaying());
}

TEST_F(SongChannelTest, ASongStopsAtItsEndUnlessItLoops) {
    ASSERT_TRUE(Load(false, false, 1.0));
    // Steps 1.5 s through a 1 s song; the position has to stop at exactly the length.
    m_runtime.Step(150);
    EXPECT_EQ(m_channel->PositionMs(), 1000u);
    EXPECT_TRUE(m_channel->IsFinished());

    ASSERT_TRUE(Load(false, true, 1.0));
    // 1.3 s into a 1 s loop is 300 ms into the second round.
    m_runtime.Step(130);
    EXPECT_NEAR(m_channel->PositionMs(), 300.0, 1.0);
    EXPECT_FALSE(m_channel->IsFinished());
    // 2500 ms leaves 500 after two rounds of 1000.
    m_channel->SeekMs(2500);  // wraps on a looping song
    EXPECT_EQ(m_channel->PositionMs(), 500u);
}

TEST_F(SongChannelTest, InvalidDataLeavesAnEmptyChannelThatIgnoresCalls) {
    // Loads a good song first, so the failed load below has to clear the channel and not merely
    // leave it empty.
    ASSERT_TRUE(Load(false));
    testsupport::LogCapture log;
    EXPECT_FALSE(m_channel->LoadMemory({1, 2, 3, 4}, false, false, "broken.ogg"));
    EXPECT_TRUE(log.Contains("broken.ogg", engine::LogLevel::Warning));
    EXPECT_FALSE(m_channel->IsLoaded());
    m_channel->SetPaused(false);
    m_channel->SeekMs(500);
    m_runtime.Step(10);
    EXPECT_EQ(m_channel->PositionMs(), 0u);
    EXPECT_EQ(m_channel->LengthMs(), 0u);
    EXPECT_FALSE(m_channel->IsPlaying());

    EXPECT_FALSE(m_channel->LoadFile("/nonexistent/velourin/song.ogg", false, false));
    EXPECT_TRUE(log.Contains("Sound file not found", engine::LogLevel::Warning));
}

TEST_F(SongChannelTest, OutOfRangePitchAndVolumeAreRefused) {
    ASSERT_TRUE(Load(false));
    // Sets values other than 1 first, so a refused call that fell back to a default would be
    // noticed.
    m_channel->SetPitch(1.25f);
    m_channel->SetVolume(0.5f);
    // NaN compares false with everything, so a range check that looks for values too small or too
    // large would let it through.
    const float bad[] = {0.0f, -1.0f, 17.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float value : bad) {
        testsupport::LogCapture log;
        m_channel->SetPitch(value);
        EXPECT_TRUE(log.Contains("Pitch refused", engine::LogLevel::Warning)) << value;
        EXPECT_FLOAT_EQ(m_channel->Pitch(), 1.25f) << value;
    }
    testsupport::LogCapture log;
    m_channel->SetVolume(-0.1f);
    EXPECT_TRUE(log.Contains("Volume refused", engine::LogLevel::Warning));
    EXPECT_FLOAT_EQ(m_channel->Volume(), 0.5f);
    m_runtime.Step(20);
    // 0.2 s at pitch 1.25 gives 250 ms: the refused values did not reach the playing voice either.
    EXPECT_NEAR(m_channel->PositionMs(), 250.0, 1.0);
}

namespace {

/// A backend whose voices only record the volume they were given last.
class VolumeRecorder final : public engine::audio::AudioBackend {
public:
    std::string_view Name() const override { return "recorder"; }
    std::unique_ptr<engine::audio::Voice> CreateVoice(std::shared_ptr<const engine::audio::SoundData>,
                                                      bool) override {
        // The voice gets a shared pointer to the record, so a volume it receives can be read from
        // the backend, and the record stays valid whichever of the two goes first.
        return std::make_unique<RecordingVoice>(m_lastVolume);
    }
    void Update() override {}
    float LastVolume() const { return *m_lastVolume; }

private:
    class RecordingVoice final : public engine::audio::Voice {
    public:
        explicit RecordingVoice(std::shared_ptr<float> sink) : m_sink(std::move(sink)) {}
        void SetPaused(bool) override {}
        // The state calls give fixed answers, because the volume is all this backend is there to
        // show.
        bool IsPaused() const override { return true; }
        bool IsPlaying() const override { return false; }
        bool IsFinished() const override { return false; }
        void SeekFrame(std::int64_t) override {}
        double PositionFrames() const override { return 0.0; }
        void SetPitch(float) override {}
        void SetVolume(float volume) override { *m_sink = volume; }

    private:
        std::shared_ptr<float> m_sink;
    };
    // Starts at -1, below the volumes a channel accepts, so a volume that was not passed on cannot
    // look like a real one.
    std::shared_ptr<float> m_lastVolume = std::make_shared<float>(-1.0f);
};

}  // namespace

TEST(SongChannelGroup, GroupVolumeScalesMembersUntilEitherGoes) {
    engine::Log::SetConsole(false);
    auto backend = std::make_shared<VolumeRecorder>();
    auto channel = std::make_unique<SongChannel>(backend);
    ASSERT_TRUE(channel->LoadMemory(audiotest::ToneOgg(0.2), true, false));
    channel->SetVolume(0.8f);
    {
        // The inner scope ends the group's life while the channel is still a member of it.
        engine::audio::ChannelGroup group("UploaderPlayback");
        channel->SetGroup(&group);
        // Must reach the voice without a call on the channel: 0.8 times 0.5 is 0.4.
        group.SetVolume(0.5f);
        EXPECT_FLOAT_EQ(backend->LastVolume(), 0.4f);
        // The channel's own volume changes and the group's factor still applies: 0.6 times 0.5 is
        // 0.3.
        channel->SetVolume(0.6f);
        EXPECT_FLOAT_EQ(backend->LastVolume(), 0.3f);
    }
    // The group went first: the channel is back to its own volume and keeps working.
    EXPECT_FLOAT_EQ(backend->LastVolume(), 0.6f);
    channel->SetVolume(0.9f);
    EXPECT_FLOAT_EQ(backend->LastVolume(), 0.9f);

    // The channel goes first: the group forgets it.
    auto group = std::make_unique<engine::audio::ChannelGroup>("g");
    channel->SetGroup(group.get());
    channel.reset();
    // Would reach into a destroyed channel if the group still kept it as a member.
    group->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(group->Volume(), 0.3f);
    engine::Log::SetConsole(true);
}

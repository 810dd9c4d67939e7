/*
 * Follows sound event paths from a JSON table to playing sounds. The bank maps a path to a file in
 * one folder and plays it as a one-shot or as an instance that can be started again, while a pool
 * hands out numbered emitters for a single path. The fixture's tests run on the null output, where
 * playing time follows the stepped frames, so what is still playing after a step can be worked out
 * from the tone lengths. The last test loads the game's own table instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/EffectBank.h"
#include "platform/audio/EffectEmitterPool.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/runtime/Paths.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/Headless.h"

using engine::audio::EffectBank;
using engine::audio::EffectEmitterPool;
using engine::audio::NullAudioBackend;

namespace {

/// A sounds folder with a 0.2 s "click", a 0.5 s "chime" and a file that is not an Ogg, and a
/// bank over it on the null output, in a headless runtime at 100 frames per second.
class EffectBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        audiotest::WriteFile(m_dir.path() / "click.ogg", audiotest::ToneOgg(0.2, 1200.0));
        audiotest::WriteFile(m_dir.path() / "chime.ogg", audiotest::ToneOgg(0.5, 880.0));
        audiotest::WriteFile(m_dir.path() / "broken.ogg", {'n', 'o', 'p', 'e'});
        // The table loads although one of its files is not audio. A bad file comes to light when
        // its event is played, not here.
        ASSERT_TRUE(m_bank.LoadTable(R"({
            "event:/Master/button_sound": "click.ogg",
            "event:/MiniGame/tq_star_1": "chime.ogg",
            "event:/SoundFX/broken": "broken.ogg"
        })",
                                     m_dir.path()));
    }
    void TearDown() override { engine::Log::SetConsole(true); }

    testsupport::HeadlessRuntime m_runtime{0.01f};
    testsupport::TempDir m_dir;
    // Declared last, so it is destroyed before the folder and the runtime.
    EffectBank m_bank{std::make_shared<NullAudioBackend>()};
};

}  // namespace

TEST_F(EffectBankTest, PathsMapToFilesInTheSoundsFolder) {
    EXPECT_TRUE(m_bank.HasEvent("event:/Master/button_sound"));
    EXPECT_EQ(m_bank.FileFor("event:/MiniGame/tq_star_1"), m_dir.path() / "chime.ogg");
    EXPECT_FALSE(m_bank.HasEvent("event:/MiniGame/tq_star_"));  // a prefix is not a path
    EXPECT_EQ(m_bank.FileFor("event:/Nuzzary/eat_full"), std::nullopt);
    // Counts table entries, including the one whose file cannot be played.
    EXPECT_EQ(m_bank.EventPaths().size(), 3u);
}

TEST_F(EffectBankTest, UnknownAndUnplayablePathsAreLoggedOnceAndPlayNothing) {
    testsupport::LogCapture log;
    EXPECT_FALSE(m_bank.PlayOneShot("event:/SoundFX/nothing_here"));
    EXPECT_FALSE(m_bank.PlayOneShot("event:/SoundFX/nothing_here"));
    EXPECT_EQ(m_bank.CreateInstance("event:/SoundFX/nothing_here"), nullptr);
    // Three requests through two different calls must add up to one line, so a sound asked for on
    // each frame cannot flood the log.
    EXPECT_EQ(log.Count("Unknown sound event: event:/SoundFX/nothing_here", engine::LogLevel::Warning), 1);

    EXPECT_FALSE(m_bank.PlayOneShot("event:/SoundFX/broken"));
    EXPECT_FALSE(m_bank.PlayOneShot("event:/SoundFX/broken"));
    EXPECT_EQ(log.Count("Sound event has no playable file: event:/SoundFX/broken", engine::LogLevel::Warning),
              1);
    // A failed play must not leave an entry behind in the list of running sounds.
    EXPECT_EQ(m_bank.ActiveOneShots(), 0);
}

TEST_F(EffectBankTest, TableEntriesThatLeaveTheFolderOrAreNotNamesAreSkipped) {
    testsupport::LogCapture log;
    // Still true with three of the four entries skipped: a bad entry costs itself and not the
    // table.
    EXPECT_TRUE(m_bank.LoadTable(R"({
        "event:/a": "../outside.ogg",
        "event:/b": "/etc/passwd",
        "event:/c": 7,
        "event:/d": "sub/ok.ogg"
    })",
                                 m_dir.path()));
    EXPECT_FALSE(m_bank.HasEvent("event:/a"));
    EXPECT_FALSE(m_bank.HasEvent("event:/b"));
    EXPECT_FALSE(m_bank.HasEvent("event:/c"));
    // Subfolders are allowed, and the file need not exist: nothing was written at this path, yet
    // the mapping is reported.
    EXPECT_EQ(m_bank.FileFor("event:/d"), m_dir.path() / "sub" / "ok.ogg");
    // The two paths that lead out of the folder. The number 7 gets a message of its own, checked
    // next.
    EXPECT_EQ(log.Count("refused", engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("not a file name: event:/c", engine::LogLevel::Warning));

    // A table that is not an object changes nothing.
    for (const char* bad : {"[1, 2]", "{not json", "\"text\""}) {
        // Covers valid JSON of the wrong kind, an array and a string, as well as text that does
        // not parse.
        EXPECT_FALSE(m_bank.LoadTable(bad, m_dir.path())) << bad;
    }
    // This entry comes from SetUp, so it has outlived the second table too: loading adds to the
    // entries already there.
    EXPECT_TRUE(m_bank.HasEvent("event:/Master/button_sound"));
}

TEST_F(EffectBankTest, OneShotsAreDroppedOnceTheyHavePlayed) {
    EXPECT_TRUE(m_bank.PlayOneShot("event:/Master/button_sound"));
    EXPECT_TRUE(m_bank.PlayOneShot("event:/MiniGame/tq_star_1"));
    EXPECT_EQ(m_bank.ActiveOneShots(), 2);
    m_runtime.Step(30);  // the click (0.2 s) is over, the chime (0.5 s) is not
    m_bank.Update();
    EXPECT_EQ(m_bank.ActiveOneShots(), 1);
    // Makes 0.6 s in total, past the chime's 0.5 s.
    m_runtime.Step(30);
    m_bank.Update();
    EXPECT_EQ(m_bank.ActiveOneShots(), 0);
}

TEST_F(EffectBankTest, InstancesRestartAndStop) {
    auto instance = m_bank.CreateInstance("event:/MiniGame/tq_star_1");
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->IsPlaying());
    instance->Start();
    EXPECT_TRUE(instance->IsPlaying());
    m_runtime.Step(60);
    EXPECT_FALSE(instance->IsPlaying());  // played to its end
    instance->Start();
    EXPECT_TRUE(instance->IsPlaying());
    // Stops 0.1 s into a 0.5 s sound, so the silence checked below comes from Stop and not from
    // reaching the end.
    m_runtime.Step(10);
    instance->Stop();
    EXPECT_FALSE(instance->IsPlaying());
    m_runtime.Step(10);
    EXPECT_FALSE(instance->IsPlaying());
}

TEST_F(EffectBankTest, EmitterPoolsHandOutIdleEmittersAndGrowOnlyWhenAllowed) {
    // Play returns the number of the emitter it started, or -1 when each one is busy and the pool
    // may not grow. Numbers start at 0, so with two emitters the third call fails.
    EffectEmitterPool fixed(m_bank, "event:/Master/button_sound", 2, false);
    EXPECT_EQ(fixed.Count(), 2);
    EXPECT_EQ(fixed.Play(), 0);
    EXPECT_EQ(fixed.Play(), 1);
    EXPECT_EQ(fixed.Play(), -1);
    EXPECT_TRUE(fixed.Stop(1, false));
    EXPECT_EQ(fixed.Play(), 1);
    // With two emitters, 2 is the first number out of range.
    EXPECT_FALSE(fixed.Stop(2, false));
    EXPECT_FALSE(fixed.Stop(-1, false));
    m_runtime.Step(25);  // both clicks are over
    // Both emitters are idle again after 0.25 s, and the lower number is handed out first.
    EXPECT_EQ(fixed.Play(), 0);

    EffectEmitterPool growing(m_bank, "event:/Master/button_sound", 1, true);
    EXPECT_EQ(growing.Play(), 0);
    EXPECT_EQ(growing.Play(), 1);
    EXPECT_EQ(growing.Play(), 2);
    // One emitter at the start plus two added by the calls that found none idle.
    EXPECT_EQ(growing.Count(), 3);
    EXPECT_TRUE(growing.Stop(0, true));
    EXPECT_EQ(growing.Play(), 0);

    // Permission to grow does not help a path the bank does not know: the pool stays empty and its
    // calls fail quietly.
    EffectEmitterPool none(m_bank, "event:/SoundFX/nothing_here", 3, true);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Play(), -1);
    EXPECT_FALSE(none.Stop(0, false));
}

TEST(BuiltInEffects, EveryEventOfTheGameHasAPlayableSound) {
    engine::Log::SetConsole(false);
    testsupport::HeadlessRuntime runtime;
    EffectBank bank(std::make_shared<NullAudioBackend>());
    ASSERT_TRUE(bank.LoadDefaultTable()) << engine::Paths::AssetsDir();
    const char* events[] = {"event:/SoundFX/error_piano", "event:/SoundFX/handclap",
                            "event:/Master/button_sound", "event:/MiniGame/tq_star_take",
                            "event:/MiniGame/tq_star_1",  "event:/MiniGame/tq_star_2",
                            "event:/MiniGame/tq_star_3"};
    for (const char* path : events) {
        // Has to be an ASSERT, since the next line dereferences the optional that FileFor returns.
        ASSERT_TRUE(bank.HasEvent(path)) << path;
        auto sound = engine::audio::SoundData::FromFile(*bank.FileFor(path));
        ASSERT_NE(sound, nullptr) << path;
        EXPECT_GT(sound->LengthMs(), 50u) << path;
        EXPECT_LT(sound->LengthMs(), 2000u) << path;  // effects stay short
        EXPECT_TRUE(bank.PlayOneShot(path)) << path;
    }
    engine::Log::SetConsole(true);
}

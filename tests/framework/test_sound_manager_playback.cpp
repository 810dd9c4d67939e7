/*
 * Drives the SoundManager singleton through song playback, the sound setting and single effects,
 * then tests the pooled emitters of SoundIngameController on their own. Time moves through
 * runtime.Step, and the expected values treat 60 steps as one second, so positions can be
 * calculated in advance. The tests share no sound state: the fixture builds a runtime for each
 * test, and the settings test builds another for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ISongCatalogue.h"
#include "framework/SoundIngameController.h"
#include "framework/SoundManager.h"
#include "platform/audio/EffectBank.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "tests/support/Headless.h"

namespace {

// Builds the least a song needs to be loaded here: an id, a file stem and the local flag. The id
// is what CurrentSongLoaded reports afterwards.
SongDataModel BuiltIn(int id, const char* stem = "ode_to_joy") {
    SongDataModel song;
    song.ID = id;
    song.SongNameDownload = stem;
    song.IsLocal = true;
    return song;
}

class SoundPlaybackTest : public ::testing::Test {
protected:
    // The console switch is global, so TearDown has to turn it back on for tests outside this
    // fixture.
    void SetUp() override { engine::Log::SetConsole(false); }
    void TearDown() override { engine::Log::SetConsole(true); }
    // Loads song 1 but does not start it; the caller sets latency and position first.
    SoundManager* Loaded() {
        SoundManager* sound = SoundManager::Instance();
        sound->LoadSongMode(BuiltIn(1), {});
        return sound;
    }

    // Being a member, it is constructed before SetUp and destroyed after TearDown, so it covers
    // the whole test body.
    testsupport::HeadlessRuntime runtime;
};

TEST_F(SoundPlaybackTest, TheSongPositionFollowsTheChannelWithLatencyAndPitch) {
    struct Latency : ISongCatalogue {
        float MusicTimeLatency() const override { return 0.05f; }
    } catalogue;
    services::ScopedService<ISongCatalogue> installed(catalogue);
    SoundManager* sound = Loaded();
    ASSERT_EQ(sound->CurrentSongLoaded(), 1);
    // Picks up the 0.05 s from the catalogue installed above. The positions below include it: 12.5
    // s resumes at 12.55 s, which is 12550 ms on the channel.
    sound->UpdateMusicLatency();
    sound->ResumeSong(12.5f);
    EXPECT_EQ(sound->Player().GetChannel()->PositionMs(), 12550u);
    EXPECT_FLOAT_EQ(sound->GetCurrentSongTime(), 12.55f);

    sound->PlaySong(1.0f);
    runtime.Step(60);  // one second of engine time
    // Start 1.0 + latency 0.05 + one second at normal speed = 2.05.
    EXPECT_NEAR(sound->GetCurrentSongTime(), 2.05f, 0.002f);
    sound->ChangeSpeed(1.5f);
    runtime.Step(60);
    // The speed applies from the change onwards, not to time already played: 2.05 + 1 s * 1.5 =
    // 3.55.
    EXPECT_NEAR(sound->GetCurrentSongTime(), 3.55f, 0.003f);
    EXPECT_FLOAT_EQ(sound->Player().GetChannel()->Pitch(), 1.5f);

    sound->SetPauseSong(true);
    EXPECT_FALSE(sound->IsPlayingSong());
    // Pausing keeps the position, while StopSong below resets it to zero.
    const float paused = sound->GetCurrentSongTime();
    runtime.Step(30);
    EXPECT_FLOAT_EQ(sound->GetCurrentSongTime(), paused);
    sound->SetPauseSong(false);
    EXPECT_TRUE(sound->IsPlayingSong());
    sound->StopSong();
    EXPECT_FALSE(sound->IsPlayingSong());
    EXPECT_FLOAT_EQ(sound->GetCurrentSongTime(), 0.0f);
}

// With no song loaded, the manager still counts as playing and advances the position by elapsed
// time times speed.
TEST_F(SoundPlaybackTest, WithoutASongThePositionRunsOnTheSameClockRule) {
    SoundManager* sound = SoundManager::Instance();
    sound->PlaySong(2.0f);
    EXPECT_TRUE(sound->IsPlayingSong());
    sound->ChangeSpeed(2.0f);
    runtime.Step(30);
    // 30 steps are half a second, so 2.0 + 0.5 * 2.0 = 3.0.
    EXPECT_NEAR(sound->GetCurrentSongTime(), 3.0f, 0.002f);
    sound->SetPauseSong(true);
    runtime.Step(30);
    EXPECT_NEAR(sound->GetCurrentSongTime(), 3.0f, 0.002f);
    sound->ChangeSpeed(-1.0f);
    EXPECT_FLOAT_EQ(sound->CurrentPitch(), 2.0f) << "a bad speed is refused";
}

TEST_F(SoundPlaybackTest, TheSoundSettingGatesEffectsButNotTheSong) {
    struct Case {
        int stored;  // -1: no value stored
        bool on;
    };
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}}) {
        // A new runtime for each case makes the counts below start from zero, and leaves the
        // setting absent in the -1 case.
        testsupport::HeadlessRuntime fresh;
        if (c.stored >= 0)
            engine::PlayerPrefs::SetInt("sound_status", c.stored);
        SoundManager* sound = SoundManager::Instance();
        // The stored value has to be in place before this call. With nothing stored, sound is on.
        sound->Initialize();
        EXPECT_EQ(sound->IsSoundOn(), c.on) << c.stored;
        sound->PlayButtonSound();
        EXPECT_EQ(sound->SoundsPlayed(), c.on ? 1 : 0) << c.stored;
        EXPECT_EQ(sound->Effects().ActiveOneShots(), c.on ? 1 : 0) << c.stored;
        // The second argument forces the play, so it goes through even when the setting is off. It
        // comes after the count checks, which expect the button sound alone.
        sound->PlaySound(SoundManager::ERROR_PIANO, true);
        EXPECT_EQ(sound->LastSoundPlayed(), SoundManager::ERROR_PIANO) << "forced plays: " << c.stored;
        sound->PlaySoundInstance(SoundManager::HAND_CLAP);
        EXPECT_EQ(sound->HasSoundInstance(SoundManager::HAND_CLAP), c.on) << c.stored;

        sound->LoadSongMode(BuiltIn(3), {});
        sound->PlaySong(0.0f);
        EXPECT_TRUE(sound->IsPlayingSong()) << "song audio ignores the setting: " << c.stored;
    }
}

TEST_F(SoundPlaybackTest, ChangeSoundSettingFlipsAndStoresTheSetting) {
    SoundManager* sound = SoundManager::Instance();
    // The return value is the new state: sound starts on, so the first call gives false and stores
    // 0. Reading back with a default of -1 tells a stored 0 from a missing value.
    EXPECT_FALSE(sound->ChangeSoundSetting());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("sound_status", -1), 0);
    sound->PlayButtonSound();
    EXPECT_EQ(sound->SoundsPlayed(), 0);
    EXPECT_TRUE(sound->ChangeSoundSetting());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("sound_status", -1), 1);
}

TEST_F(SoundPlaybackTest, AnEffectInstanceRestartsUntilStopped) {
    SoundManager* sound = SoundManager::Instance();
    sound->PlaySoundInstance(SoundManager::TQ_STAR_TAKE);
    ASSERT_TRUE(sound->HasSoundInstance(SoundManager::TQ_STAR_TAKE));
    // A second play of the same path adds no second instance: the one StopSound below leaves none.
    sound->PlaySoundInstance(SoundManager::TQ_STAR_TAKE);
    sound->StopSound(SoundManager::TQ_STAR_TAKE);
    EXPECT_FALSE(sound->HasSoundInstance(SoundManager::TQ_STAR_TAKE));
    sound->StopSound("event:/unknown");  // harmless
    sound->PlaySoundInstance("event:/unknown");
    EXPECT_FALSE(sound->HasSoundInstance("event:/unknown"));
}

TEST_F(SoundPlaybackTest, EmitterPoolsGrowWhenAllowedAndStopByIndex) {
    const std::string star = std::string(SoundManager::TQ_STAR) + "1";
    // Each entry gives a path, a starting pool size and whether the pool may grow.
    engine::GameObject* object = engine::GameObject::Create("Sounds");
    auto* controller = object->AddComponent<SoundIngameController>(std::vector<SoundIngameData>{
        {star, 2, true}, {std::string(SoundManager::HAND_CLAP), 1, false}, {"", 3, true}});
    EXPECT_EQ(controller->PoolSize(star), 2);
    // Returns the index of the emitter used, taking the first idle one: 0, then 1, then a new one
    // at 2.
    EXPECT_EQ(controller->PlaySound(star), 0);
    EXPECT_EQ(controller->PlaySound(star), 1);
    EXPECT_EQ(controller->PlaySound(star), 2) << "both busy: one more";
    EXPECT_EQ(controller->PoolSize(star), 3);
    EXPECT_TRUE(controller->StopSound(star, 0, false));
    EXPECT_EQ(controller->PlaySound(star), 0) << "the stopped one is idle again";
    // Three emitters have indices 0 to 2, so 3 is out of range. The -1 below is accepted.
    EXPECT_FALSE(controller->StopSound(star, 3, false));
    EXPECT_TRUE(controller->StopSound(star, -1, true));

    const std::string clap(SoundManager::HAND_CLAP);
    EXPECT_EQ(controller->PlaySound(clap), 0);
    // A fixed pool whose single emitter is busy answers -1, the same as an unknown path.
    EXPECT_EQ(controller->PlaySound(clap), -1) << "no more allowed";
    EXPECT_FALSE(controller->AllowsMore(clap));
    EXPECT_EQ(controller->PlaySound("event:/none"), -1);
    EXPECT_FALSE(controller->StopSound("event:/none", 0, true));
    EXPECT_EQ(controller->PoolSize(""), 0) << "entries without a path make no pool";
}

}  // namespace

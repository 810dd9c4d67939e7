// A whole chart played the way a player plays it: every frame the script looks at where the
// tiles are on screen and taps the lowest pressable tile (and its dual partner) as it comes
// down into the perfect band, holds hold tiles until they complete, and lifts its fingers.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/SoundManager.h"
#include "framework/VelourinEventID.h"
#include "tests/gameplay/PlayTestSupport.h"

namespace {

using playtest::Chart;
using playtest::Ev;

/// A sample song: taps at uneven gaps, holds (one longer than six standard tiles), duets of
/// taps and of holds, and big tiles, with a standard tile of 0.4 s.
std::vector<Ev> SampleSong() {
    std::vector<Ev> e;
    float t = 1.0f;
    auto tap = [&](float gap, bool duet = false, bool big = false) {
        e.push_back({t, t + 0.4f, duet, big});
        t += gap;
    };
    auto hold = [&](float length, bool duet = false) {
        e.push_back({t, t + length, duet});
        t += length;
    };
    for (int i = 0; i < 6; ++i)
        tap(0.4f);
    tap(0.2f);
    tap(0.2f);
    tap(0.6f);
    hold(0.8f);
    tap(0.4f, true);
    tap(0.4f);
    tap(0.8f, false, true);
    hold(1.6f);
    for (int i = 0; i < 4; ++i)
        tap(0.2f);
    tap(0.4f);
    hold(1.2f, true);
    tap(0.4f);
    tap(0.4f, true);
    tap(0.4f, true);
    hold(3.2f);  // eight standard tiles, drawn six high
    for (int i = 0; i < 5; ++i)
        tap(0.3f);
    tap(0.4f, false, true);
    for (int i = 0; i < 6; ++i)
        tap(0.4f);
    return e;
}

/// One press the script made: the tile's start time and the song's clock just after it.
struct Press {
    float startTime = 0.0f;
    float songTime = 0.0f;
    int frame = 0;
};

/// Plays by looking at the screen. Fingers go down at `fingerAbove` over the bottom edge once
/// a tile's bottom is at or below `pressBelow` over it.
class ScriptedHands {
public:
    ScriptedHands(HeadlessPlayer& player, float pressBelow = 5.0f, float fingerAbove = 5.3f)
        : m_player(player), m_pressBelow(pressBelow), m_fingerAbove(fingerAbove) {}

    /// A tile with this start time is left alone the first time it comes (to make a miss).
    void SkipOnce(float startTime) { m_skip = startTime; }

    /// Looks at the screen, moves the fingers, and runs one frame.
    void Frame() {
        GlimmersetGamePlay* gp = m_player.GamePlay();
        const float bottom = gp->BottomOfScreenY();
        // Lift the fingers of taps made last frame and of holds that are complete.
        for (auto it = m_down.begin(); it != m_down.end();) {
            auto* hold = dynamic_cast<NoteMulti*>(it->second);
            if (hold == nullptr || hold->IsMoveCompleted()) {
                m_player.Touch(it->first, m_fingerAt[it->first], engine::TouchPhase::Ended);
                m_fingerAt.erase(it->first);
                it = m_down.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<NoteSimple*> pressed;
        if (gp->CurrentGameStage == GameStage::Playing || gp->CurrentGameStage == GameStage::Continue) {
            // Tiles are listed lowest first; only the lowest pressable one (and a dual partner
            // in its row) can be pressed, so stop at the first tile that is not yet low enough.
            for (NoteSimple* note : gp->ActiveNotes()) {
                if (!note->IsClickable())
                    continue;
                if (note->GetBottomPosition() > bottom + m_pressBelow)
                    break;
                if (m_skip.has_value() && std::fabs(note->Data().startTime - *m_skip) < 1e-3f)
                    break;
                const int finger = m_nextFinger++;
                const engine::Vector2 screen =
                    m_player.WorldToScreen({note->transform().position().x, bottom + m_fingerAbove, 0.0f});
                m_player.Touch(finger, screen, engine::TouchPhase::Began);
                m_down[finger] = note;
                m_fingerAt[finger] = screen;
                pressed.push_back(note);
            }
        }
        m_player.Step();
        for (NoteSimple* note : pressed) {
            if (note->GetFinish())
                m_presses.push_back({note->Data().startTime, SoundManager::Instance()->GetCurrentSongTime(),
                                     m_player.Frame()});
        }
    }
    void ClearSkip() { m_skip.reset(); }
    const std::vector<Press>& Presses() const { return m_presses; }

private:
    HeadlessPlayer& m_player;
    float m_pressBelow;
    float m_fingerAbove;
    std::optional<float> m_skip;
    int m_nextFinger = 1;
    std::map<int, NoteSimple*> m_down;
    std::map<int, engine::Vector2> m_fingerAt;
    std::vector<Press> m_presses;
};

/// Offsets of the song clock from each pressed tile's start time, over presses [from, to).
std::pair<float, float> OffsetRange(const std::vector<Press>& presses, size_t from, size_t to) {
    float lo = 1e9f;
    float hi = -1e9f;
    for (size_t k = from; k < to; ++k) {
        const float d = presses[k].songTime - presses[k].startTime;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return {lo, hi};
}

class ScriptedPlayTest : public playtest::PlayFixture, public ::testing::WithParamInterface<int> {
protected:
    float Delta() const { return 1.0f / static_cast<float>(GetParam()); }
    void MakeAt() { Make({.frameDelta = Delta()}); }
    int HoldScores() const {
        int sum = 0;
        for (const TileData& d : gp()->ListTilesData)
            sum += d.type == static_cast<int>(TileType::LongNote) ? d.score : 0;
        return sum;
    }
};

TEST_P(ScriptedPlayTest, TappingTheSampleSongAsItComesDownEarnsThreeStarsWithEveryPressPerfect) {
    MakeAt();
    Load(Chart(0.4f, SampleSong()));
    const int tiles = player->CountListTileData();
    ASSERT_GE(tiles, 40);
    StartRun();
    ScriptedHands hands(*player);
    std::vector<int> starsAt;  // tiles pressed when each star is earned
    // Registered after the speed controller, so it sees each score change's star.
    ListenerToken scores = EventDispatcher::Instance()->RegisterListener(
        VelourinEventID::TQ_OnIncreaseScore, [&starsAt, this](const EventParam&) {
            if (player->Stars() > static_cast<int>(starsAt.size()))
                starsAt.push_back(GlimmersetGamePlay::NumTileConsumed);
        });
    for (int i = 0; i < GetParam() * 90 && !player->IsGameOver(); ++i)
        hands.Frame();
    EventDispatcher::Instance()->RemoveListener(scores);
    ASSERT_TRUE(player->IsGameOver());
    EXPECT_EQ(player->Reason(), GameOverReason::Ended);
    EXPECT_EQ(player->Stars(), 3);
    EXPECT_EQ(starsAt, (std::vector<int>{(tiles + 2) / 3, 2 * (tiles / 3), tiles}));
    EXPECT_EQ(player->NumTileConsumed(), tiles);
    EXPECT_EQ(player->NumPerfectTiles(), tiles);
    ASSERT_EQ(static_cast<int>(hands.Presses().size()), tiles);
    EXPECT_EQ(player->Score(), 3 * tiles + HoldScores()) << "every hold completed";
    for (NoteSimple* note : gp()->ActiveNotes()) {
        if (auto* hold = dynamic_cast<NoteMulti*>(note)) {
            EXPECT_TRUE(hold->IsMoveCompleted()) << hold->Data().startTime;
        }
    }

    // The tiles keep time with the song: each tile is pressed when it crosses the same height,
    // so the song's clock sits the same distance from every start time, give or take a frame.
    const auto [lo, hi] = OffsetRange(hands.Presses(), 0, hands.Presses().size());
    EXPECT_LE(hi - lo, Delta() + 0.002f) << "the song drifts from the tiles at " << GetParam() << " fps";
}

TEST_P(ScriptedPlayTest, TheSpeedHoldsUntilOneAndAHalfSecondsAfterTheLastTile) {
    MakeAt();
    Load(Chart(0.4f, SampleSong()));
    StartRun();
    const float base = SpeedGameController::CurrentRunSpeed;
    ASSERT_FLOAT_EQ(base, 12.0f);
    ScriptedHands hands(*player);
    std::vector<float> speeds;  // after each frame, indexed by frame
    for (int i = 0; i < GetParam() * 90 && !player->IsGameOver(); ++i) {
        hands.Frame();
        speeds.resize(static_cast<size_t>(player->Frame()) + 1, 0.0f);
        speeds.back() = SpeedGameController::CurrentRunSpeed;
    }
    ASSERT_TRUE(player->IsGameOver());
    ASSERT_FALSE(hands.Presses().empty());
    const int lastPress = hands.Presses().back().frame;
    int firstChange = -1;
    for (int f = hands.Presses().front().frame; f < static_cast<int>(speeds.size()); ++f) {
        const float since = static_cast<float>(f - lastPress) * Delta();
        if (since < SpeedGameController::COMPLETED_SONG_DELAY - 1e-4f) {
            ASSERT_EQ(speeds[static_cast<size_t>(f)], base) << "frame " << f << ", " << since << " s after";
        }
        if (firstChange < 0 && speeds[static_cast<size_t>(f)] != base)
            firstChange = f;
    }
    ASSERT_GE(firstChange, 0) << "the third star's target is reached after the song";
    EXPECT_LE(static_cast<float>(firstChange - lastPress) * Delta(),
              SpeedGameController::COMPLETED_SONG_DELAY + 3.0f * Delta());
    EXPECT_NEAR(SpeedGameController::CurrentRunSpeed, 1.2f * base, 1e-3f);
}

TEST_P(ScriptedPlayTest, AfterAMissAndAContinueTheTilesComeBackInTimeWithTheSong) {
    MakeAt();
    const std::vector<Ev> song = SampleSong();
    Load(Chart(0.4f, song));
    const int tiles = player->CountListTileData();
    StartRun();
    const float speed = SpeedGameController::CurrentRunSpeed;
    ScriptedHands hands(*player);
    const float skipped = song[12].start;
    hands.SkipOnce(skipped);
    for (int i = 0; i < GetParam() * 30 && !player->IsGameOver(); ++i)
        hands.Frame();
    ASSERT_TRUE(player->IsGameOver());
    ASSERT_EQ(player->Reason(), GameOverReason::Missed)
        << player->NumTileConsumed() << " pressed, " << player->Stars() << " stars, frame "
        << player->Frame();
    const size_t before = hands.Presses().size();
    ASSERT_GT(before, 5u);
    ASSERT_TRUE(gp()->CanContinue());
    gp()->ContinueGame();
    hands.ClearSkip();
    player->Step(GetParam());  // the continue popup: the tiles stand still
    for (int i = 0; i < GetParam() * 90 && !player->IsGameOver(); ++i)
        hands.Frame();
    ASSERT_TRUE(player->IsGameOver());
    EXPECT_EQ(player->Reason(), GameOverReason::Ended);
    EXPECT_EQ(player->Stars(), 3);
    EXPECT_EQ(player->NumTileConsumed(), tiles);
    const std::vector<Press>& presses = hands.Presses();
    ASSERT_EQ(static_cast<int>(presses.size()), tiles);
    EXPECT_NEAR(presses[before].startTime, skipped, 1e-3f) << "the missed tile is the first one pressed";

    // The resume put the missed tile on the judgement line (3.84 above the bottom) and the
    // song at its start time; the later tiles are pressed 1.16 higher, so that much earlier.
    // A tile crosses the press line up to a frame before it is pressed, and the song's clock
    // may be a frame either way of the tiles' (it is read from the frame's start or end).
    const float early = (5.0f - 3.84f) / speed;
    const auto [lo, hi] = OffsetRange(presses, before + 1, presses.size());
    EXPECT_LE(hi - lo, Delta() + 0.002f);
    EXPECT_GE(lo, -early - Delta() - 0.002f);
    EXPECT_LE(hi, -early + 2.0f * Delta() + 0.002f);
}

class ShortSongTest : public playtest::PlayFixture {};

// Songs whose tile count leaves the third star's window empty: once every tile is pressed
// the run ends as a completion with the stars it earned, 4 s after the last press (as after
// a third star), instead of scrolling on with no way out.
TEST_F(ShortSongTest, ASongThatCannotEarnItsThirdStarEndsAfterItsLastTile) {
    struct Case {
        int tiles;
        int stars;
    } cases[] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        player.reset();
        Make();
        Load(Chart(0.5f, playtest::Taps(c.tiles)));
        StartRun();
        ScriptedHands hands(*player);
        for (int i = 0; i < 60 * 30 && !player->IsGameOver(); ++i)
            hands.Frame();
        ASSERT_TRUE(player->IsGameOver()) << player->NumTileConsumed() << " of " << c.tiles << " pressed";
        EXPECT_EQ(player->Reason(), GameOverReason::Ended);
        EXPECT_TRUE(gp()->IsCompletedWithoutThirdStar());
        EXPECT_EQ(player->NumTileConsumed(), c.tiles);
        EXPECT_EQ(player->Stars(), c.stars);
        EXPECT_EQ(GameManager::Instance()->Song_CurrentStar, c.stars);
        EXPECT_EQ(player->Score(), 3 * c.tiles);
        ASSERT_EQ(static_cast<int>(hands.Presses().size()), c.tiles);
        const int framesAfterLastPress = player->Frame() - hands.Presses().back().frame;
        EXPECT_NEAR(framesAfterLastPress, 4 * 60, 2);
        EXPECT_EQ(player->GameOverEvents(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ScriptedPlayTest, ::testing::Values(30, 60, 144),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "fps";
                         });

}  // namespace

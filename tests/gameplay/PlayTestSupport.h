/*
 * Builds small charts as JSON text and plays them on a HeadlessPlayer inside a gtest fixture. Make
 * has to come first, then Load and StartRun, because the later calls use the player that Make
 * creates. After that, the touch helpers turn world positions into screen touches and step the
 * player so that the game reacts. EventCounter watches the shared EventDispatcher from the side.
 * The tutorial flags and the random source are global, so the fixture sets them anew before each
 * test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FakeBattle.h"
#include "framework/EventDispatcher.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/HeadlessPlayer.h"
#include "gameplay/NoteMulti.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/SpeedGameController.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Transform.h"
#include "profile/GameManager.h"
#include "tests/support/Headless.h"

namespace playtest {

/// One chart event: start and end in seconds, dual and big flags.
struct Ev {
    float start = 0.0f;
    float end = 0.0f;
    bool duet = false;
    bool big = false;
};

inline std::string Chart(float durationNote, const std::vector<Ev>& events) {
    // The stream prints floats with its default six significant digits: 0.5 comes through exactly,
    // but 1234.567 becomes 1234.57.
    std::ostringstream out;
    out << R"({"SongName":"test","DurationNote":)" << durationNote << R"(,"eventList":[)";
    for (size_t i = 0; i < events.size(); ++i) {
        const Ev& e = events[i];
        out << (i ? "," : "") << R"({"StartTime":)" << e.start << R"(,"EndTime":)" << e.end << R"(,"IsDuet":)"
            << (e.duet ? "true" : "false") << R"(,"IsBig":)" << (e.big ? "true" : "false") << "}";
    }
    out << "]}";
    return out.str();
}

/// `count` tap events half a second apart.
inline std::vector<Ev> Taps(int count, float first = 1.0f) {
    std::vector<Ev> events;
    // With first at 1, the events run 1.0 to 1.5, 1.5 to 2.0 and so on, each ending where the next
    // begins.
    for (int i = 0; i < count; ++i)
        events.push_back({first + 0.5f * static_cast<float>(i), first + 0.5f * static_cast<float>(i) + 0.5f});
    return events;
}

/// Counts posts of one named event and keeps the last payload's int, if any.
class EventCounter {
public:
    explicit EventCounter(std::string_view id) {
        // The callback captures this, so the token is kept and the destructor takes the listener
        // off before the counter goes away.
        m_token = EventDispatcher::Instance()->RegisterListener(id, [this](const EventParam& p) {
            ++count;
            if (const int* v = std::any_cast<int>(&p))
                lastInt = *v;
            else
                lastInt = -1;
        });
    }
    ~EventCounter() {
        if (EventDispatcher::HasInstance())
            EventDispatcher::Instance()->RemoveListener(m_token);
    }
    int count = 0;
    int lastInt = -1;

private:
    ListenerToken m_token;
};

/// A headless play field for one test.
class PlayFixture : public ::testing::Test {
protected:
    testsupport::FakeBattle battle;
    services::ScopedService<services::IBattle> battleService{battle};

    void SetUp() override {
        GameManager::IsPlayingTutorialSong = false;
        GlimmersetGamePlay::IsTutorialFirstGame = false;
        engine::Random::InitState(7);
    }
    void TearDown() override {
        // The player goes first, while the runtime whose clock it was given and the battle service
        // are still alive.
        player.reset();
        GameManager::IsPlayingTutorialSong = false;
        engine::Random::ResetSourceForTesting();
    }

    void Make(HeadlessPlayer::Options options = {}) {
        player = std::make_unique<HeadlessPlayer>(runtime.clock(), options);
    }
    // A fatal assertion in a helper returns from that helper alone; the test body carries on
    // unless it checks for the failure itself.
    void Load(const std::string& chart) { ASSERT_TRUE(player->LoadChart(chart)); }
    void StartRun() {
        player->TapStart();
        player->Step(2);
        ASSERT_EQ(player->Stage(), GameStage::Playing);
    }

    GlimmersetGamePlay* gp() const { return player->GamePlay(); }
    static float Bottom() { return -HeadlessPlayer::CAMERA_SIZE; }
    NoteSimple* Lowest() const { return gp()->GetNoteNeedTouch(); }

    /// Stops the scroll so positions stay where a test puts them.
    static void FreezeScroll() { SpeedGameController::CurrentRunSpeed = 0.0f; }
    /// Shifts every tile so that `note`'s bottom is at world `y`.
    void PlaceBottom(const NoteSimple* note, float y) {
        engine::Transform* c = gp()->PoolContainer();
        // Moves the whole board by the difference: a note whose bottom is at 2 and should be at -3
        // shifts the container by -5, and the other tiles go with it.
        c->localPosition.y += y - note->GetBottomPosition();
    }

    void Down(int finger, engine::Vector3 world) {
        player->Touch(finger, player->WorldToScreen(world), engine::TouchPhase::Began);
        player->Step();
    }
    void Up(int finger, engine::Vector3 world) {
        player->Touch(finger, player->WorldToScreen(world), engine::TouchPhase::Ended);
        player->Step();
    }
    void Tap(int finger, engine::Vector3 world) {
        Down(finger, world);
        Up(finger, world);
    }
    static float LaneX(int lane) {
        // Lanes 0 to 3 map to -1.5, -0.5, 0.5 and 1.5 spacings, so the board is centred on x = 0.
        return (static_cast<float>(lane) - 1.5f) * GlimmersetGamePlay::OFFSET_POSITION;
    }

    /// A lane in which no tile covers world height `y` (within 0.1), or -1.
    int FreeLaneAt(float y) const {
        for (int lane = 0; lane < 4; ++lane) {
            bool covered = false;
            for (NoteSimple* n : gp()->ActiveNotes()) {
                covered = covered || (n->Column() == lane && y >= n->GetBottomPosition() - 0.1f &&
                                      y <= n->GetTopPosition() + 0.1f);
            }
            if (!covered)
                return lane;
        }
        return -1;
    }

    /// Waits until the lowest unfinished tile comes into the perfect band and taps it there.
    void PressLowestPerfect(int finger = 1) {
        NoteSimple* note = Lowest();
        ASSERT_NE(note, nullptr);
        const float y = Bottom() + 5.0f;
        // Stops once the bottom is at least 0.4 below y, so the tap lands inside the tile and not
        // on its edge. The 2000-step limit keeps a tile that never arrives from hanging the test.
        for (int i = 0; i < 2000 && note->GetBottomPosition() > y - 0.4f; ++i)
            player->Step();
        Tap(finger, {note->transform().position().x, y, 0.0f});
    }

    testsupport::HeadlessRuntime runtime;
    std::unique_ptr<HeadlessPlayer> player;
};

}  // namespace playtest

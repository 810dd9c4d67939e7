/*
 * Raises the run speed and music pitch as stars are earned. Reset derives the base speed and the
 * tile counts that earn stars; each score event then runs TryIncreaseSpeed, which may grant a star
 * and store new targets. Those targets wait in WaitCompletedSong until LastNoteCompleted, after a
 * delay, sets isCompletedSong. IncreaseGameSpeed then turns them into steps per second, which
 * Update applies while the stage is Playing.
 */
#include "gameplay/SpeedGameController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "framework/SoundManager.h"
#include "framework/VelourinEventID.h"
#include "framework/services/Services.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/UIMainGameController.h"
#include "platform/runtime/Time.h"
#include "profile/GameManager.h"

namespace {
// Entries 1 to 6 are the pitch for that many stars; entry 7 is the fraction added to the pitch on
// each endless pass.
constexpr std::array<float, 8> PITCH_TABLE{1.0f, 1.0f, 1.0f, 1.2f, 1.2f, 1.35f, 1.5f, 0.1f};
constexpr float ENDLESS_SPEED_FACTOR = 1.1f;
}  // namespace

void SpeedGameController::OnEnable() {
    m_scoreListener = EventDispatcherExtension::RegisterListener(
        this, VelourinEventID::TQ_OnIncreaseScore, [this](const EventParam& p) { TryIncreaseSpeed(p); });
}

void SpeedGameController::OnDisable() {
    // Pairs with the registration in OnEnable; the listener captures this component, so it must
    // not stay registered while disabled.
    EventDispatcherExtension::RemoveListener(this, m_scoreListener);
}

void SpeedGameController::Reset() {
    speedTableNotes = PITCH_TABLE;
    engine::Transform* parent = transform().parent();
    // Speed follows the parent's vertical scale, so tiles on a scaled board still pass at the
    // song's tile rate.
    speedFactor = parent != nullptr ? parent->localScale.y : 1.0f;
    float tilePerSecond = 1.0f / GlimmersetGamePlay::SECOND_PER_TILE;
    if (GameManager* gm = GameManager::Instance()) {
        if (gm->CurrentSongMusicData != nullptr)
            tilePerSecond = gm->CurrentSongMusicData->TilePerSecond;
    }
    const float base = tilePerSecond * tileLengthInUnit * speedFactor;
    baseRunSpeed = base;
    maxRunSpeed = 10.0f * base;
    CurrentRunSpeed = base;
    if (SoundManager* sound = SoundManager::Instance())
        sound->ChangeSpeed(1.0f);
    for (size_t i = 1; i < speedNotesStar.size(); ++i) {
        // Keeps star speeds in step with the pitch table: an entry above its cap, or below the one
        // before it, becomes the cap. With base 10, entry 3 can be at most 12.
        const float cap = base * speedTableNotes[i];
        if (speedNotesStar[i] > cap || speedNotesStar[i] < speedNotesStar[i - 1])
            speedNotesStar[i] = cap;
    }
    m_speedRatio = (CurrentRunSpeed / baseRunSpeed) * (0.5f / GlimmersetGamePlay::SECOND_PER_TILE);

    const int n = m_gameController != nullptr ? static_cast<int>(m_gameController->ListTilesData.size()) : 0;
    const int third = n / 3;
    auto clampInt = [](int64_t v) { return static_cast<int>(std::min<int64_t>(v, INT_MAX)); };
    // Tile counts that earn each star. For 100 tiles they are 34, 66, 100, 132, 200, 300 and
    // 10,000,000. The products are taken in 64 bits because 100000 * n exceeds an int from 21,475
    // tiles on.
    starRecords = {static_cast<int>(std::ceil(static_cast<float>(n) / 3.0f)),
                   2 * third,
                   n,
                   4 * third,
                   clampInt(2 * static_cast<int64_t>(n)),
                   clampInt(3 * static_cast<int64_t>(n)),
                   clampInt(100000 * static_cast<int64_t>(n))};
}

// An index outside the table reads as INT_MAX, a threshold that is effectively never reached, so
// callers can ask for the next star without a bounds check.
int SpeedGameController::StarRecord(int index) const {
    if (index < 0 || index >= static_cast<int>(starRecords.size()))
        return INT_MAX;
    return starRecords[static_cast<size_t>(index)];
}

void SpeedGameController::TryIncreaseSpeed(const EventParam& /*sender*/) {
    if (CurrentRunSpeed >= maxRunSpeed || m_gameController == nullptr)
        return;
    GameManager* gm = GameManager::Instance();
    const int s = m_gameController->CurrentNumStar;
    const int c = GlimmersetGamePlay::NumTileConsumed;
    // The count must lie between this star's threshold and the next. With 100 tiles and one star,
    // counts 66 to 99 grant the second. One event grants at most one star.
    if (s < 7 && StarRecord(s) <= c && c < StarRecord(s + 1)) {
        if (gm != nullptr) {
            // When a GameManager exists its star count leads and the controller copies it.
            gm->Song_CurrentStar += 1;
            m_gameController->CurrentNumStar = gm->Song_CurrentStar;
        } else {
            m_gameController->CurrentNumStar += 1;
        }
        if (UIMainGameController* hud = m_gameController->UIController())
            hud->ProcessShowStar(false);
        const int stars = m_gameController->CurrentNumStar;
        if (stars > 0) {
            const size_t k = static_cast<size_t>(std::min(stars, 6));
            m_targetPitch = speedTableNotes[k];
            m_targetSpeed = speedNotesStar[k];
            StartRoutine(WaitCompletedSong());
        }
        return;
    }
    const int n = GlimmersetGamePlay::CountListTileData;
    // From six stars on, each pass speeds up once, at the count just before a multiple of n. With
    // 100 tiles that includes 699; speed 20 becomes 22 and pitch 1.5 becomes 1.65.
    if (m_gameController->CurrentNumStar >= 6 && n > 0 && c % n == n - 1) {
        m_targetSpeed = CurrentRunSpeed * ENDLESS_SPEED_FACTOR;
        m_targetPitch = m_currentPitch * (1.0f + speedTableNotes[7]);
        StartRoutine(WaitCompletedSong());
    }
}

engine::Routine SpeedGameController::WaitCompletedSong() {
    while (!isCompletedSong)
        co_await engine::NextFrame();
    // Cleared so that the next speed-up waits for another pass to end. The target is read only
    // now, so a later star's target replaces an earlier one.
    isCompletedSong = false;
    IncreaseGameSpeed(CurrentRunSpeed, m_targetSpeed, RAMP_SECONDS);
}

void SpeedGameController::LastNoteCompleted() {
    StartRoutine(IELastNoteCompleted());
}

engine::Routine SpeedGameController::IELastNoteCompleted() {
    co_await engine::WaitForSeconds(COMPLETED_SONG_DELAY);
    // Releases the waiting speed-up in every mode; the steps after the battle check apply to
    // online battles only.
    isCompletedSong = true;
    if (!services::Battle().IsBattleOnline())
        co_return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->SetPauseSong(true);
    if (UIMainGameController* hud = m_gameController != nullptr ? m_gameController->UIController() : nullptr)
        hud->DisplayCompletedSong(m_speedRatio);
    // Set before IncreaseGameSpeed, which reads m_targetPitch to work out the pitch step.
    m_targetPitch = m_currentPitch * PASS_SPEED_FACTOR;
    IncreaseGameSpeed(CurrentRunSpeed, CurrentRunSpeed * PASS_SPEED_FACTOR, RAMP_SECONDS);
}

void SpeedGameController::IncreaseGameSpeed(float startSpeed, float targetS, float duration) {
    const float t = std::min(targetS, maxRunSpeed);
    // This only ever speeds up: a target at or below the start ends any speed ramp and leaves the
    // pitch alone.
    if (startSpeed >= t) {
        isIncreasingSpeed = false;
        return;
    }
    m_targetSpeed = t;
    isIncreasePitch = true;
    isIncreasingSpeed = true;
    // Going from 10 to 12 over 2 seconds gives a step of 1 per second. The ratio below uses the
    // speed at the start of the ramp, not its target.
    speedStep = (t - CurrentRunSpeed) / duration;
    pitchSpeedStep = (m_targetPitch - m_currentPitch) / duration;
    m_speedRatio = (CurrentRunSpeed / baseRunSpeed) * (0.5f / GlimmersetGamePlay::SECOND_PER_TILE);
}

void SpeedGameController::Update() {
    if (m_gameController == nullptr || m_gameController->CurrentGameStage != GameStage::Playing)
        return;
    const float dt = engine::Time::deltaTime();
    if (isIncreasingSpeed) {
        CurrentRunSpeed += speedStep * dt;
        // The small tolerance absorbs float rounding, and the assignment removes any overshoot
        // from a long frame.
        if (static_cast<double>(CurrentRunSpeed) + 0.00001 >= static_cast<double>(m_targetSpeed)) {
            CurrentRunSpeed = m_targetSpeed;
            isIncreasingSpeed = false;
        }
    }
    if (isIncreasePitch) {
        if (m_currentPitch + 0.00001f >= m_targetPitch) {
            m_currentPitch = m_targetPitch;
            isIncreasePitch = false;
        } else {
            // Limited to the target, so the sound already has the final pitch when the next frame
            // clears the flag.
            m_currentPitch = std::min(m_currentPitch + pitchSpeedStep * dt, m_targetPitch);
            if (SoundManager* sound = SoundManager::Instance())
                sound->ChangeSpeed(m_currentPitch);
        }
    }
}

// Each star is worth one sixth of the bar, filled linearly between its thresholds. With 100 tiles,
// one star and 50 consumed, the result is 1/6 + (16/32)/6 = 0.25.
float SpeedGameController::GetCurrentPercentSong() const {
    const int s = m_gameController != nullptr ? m_gameController->CurrentNumStar : 0;
    const float c = static_cast<float>(GlimmersetGamePlay::NumTileConsumed);
    if (s > 5)
        return 1.0f;
    if (s == 0)
        return starRecords[0] > 0 ? c / static_cast<float>(starRecords[0]) / 6.0f : 0.0f;
    const float lo = static_cast<float>(StarRecord(s - 1));
    const float hi = static_cast<float>(StarRecord(s));
    const float span = hi - lo;
    // Equal thresholds would divide by zero, so the bar then stays at the star's starting point.
    return static_cast<float>(s) / 6.0f + (span != 0.0f ? (c - lo) / span / 6.0f : 0.0f);
}

void SpeedGameController::SkipStar() {
    if (m_gameController == nullptr)
        return;
    // The full tile count equals the third star's threshold, which matches the three stars set
    // next.
    GlimmersetGamePlay::NumTileConsumed = static_cast<int>(m_gameController->ListTilesData.size());
    m_gameController->CurrentNumStar = 3;
    if (UIMainGameController* hud = m_gameController->UIController())
        hud->ProcessShowStar(true);
    if (GameManager* gm = GameManager::Instance())
        gm->Song_CurrentStar += 3;
    // Speed and pitch jump at once here, without waiting for the pass to end or ramping.
    CurrentRunSpeed = speedNotesStar[3];
    m_currentPitch = speedTableNotes[3];
    if (SoundManager* sound = SoundManager::Instance())
        sound->ChangeSpeed(m_currentPitch);
}

// Calls must alternate: true stores the speed and stops the run, false restores it. A second true
// in a row would store 0.
void SpeedGameController::ChangeSpeedBigNote(bool isNoteBig) {
    if (isNoteBig) {
        oldRunSpeed = CurrentRunSpeed;
        CurrentRunSpeed = 0.0f;
    } else {
        CurrentRunSpeed = oldRunSpeed;
    }
}

/*
 * Holds the game's time state in one static TimeState and moves it on with each BeginFrame.
 * BeginFrame reads the injected clock, derives the capped, scaled and smoothed deltas and adds
 * them to the running totals. The frame getters return those stored values, so they hold still
 * between two BeginFrame calls, while realtimeSinceStartup and the wall-clock getters read their
 * clock at the call.
 */
#include "platform/runtime/Time.h"

#include <algorithm>
#include <ctime>

namespace engine {
namespace {

// A 2 s stall moves the frame times on by only 1/3 s, while real time counts all of it.
constexpr float MAX_DELTA = 1.0f / 3.0f;
constexpr float SMOOTHING = 0.2f;

struct TimeState {
    std::shared_ptr<IClock> clock = std::make_shared<SteadyClock>();
    std::shared_ptr<IWallClock> wall = std::make_shared<SystemWallClock>();
    double origin = 0.0;    // clock reading at Reset
    double lastReal = 0.0;  // real time of the previous frame
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float smoothDelta = 0.0f;
    float scale = 1.0f;
    int frame = 0;
};

TimeState& S() {
    static TimeState state;
    return state;
}

}  // namespace

SteadyClock::SteadyClock() : m_origin(std::chrono::steady_clock::now()) {}

double SteadyClock::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_origin).count();
}

std::chrono::system_clock::time_point SystemWallClock::UtcNow() const {
    return std::chrono::system_clock::now();
}

std::chrono::seconds SystemWallClock::LocalOffset() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

float Time::deltaTime() {
    return S().delta;
}
float Time::unscaledDeltaTime() {
    return S().unscaledDelta;
}
float Time::smoothDeltaTime() {
    return S().smoothDelta;
}
float Time::time() {
    return static_cast<float>(S().gameTime);
}
double Time::timeAsDouble() {
    return S().gameTime;
}
float Time::unscaledTime() {
    return static_cast<float>(S().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return S().unscaledTime;
}
double Time::realtimeSinceStartup() {
    return S().clock->Seconds() - S().origin;
}
float Time::timeScale() {
    return S().scale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so game time cannot run backwards. The new scale reaches deltaTime
    // at the next BeginFrame.
    S().scale = std::max(0.0f, scale);
}
int Time::frameCount() {
    return S().frame;
}
float Time::maximumDeltaTime() {
    return MAX_DELTA;
}

std::chrono::system_clock::time_point Time::UtcNow() {
    return S().wall->UtcNow();
}
std::chrono::system_clock::time_point Time::LocalNow() {
    return S().wall->UtcNow() + S().wall->LocalOffset();
}
std::chrono::seconds Time::LocalOffset() {
    return S().wall->LocalOffset();
}

void Time::SetClock(std::shared_ptr<IClock> clock) {
    TimeState& s = S();
    // With 10 s elapsed and a new clock reading 3, origin becomes -7, so real time still reads 10.
    // lastFrame carries the previous frame's position over in the same way.
    double elapsed = s.clock->Seconds() - s.origin;
    double lastFrame = s.lastReal - s.origin;
    s.clock = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    // Keep realtimeSinceStartup and the next frame's delta continuous across the swap.
    s.origin = s.clock->Seconds() - elapsed;
    s.lastReal = s.origin + lastFrame;
}

void Time::SetWallClock(std::shared_ptr<IWallClock> clock) {
    S().wall = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
}

IClock& Time::Clock() {
    return *S().clock;
}

void Time::BeginFrame() {
    TimeState& s = S();
    double now = s.clock->Seconds();
    // A clock that steps back gives 0, not a negative delta.
    float raw = static_cast<float>(std::max(0.0, now - s.lastReal));
    s.lastReal = now;
    s.unscaledDelta = std::min(raw, MAX_DELTA);
    s.delta = s.unscaledDelta * s.scale;
    // The first frame seeds the average. Later frames close a fifth of the gap: 0.010 followed by
    // a delta of 0.020 gives 0.012.
    s.smoothDelta = s.frame == 0 ? s.delta : s.smoothDelta + (s.delta - s.smoothDelta) * SMOOTHING;
    s.unscaledTime += s.unscaledDelta;
    s.gameTime += s.delta;
    ++s.frame;
}

void Time::Reset() {
    TimeState& s = S();
    // Time restarts by moving the origin; the injected clocks stay in place.
    s.origin = s.clock->Seconds();
    s.lastReal = s.origin;
    s.gameTime = 0.0;
    s.unscaledTime = 0.0;
    s.delta = s.unscaledDelta = s.smoothDelta = 0.0f;
    s.scale = 1.0f;
    s.frame = 0;
}

}  // namespace engine

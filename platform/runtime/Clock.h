#pragma once

#include <chrono>
#include <memory>

namespace engine {

/// A monotonic clock in seconds. The frame loop reads it once per frame.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Seconds() const = 0;
};

/// The wall clock: the current moment (UTC) and the local zone's offset from UTC.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual std::chrono::system_clock::time_point UtcNow() const = 0;
    virtual std::chrono::seconds LocalOffset() const = 0;
};

/// The process's steady clock.
class SteadyClock final : public IClock {
public:
    SteadyClock();
    double Seconds() const override;

private:
    std::chrono::steady_clock::time_point m_origin;
};

/// A clock that moves only when told to; tests and fixed-step runs use it.
class ManualClock final : public IClock {
public:
    double Seconds() const override { return m_seconds; }
    void Advance(double seconds) { m_seconds += seconds; }
    void Set(double seconds) { m_seconds = seconds; }

private:
    double m_seconds = 0.0;
};

/// The system wall clock with the machine's local zone.
class SystemWallClock final : public IWallClock {
public:
    std::chrono::system_clock::time_point UtcNow() const override;
    std::chrono::seconds LocalOffset() const override;
};

/// A wall clock set by hand (tests): a fixed moment and offset, moved with Advance.
class ManualWallClock final : public IWallClock {
public:
    explicit ManualWallClock(std::chrono::system_clock::time_point now = {}, std::chrono::seconds offset = {})
        : m_now(now), m_offset(offset) {}
    std::chrono::system_clock::time_point UtcNow() const override { return m_now; }
    std::chrono::seconds LocalOffset() const override { return m_offset; }
    void Set(std::chrono::system_clock::time_point now) { m_now = now; }
    void Advance(std::chrono::seconds by) { m_now += by; }
    void SetOffset(std::chrono::seconds offset) { m_offset = offset; }

private:
    std::chrono::system_clock::time_point m_now;
    std::chrono::seconds m_offset;
};

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine::audio {

/// One playing stream of a sound on a backend. Positions are in sample frames of the sound.
/// A voice starts paused at frame 0; a looping voice wraps at its end, any other voice stops
/// there and reports IsFinished.
class Voice {
public:
    virtual ~Voice() = default;

    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;
    /// Not paused and not finished.
    virtual bool IsPlaying() const = 0;
    /// A voice that does not loop has played to its end (it stays there until a seek).
    virtual bool IsFinished() const = 0;
    /// Moves to `frame` (clamped to the sound); a finished voice becomes unfinished again.
    virtual void SeekFrame(std::int64_t frame) = 0;
    /// The frame being heard now.
    virtual double PositionFrames() const = 0;
    /// Playback rate (1 = normal); the position advances at this rate.
    virtual void SetPitch(float pitch) = 0;
    virtual void SetVolume(float volume) = 0;
};

}  // namespace engine::audio

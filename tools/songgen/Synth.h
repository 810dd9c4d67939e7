#pragma once

#include <cstdint>
#include <vector>

namespace songgen {

constexpr int SAMPLE_RATE = 44100;

/// A mono mix buffer that notes are added into, in seconds.
class Mix {
public:
    explicit Mix(double seconds);

    /// A piano-like tone: a few slightly stretched harmonics with a fast attack and
    /// exponential decay (upper harmonics fading first), released after `hold` seconds.
    void AddPiano(double start, double hold, int midi, float velocity);
    /// A plain sine blip with an exponential decay, for interface sounds.
    void AddBlip(double start, double frequency, double decay, double length, float velocity);
    /// A filtered noise burst (a hand clap), from a fixed seed.
    void AddNoiseBurst(double start, double length, float velocity, std::uint32_t seed);

    /// Scales to a peak of `peak` and rounds off the rare overshoot softly.
    std::vector<float> Finish(float peak) const;
    double Seconds() const { return static_cast<double>(m_samples.size()) / SAMPLE_RATE; }

private:
    std::vector<float> m_samples;
};

double MidiToFrequency(int midi);

}  // namespace songgen

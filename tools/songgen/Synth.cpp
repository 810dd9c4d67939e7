/*
 * Adds synthesised tones into one mono float buffer and then levels it. Each Add method turns its
 * start time into a sample index, computes its tone sample by sample and sums it onto what is
 * there, so sounds overlap freely and may be added in any order. The buffer is not limited while
 * mixing; Finish scales a copy at the end and leaves the mix itself unchanged.
 */
#include "tools/songgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace songgen {

namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

// Equal temperament around MIDI 69 at 440 Hz: 60 gives about 261.6 Hz.
double MidiToFrequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The length is fixed here and rounded up to a whole sample.
Mix::Mix(double seconds) : m_samples(static_cast<std::size_t>(std::ceil(seconds * SAMPLE_RATE)), 0.0f) {}

void Mix::AddPiano(double start, double hold, int midi, float velocity) {
    static const double AMPLITUDE[] = {1.0, 0.5, 0.28, 0.16, 0.09, 0.05};
    constexpr int HARMONICS = 6;
    constexpr double INHARMONICITY = 0.0003;
    constexpr double ATTACK = 0.004;
    constexpr double RELEASE = 0.09;
    const double f0 = MidiToFrequency(midi);
    const double baseDecay = 0.8 + f0 / 450.0;  // high notes die away sooner
    // Very short notes still sound for at least 0.12 s.
    hold = std::max(hold, 0.12);
    // After six release constants the tone has faded to about 0.25%, so stopping there makes no
    // audible click.
    const double end = hold + 6.0 * RELEASE;
    const std::size_t first = static_cast<std::size_t>(std::llround(start * SAMPLE_RATE));
    const std::size_t count = static_cast<std::size_t>(end * SAMPLE_RATE);
    double freq[HARMONICS];
    double amp[HARMONICS];
    double decay[HARMONICS];
    int used = 0;
    for (int k = 0; k < HARMONICS; ++k) {
        int n = k + 1;
        freq[k] = n * f0 * std::sqrt(1.0 + INHARMONICITY * n * n);
        // Harmonics near half the sample rate would alias. Frequencies rise with k, so the loop
        // can stop: MIDI 108 at 4186 Hz keeps four of the six.
        if (freq[k] > 0.45 * SAMPLE_RATE)
            break;
        amp[k] = AMPLITUDE[k];
        decay[k] = baseDecay * (1.0 + 0.7 * k);
        used = k + 1;
    }
    // A tone that runs past the end of the buffer is cut, not wrapped or grown.
    for (std::size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double env = t < ATTACK ? t / ATTACK : 1.0;
        if (t > hold)
            env *= std::exp(-(t - hold) / RELEASE);
        double s = 0.0;
        for (int k = 0; k < used; ++k)
            s += amp[k] * std::exp(-decay[k] * t) * std::sin(2.0 * PI * freq[k] * t);
        m_samples[first + i] += static_cast<float>(velocity * env * s * 0.3);
    }
}

void Mix::AddBlip(double start, double frequency, double decay, double length, float velocity) {
    const std::size_t first = static_cast<std::size_t>(std::llround(start * SAMPLE_RATE));
    const std::size_t count = static_cast<std::size_t>(length * SAMPLE_RATE);
    for (std::size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double env = std::min(1.0, t / 0.002) * std::exp(-t / decay);
        double s = std::sin(2.0 * PI * frequency * t) + 0.25 * std::sin(4.0 * PI * frequency * t);
        m_samples[first + i] += static_cast<float>(velocity * env * s * 0.5);
    }
}

void Mix::AddNoiseBurst(double start, double length, float velocity, std::uint32_t seed) {
    const std::size_t first = static_cast<std::size_t>(std::llround(start * SAMPLE_RATE));
    const std::size_t count = static_cast<std::size_t>(length * SAMPLE_RATE);
    std::uint32_t state = seed;
    double low = 0.0;
    double band = 0.0;
    for (std::size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;  // a fixed LCG keeps the output reproducible
        double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        // A state-variable band-pass around 1.2 kHz.
        constexpr double F = 2.0 * 0.0855;  // 2 sin(pi fc / fs)
        constexpr double Q = 0.6;
        low += F * band;
        double high = white - low - Q * band;
        band += F * high;
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // The decay constant is a quarter of the length, so about 2% is left at the end.
        double env = std::min(1.0, t / 0.001) * std::exp(-t / (length / 4.0));
        m_samples[first + i] += static_cast<float>(velocity * env * band * 0.9);
    }
}

std::vector<float> Mix::Finish(float peak) const {
    float maxAbs = 0.0f;
    for (float s : m_samples)
        maxAbs = std::max(maxAbs, std::fabs(s));
    std::vector<float> out(m_samples.size());
    // A silent mix keeps gain 1 to avoid dividing by zero.
    float gain = maxAbs > 0.0f ? peak / maxAbs : 1.0f;
    // The curve maps 1 to 1 but lifts smaller values: a sample scaled to 0.8 comes out at about
    // 0.88.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::tanh(m_samples[i] * gain * 1.1f) / std::tanh(1.1f);
    return out;
}

}  // namespace songgen

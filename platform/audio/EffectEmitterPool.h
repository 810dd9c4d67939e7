#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/EffectBank.h"

namespace engine::audio {

/// A pool of instances of one effect, so the same sound can overlap itself: Play takes the
/// first idle instance, or grows the pool when that is allowed.
class EffectEmitterPool {
public:
    /// Makes `preload` instances of `eventPath` up front (none when the path does not play).
    EffectEmitterPool(EffectBank& bank, std::string eventPath, int preload, bool allowMore);

    /// Starts the first idle instance and returns its index; when all are busy, a new one
    /// (its index is the old count) if allowed; else -1. Also -1 when the effect does not play.
    int Play();
    /// With `stopAll` stops every instance and returns true; else stops instance `id` and
    /// returns whether it exists.
    bool Stop(int id, bool stopAll);
    int Count() const { return static_cast<int>(m_instances.size()); }
    const std::string& EventPath() const { return m_eventPath; }

private:
    EffectBank& m_bank;
    std::string m_eventPath;
    bool m_allowMore;
    std::vector<std::unique_ptr<EffectInstance>> m_instances;
};

}  // namespace engine::audio

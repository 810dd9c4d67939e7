/*
 * Reuses idle instances by index; none is removed while the pool lives, so an index it has
 * returned stays valid.
 */
#include "platform/audio/EffectEmitterPool.h"

namespace engine::audio {

EffectEmitterPool::EffectEmitterPool(EffectBank& bank, std::string eventPath, int preload, bool allowMore)
    : m_bank(bank), m_eventPath(std::move(eventPath)), m_allowMore(allowMore) {
    for (int i = 0; i < preload; ++i) {
        auto instance = m_bank.CreateInstance(m_eventPath);
        if (!instance)
            break;
        m_instances.push_back(std::move(instance));
    }
}

int EffectEmitterPool::Play() {
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (!m_instances[i]->IsPlaying()) {
            m_instances[i]->Start();
            // An index names a slot, not one play: once instance 0 has finished, the next Play
            // returns 0 again, and Stop(0, false) then acts on the newer sound.
            return static_cast<int>(i);
        }
    }
    if (!m_allowMore)
        return -1;
    auto instance = m_bank.CreateInstance(m_eventPath);
    if (!instance)
        return -1;
    instance->Start();
    m_instances.push_back(std::move(instance));
    // With three instances, all busy, the new one is stored fourth and 3 is returned.
    return static_cast<int>(m_instances.size()) - 1;
}

bool EffectEmitterPool::Stop(int id, bool stopAll) {
    if (stopAll) {
        for (auto& instance : m_instances)
            instance->Stop();
        return true;
    }
    if (id < 0 || id >= Count())
        return false;
    m_instances[static_cast<std::size_t>(id)]->Stop();
    return true;
}

}  // namespace engine::audio

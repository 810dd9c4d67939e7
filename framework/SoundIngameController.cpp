/*
 * Builds one emitter pool per event path when the component awakes, then serves play and stop
 * requests by looking the path up. Requests made before that, or for a path that is not listed,
 * find no pool and return a neutral result.
 */
#include "framework/SoundIngameController.h"

SoundIngameController::SoundIngameController(std::vector<SoundIngameData> listSound,
                                             std::shared_ptr<engine::audio::EffectBank> bank)
    : m_listSound(std::move(listSound)), m_bank(std::move(bank)) {}

void SoundIngameController::Awake() {
    // A bank passed to the constructor is used as it is; the default table is loaded only into a
    // bank made here.
    if (!m_bank) {
        m_bank = std::make_shared<engine::audio::EffectBank>();
        m_bank->LoadDefaultTable();
    }
    // The pools take a reference to the bank, so it has to exist by now.
    PreloadSoundInstance();
}

void SoundIngameController::PreloadSoundInstance() {
    for (const SoundIngameData& entry : m_listSound) {
        if (entry.Event.empty())
            continue;
        // When a path is listed twice, the later entry replaces the earlier pool.
        m_dictEventEmitter[entry.Event] = std::make_unique<engine::audio::EffectEmitterPool>(
            *m_bank, entry.Event, entry.NumberPreload, entry.AllowInstantiateMore);
        m_dicAllowInstantiateMore[entry.Event] = entry.AllowInstantiateMore;
    }
}

int SoundIngameController::PlaySound(std::string_view eventPath) {
    auto it = m_dictEventEmitter.find(eventPath);
    return it == m_dictEventEmitter.end() ? -1 : it->second->Play();
}

bool SoundIngameController::StopSound(std::string_view eventPath, int id, bool stopAll) {
    auto it = m_dictEventEmitter.find(eventPath);
    return it != m_dictEventEmitter.end() && it->second->Stop(id, stopAll);
}

int SoundIngameController::PoolSize(std::string_view eventPath) const {
    auto it = m_dictEventEmitter.find(eventPath);
    return it == m_dictEventEmitter.end() ? 0 : it->second->Count();
}

bool SoundIngameController::AllowsMore(std::string_view eventPath) const {
    auto it = m_dicAllowInstantiateMore.find(eventPath);
    return it != m_dicAllowInstantiateMore.end() && it->second;
}

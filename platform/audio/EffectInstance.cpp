/*
 * Restarts or stops a voice by pairing a seek to frame 0 with a pause change.
 */
#include "platform/audio/EffectInstance.h"

namespace engine::audio {

void EffectInstance::Start() {
    m_voice->SeekFrame(0);
    m_voice->SetPaused(false);
}

void EffectInstance::Stop() {
    m_voice->SetPaused(true);
    m_voice->SeekFrame(0);
}

}  // namespace engine::audio

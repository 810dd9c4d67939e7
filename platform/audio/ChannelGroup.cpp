/*
 * Keeps raw pointers to the member channels and has them reapply their volume when the group's
 * changes.
 */
#include "platform/audio/ChannelGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SongChannel.h"
#include "platform/runtime/Log.h"

namespace engine::audio {

ChannelGroup::~ChannelGroup() {
    // Members outliving the group fall back to their own volume.
    auto members = m_channels;
    // Walks a copy, so a Detach made from SetGroup can shrink m_channels without invalidating the
    // loop.
    for (SongChannel* channel : members)
        channel->SetGroup(nullptr);
}

void ChannelGroup::SetVolume(float volume) {
    if (!std::isfinite(volume) || volume < 0.0f) {
        Log::Warning("[Audio]", Concat("Group volume refused: ", volume));
        return;
    }
    // Stored before the loop, so a member reading Volume() in ApplyVolume gets the new value.
    m_volume = volume;
    for (SongChannel* channel : m_channels)
        channel->ApplyVolume();
}

void ChannelGroup::Attach(SongChannel* channel) {
    m_channels.push_back(channel);
}

void ChannelGroup::Detach(SongChannel* channel) {
    m_channels.erase(std::remove(m_channels.begin(), m_channels.end(), channel), m_channels.end());
}

}  // namespace engine::audio

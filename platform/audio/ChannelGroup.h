#pragma once

#include <string>
#include <vector>

namespace engine::audio {

class SongChannel;

/// A named group of song channels whose volume scales every member's own volume.
/// Channels join with SongChannel::SetGroup and leave when they go.
class ChannelGroup {
public:
    explicit ChannelGroup(std::string name) : m_name(std::move(name)) {}
    ~ChannelGroup();
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;

    const std::string& Name() const { return m_name; }
    float Volume() const { return m_volume; }
    /// Negative or non-finite values are refused (kept as they were).
    void SetVolume(float volume);

private:
    friend class SongChannel;
    void Attach(SongChannel* channel);
    void Detach(SongChannel* channel);

    std::string m_name;
    float m_volume = 1.0f;
    std::vector<SongChannel*> m_channels;
};

}  // namespace engine::audio

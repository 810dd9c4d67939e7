/*
 * Plays sounds through OpenAL by streaming decoded pieces into a small queue per voice. Open sets
 * up the device and context, CreateVoice builds a voice that enters itself in the backend's list,
 * and Update pumps each listed voice to refill its queue. A voice shares ownership of the backend,
 * so the context outlives its sources, while the backend holds plain pointers that voices remove
 * on destruction. Buffers circulate between m_free and m_queued.
 */
#include "platform/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <deque>

#include "platform/audio/OggDecoder.h"
#include "platform/runtime/Log.h"

namespace engine::audio {

namespace {

// Together they hold 4 x 16384 = 65536 frames, about 1.49 s at 44.1 kHz and normal pitch.
constexpr int BUFFER_COUNT = 4;
constexpr long BUFFER_FRAMES = 16384;  // ~0.37 s at 44.1 kHz; four of them bridge a slow frame

}  // namespace

/// A streaming OpenAL source. The queue of buffers mirrors OpenAL's own queue, each entry
/// remembering the first frame it holds, so the heard position is the front entry's frame
/// plus the source's offset into the queue.
class OpenALVoice final : public Voice {
public:
    OpenALVoice(std::shared_ptr<OpenALAudioBackend> backend, std::shared_ptr<const SoundData> sound,
                bool loop)
        : m_backend(std::move(backend)), m_sound(std::move(sound)), m_loop(loop) {}

    // Creates the source and buffers, opens the decoder and fills the queue without starting
    // playback. On failure the destructor cleans up: m_source is 0 if nothing is left to delete,
    // and m_registered tells whether the voice is in the list.
    bool Init() {
        // Drops an error left by earlier calls, which would otherwise be blamed on alGenSources.
        alGetError();
        alGenSources(1, &m_source);
        if (alGetError() != AL_NO_ERROR) {
            m_source = 0;
            return false;
        }
        alGenBuffers(BUFFER_COUNT, m_buffers);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &m_source);
            m_source = 0;
            return false;
        }
        m_free.assign(m_buffers, m_buffers + BUFFER_COUNT);
        // Relative to the listener at distance zero, so a mono sound is neither panned nor
        // weakened by distance.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (!m_decoder.Open(m_sound->Bytes().data(), m_sound->Bytes().size()))
            return false;
        m_format = m_decoder.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        m_scratch.resize(static_cast<std::size_t>(BUFFER_FRAMES * m_decoder.Channels()));
        // Done only once nothing else can fail, so Update never meets a half-built voice.
        m_backend->m_voices.push_back(this);
        m_registered = true;
        Fill();
        return true;
    }

    ~OpenALVoice() override {
        if (m_registered) {
            auto& voices = m_backend->m_voices;
            voices.erase(std::remove(voices.begin(), voices.end(), this), voices.end());
        }
        if (m_source != 0) {
            alSourceStop(m_source);
            // Buffers attached to a source cannot be deleted, so the source is stopped and its
            // queue detached first. m_backend is released after this body, which keeps the context
            // alive for these calls.
            alSourcei(m_source, AL_BUFFER, 0);
            alDeleteSources(1, &m_source);
            alDeleteBuffers(BUFFER_COUNT, m_buffers);
        }
    }

    void SetPaused(bool paused) override {
        m_paused = paused;
        if (paused) {
            alSourcePause(m_source);
        } else {
            Pump();
            if (!m_queued.empty())
                alSourcePlay(m_source);
        }
    }
    bool IsPaused() const override { return m_paused; }
    bool IsPlaying() const override { return !m_paused && !IsFinished(); }

    // m_eof only says that the decoder has no more to give; queued audio may still be sounding.
    // The sound is over when the queue is empty, or the source has stopped with each entry
    // processed. A stop without m_eof is just an underrun.
    bool IsFinished() const override {
        if (m_loop || !m_eof)
            return false;
        if (m_queued.empty())
            return true;
        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        return State() == AL_STOPPED && processed >= static_cast<ALint>(m_queued.size());
    }

    void SeekFrame(std::int64_t frame) override {
        frame = std::clamp<std::int64_t>(frame, 0, m_sound->TotalFrames());
        // Stopping first lets the whole queue be detached in one call, after which each buffer is
        // free for Fill.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        for (const auto& q : m_queued)
            m_free.push_back(q.buffer);
        m_queued.clear();
        m_decoder.SeekFrame(frame);
        m_eof = false;
        // Gives PositionFrames an answer if Fill queues nothing, as after a seek to the very end.
        m_restFrame = frame;
        Fill();
        if (!m_paused && !m_queued.empty())
            alSourcePlay(m_source);
    }

    double PositionFrames() const override {
        if (m_queued.empty())
            return static_cast<double>(m_restFrame);
        if (State() == AL_STOPPED) {
            // Played out: either the end of the sound or an underrun until the next Update.
            const auto& last = m_queued.back();
            return static_cast<double>(last.start + last.frames);
        }
        ALint offset = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        std::int64_t rest = offset;
        // Walks the queue to the entry being heard. In a loop over 20000 frames, the queue may
        // hold 3616 frames from 16384 and then 16384 frames from 0. An offset of 5000 leaves 5000
        // - 3616 = 1384 in the second entry, so the position is 1384 and not a sum that runs past
        // the end.
        for (const auto& q : m_queued) {
            if (rest < q.frames)
                return static_cast<double>(q.start + rest);
            rest -= q.frames;
        }
        const auto& last = m_queued.back();
        return static_cast<double>(last.start + last.frames);
    }

    // Pitch also changes how long the queue lasts: at 2, its 65536 frames are gone in half the
    // time.
    void SetPitch(float pitch) override { alSourcef(m_source, AL_PITCH, pitch); }
    void SetVolume(float volume) override { alSourcef(m_source, AL_GAIN, volume); }

    /// Recycles played buffers, decodes into them and restarts a source that ran dry.
    void Pump() {
        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        // Decided before the loop below empties the queue, because the last entry's end is needed
        // for m_restFrame.
        bool playedOut = m_eof && processed >= static_cast<ALint>(m_queued.size());
        if (playedOut && !m_queued.empty()) {
            // Keep the last entry so the position stays at the end of the sound.
            const auto& last = m_queued.back();
            m_restFrame = last.start + last.frames;
        }
        while (processed-- > 0 && !m_queued.empty()) {
            ALuint buffer = m_queued.front().buffer;
            // OpenAL gives buffers back in queue order, so the front of m_queued is the one
            // returned. Both queues must shrink together or the positions would be wrong.
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            m_queued.pop_front();
            m_free.push_back(buffer);
        }
        Fill();
        // A source that ran dry stays stopped when new buffers are queued, so it has to be started
        // again.
        if (!m_paused && !m_queued.empty() && State() != AL_PLAYING)
            alSourcePlay(m_source);
    }

private:
    // `start` counts frames within the sound and falls back to 0 when a loop wraps. `frames` can
    // be below BUFFER_FRAMES for the last piece.
    struct Queued {
        ALuint buffer;
        std::int64_t start;
        std::int64_t frames;
    };

    ALint State() const {
        ALint state = AL_INITIAL;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Decodes until no buffer is free or the sound ends.
    void Fill() {
        int emptyReads = 0;
        while (!m_free.empty() && !m_eof) {
            // Taken before reading, since Read moves the decoder past the piece.
            std::int64_t start = m_decoder.TellFrame();
            long frames = m_decoder.Read(m_scratch.data(), BUFFER_FRAMES);
            // Marked as the end so that decoding is not tried again by the next Pump; what is
            // already queued still plays.
            if (frames < 0) {
                Log::Warning("[Audio]", Concat("Decode error in ", m_sound->Name()));
                m_eof = true;
                break;
            }
            if (frames == 0) {
                // The first empty read is the normal end of a loop and rewinds. A second one in a
                // row means the stream yields nothing even from the start, and stopping there
                // prevents an endless loop.
                if (m_loop && m_sound->TotalFrames() > 0 && ++emptyReads < 2) {
                    m_decoder.SeekFrame(0);
                    continue;
                }
                m_eof = true;
                break;
            }
            emptyReads = 0;
            ALuint buffer = m_free.back();
            m_free.pop_back();
            // The size is in bytes: 16384 stereo frames make 65536. OpenAL copies the data, so
            // m_scratch can be reused at once.
            alBufferData(buffer, m_format, m_scratch.data(),
                         static_cast<ALsizei>(frames * m_decoder.Channels() * 2), m_decoder.SampleRate());
            alSourceQueueBuffers(m_source, 1, &buffer);
            m_queued.push_back({buffer, start, frames});
        }
    }

    std::shared_ptr<OpenALAudioBackend> m_backend;
    std::shared_ptr<const SoundData> m_sound;
    bool m_loop = false;
    // A new voice has its queue filled but stays silent until SetPaused(false).
    bool m_paused = true;
    bool m_eof = false;
    bool m_registered = false;
    OggDecoder m_decoder;
    ALuint m_source = 0;
    // Keeps the names of all buffers for deletion, wherever they currently circulate.
    ALuint m_buffers[BUFFER_COUNT] = {};
    ALenum m_format = AL_FORMAT_MONO16;
    std::vector<ALuint> m_free;
    std::deque<Queued> m_queued;
    std::vector<std::int16_t> m_scratch;
    std::int64_t m_restFrame = 0;
};

std::shared_ptr<OpenALAudioBackend> OpenALAudioBackend::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        Log::Info("[Audio]", "No OpenAL device could be opened");
        return nullptr;
    }
    const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
    // Copied into a string because the name is still used in a message after the device is closed.
    std::string name = specifier != nullptr ? specifier : "";
    if (name == "No Output") {
        // OpenAL Soft's silent fallback runs on wall-clock time; our null output follows
        // the engine clock instead, which is what headless runs need.
        alcCloseDevice(device);
        Log::Info("[Audio]", "OpenAL offers only its silent output");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("[Audio]", Concat("Could not create an OpenAL context on ", name));
        return nullptr;
    }
    std::shared_ptr<OpenALAudioBackend> backend(new OpenALAudioBackend());
    backend->m_device = device;
    backend->m_context = context;
    backend->m_deviceName = name;
    return backend;
}

OpenALAudioBackend::~OpenALAudioBackend() {
    auto* context = static_cast<ALCcontext*>(m_context);
    // The context must not be current when it is destroyed, and the device can be closed only
    // after its contexts are gone.
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    if (context != nullptr)
        alcDestroyContext(context);
    if (m_device != nullptr)
        alcCloseDevice(static_cast<ALCdevice*>(m_device));
}

std::unique_ptr<Voice> OpenALAudioBackend::CreateVoice(std::shared_ptr<const SoundData> sound, bool loop) {
    if (!sound)
        return nullptr;
    // Needs the backend to be held by a shared_ptr already, as the one from Open is.
    auto self = std::static_pointer_cast<OpenALAudioBackend>(shared_from_this());
    auto voice = std::make_unique<OpenALVoice>(std::move(self), std::move(sound), loop);
    if (!voice->Init()) {
        Log::Warning("[Audio]", "Could not create an OpenAL source");
        return nullptr;
    }
    return voice;
}

// Has to run more often than a queue lasts, or voices fall silent until the next call.
void OpenALAudioBackend::Update() {
    // A voice may not add or remove voices while pumping, so a plain walk is safe.
    for (OpenALVoice* voice : m_voices)
        voice->Pump();
}

}  // namespace engine::audio

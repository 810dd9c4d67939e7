#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"

namespace engine::audio {

/// The process's audio output. Init() picks the backend once: the null output when the
/// environment variable VELOURIN_AUDIO is "null", else OpenAL when a device opens, else the
/// null output; it logs which. Update() is for the frame loop, once per frame.
class AudioSystem {
public:
    /// Picks the backend when none is set; returns true when a sound device is in use.
    static bool Init();
    /// Uses `backend` from now on (tests, tools); null drops the current one.
    static void SetBackend(std::shared_ptr<AudioBackend> backend);
    /// Drops the backend; voices still alive keep it until they go.
    static void Shutdown();
    /// Feeds streaming voices; does nothing before Init().
    static void Update();
    /// The backend in use, initialising on first use.
    static std::shared_ptr<AudioBackend> Backend();
};

}  // namespace engine::audio

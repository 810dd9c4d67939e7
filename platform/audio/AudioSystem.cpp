/*
 * Holds one backend for the whole process in a static shared pointer that the methods here read or
 * replace. Init fills it when it is empty, Backend fills it on demand, and Update passes the frame
 * tick on only while one is set.
 */
#include "platform/audio/AudioSystem.h"

#include <cstdlib>
#include <string_view>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/runtime/Log.h"

namespace engine::audio {

namespace {

std::shared_ptr<AudioBackend>& Current() {
    static std::shared_ptr<AudioBackend> backend;
    return backend;
}

}  // namespace

bool AudioSystem::Init() {
    auto& current = Current();
    if (current)
        return current->Name() != "null";
    const char* choice = std::getenv("VELOURIN_AUDIO");
    if (choice != nullptr && std::string_view(choice) == "null") {
        current = std::make_shared<NullAudioBackend>();
        Log::Info("[Audio]", "Audio output: null (VELOURIN_AUDIO=null)");
        return false;
    }
    if (auto openal = OpenALAudioBackend::Open()) {
        // Logged before the move, which leaves openal empty.
        Log::Info("[Audio]", Concat("Audio output: openal (", openal->DeviceName(), ")"));
        current = std::move(openal);
        return true;
    }
    current = std::make_shared<NullAudioBackend>();
    Log::Info("[Audio]", "Audio output: null (no sound device)");
    return false;
}

void AudioSystem::SetBackend(std::shared_ptr<AudioBackend> backend) {
    Current() = std::move(backend);
}

void AudioSystem::Shutdown() {
    Current().reset();
}

void AudioSystem::Update() {
    if (auto& current = Current())
        current->Update();
}

// Init ends with a backend set on each path, so after Shutdown or SetBackend(nullptr) the next
// call here picks one afresh.
std::shared_ptr<AudioBackend> AudioSystem::Backend() {
    if (!Current())
        Init();
    return Current();
}

}  // namespace engine::audio

#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/EffectBank.h"
#include "platform/audio/EffectEmitterPool.h"
#include "platform/runtime/Component.h"

/// One effect a scene keeps ready: its event path, how many emitters to make up front and
/// whether the pool may grow when all of them are busy.
struct SoundIngameData {
    std::string Event;
    int NumberPreload = 0;
    bool AllowInstantiateMore = true;
};

/// A scene's pools of effect emitters, one pool per event path, so an effect can overlap
/// itself. The pools are made when the component is created, from the scene's list.
class SoundIngameController : public engine::Component {
public:
    static constexpr std::string_view SFX_NAME = "Sfx";

    /// `listSound` is the scene's list; `bank` plays the effects (a bank of its own reading
    /// the default effect table when null).
    explicit SoundIngameController(std::vector<SoundIngameData> listSound = {},
                                   std::shared_ptr<engine::audio::EffectBank> bank = nullptr);

    /// Plays the first idle emitter of the path's pool and returns its index; grows the pool
    /// when all are busy and that is allowed. -1 when the path has no pool or nothing plays.
    int PlaySound(std::string_view eventPath);
    /// With `stopAll` stops every emitter of the pool; else the one at `id`. False when the
    /// path has no pool or `id` is out of range.
    bool StopSound(std::string_view eventPath, int id, bool stopAll);

    /// Emitters in the path's pool (0 when it has none).
    int PoolSize(std::string_view eventPath) const;
    bool AllowsMore(std::string_view eventPath) const;

protected:
    void Awake() override;
    /// Makes the pools of every entry with a path.
    virtual void PreloadSoundInstance();

private:
    std::vector<SoundIngameData> m_listSound;
    std::shared_ptr<engine::audio::EffectBank> m_bank;
    std::map<std::string, bool, std::less<>> m_dicAllowInstantiateMore;
    std::map<std::string, std::unique_ptr<engine::audio::EffectEmitterPool>, std::less<>> m_dictEventEmitter;
};

#pragma once

#include "platform/runtime/Component.h"
#include "profile/ProfileStore.h"

/// The profile's file in the save-file store: the document is the one value under the shared
/// save key in "user_data", with the game's save settings.
class ProfileSaveFile : public IProfileFile {
public:
    ReadResult Load() override;
    bool Save(std::string_view text) override;
    std::optional<std::string> MoveAside(std::string_view name, std::string& error) override;
};

/// The store's host on a component: engine game time, the scene manager's active scene, and
/// the write timer as a routine of the component (it stops with the component).
class ProfileSaveHost : public ProfileStore::Host {
public:
    explicit ProfileSaveHost(engine::Component& owner) : m_owner(owner) {}
    /// The store whose OnWriteTimer the timer calls; set before the first request.
    void SetStore(ProfileStore* store) { m_store = store; }

    float Now() const override;
    bool IsPlaySceneActive() const override;
    bool StartWriteTimer(float delay) override;
    void StopWriteTimer() override;

private:
    /// Waits `delay` of game time, clears the timer handle and lets the store write.
    engine::Routine WriteAfter(float delay);

    engine::Component& m_owner;
    ProfileStore* m_store = nullptr;
    engine::RoutineHandle m_timer;
};

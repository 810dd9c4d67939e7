#pragma once

#include <functional>

#include "platform/runtime/Component.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace PhotonPvP {

/// A spinner: while enabled, loadingCircle turns by -100 degrees per second of unscaled time.
class UILoaderAnime : public engine::Component {
public:
    static constexpr float DEGREES_PER_SECOND = -100.0f;

    engine::Transform* loadingCircle = nullptr;
    bool isAnimating = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Spin();
};

/// A countdown with a spinner: counts `timer` down by the scaled frame time, shows the whole
/// seconds left ("12s", halves to the even neighbour) and keeps them in
/// BattleManager::CooldownTime; at minTime it stops and runs its action once.
class UILoaderAnimeTime : public UILoaderAnime {
public:
    engine::Text* txtTimer = nullptr;

    /// Stores the countdown (negative values become 0) and activates the object.
    void SetUp(float timer, std::function<void()> onTimeLeft, float minTime);
    /// Stops and runs the action now.
    void ForceFinishCooldown();
    /// Stops without running the action.
    void Stop();

    float Timer() const { return m_timer; }
    float MinTime() const { return m_minTime; }

protected:
    void Update() override;

private:
    void ShowTimer();
    void Fire();

    float m_timer = 0.0f;
    float m_minTime = 0.0f;
    std::function<void()> m_onTimeLeft;
};

}  // namespace PhotonPvP

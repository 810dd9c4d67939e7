/*
 * Drives a spinner and a countdown built on it. isAnimating gates both: enabling the object sets
 * it, disabling clears it, and the countdown also clears it when it fires or is stopped. SetUp
 * starts a countdown, Update runs it down, and Fire ends it.
 */
#include "battle/UILoaderAnime.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "battle/BattleManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Graphic.h"

namespace PhotonPvP {

void UILoaderAnime::OnEnable() {
    isAnimating = true;
}

void UILoaderAnime::OnDisable() {
    isAnimating = false;
}

void UILoaderAnime::Update() {
    Spin();
}

void UILoaderAnime::Spin() {
    if (isAnimating && loadingCircle != nullptr) {
        loadingCircle->localRotationZ += DEGREES_PER_SECOND * engine::Time::unscaledDeltaTime();
    }
}

// A second call replaces the running countdown, and the earlier action is dropped without being
// run.
void UILoaderAnimeTime::SetUp(float timer, std::function<void()> onTimeLeft, float minTime) {
    m_timer = std::max(0.0f, timer);
    m_minTime = std::max(0.0f, minTime);
    m_onTimeLeft = std::move(onTimeLeft);
    isAnimating = true;
    ShowTimer();
    gameObject()->SetActive(true);
    isAnimating = true;
}

void UILoaderAnimeTime::Update() {
    if (!isAnimating) {
        return;
    }
    Spin();
    // Scaled time here, unscaled in Spin: at time scale 0 the circle turns while the countdown
    // stands still.
    m_timer -= engine::Time::deltaTime();
    ShowTimer();
    if (m_timer <= m_minTime) {
        Fire();
    }
}

void UILoaderAnimeTime::ShowTimer() {
    // 2.5 shows as "2s" and 3.5 as "4s".
    const int seconds = static_cast<int>(std::nearbyint(m_timer));  // default rounding: halves to even
    BattleManager::CooldownTime = seconds;
    if (txtTimer != nullptr) {
        txtTimer->text = std::to_string(seconds) + "s";
    }
}

void UILoaderAnimeTime::Fire() {
    isAnimating = false;
    // The member is emptied before the call, so the action runs once and may itself call SetUp
    // without its new action being erased afterwards.
    std::function<void()> action = std::move(m_onTimeLeft);
    m_onTimeLeft = nullptr;
    if (action) {
        action();
    }
}

void UILoaderAnimeTime::ForceFinishCooldown() {
    Fire();
}

void UILoaderAnimeTime::Stop() {
    isAnimating = false;
    m_onTimeLeft = nullptr;
}

}  // namespace PhotonPvP

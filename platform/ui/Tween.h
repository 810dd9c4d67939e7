#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Math.h"

namespace engine {

class Transform;
class RectTransform;
class CanvasGroup;
class Image;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutBounce
};

/// The eased fraction for a linear fraction t in [0, 1].
float EaseValue(Ease ease, float t);

/// One running tween. Settings chain: tween->SetEase(...)->OnComplete(...).
class Tween : public std::enable_shared_from_this<Tween> {
public:
    std::shared_ptr<Tween> SetEase(Ease ease);
    /// With `unscaled` the tween runs on unscaled time (it keeps going at time scale 0).
    std::shared_ptr<Tween> SetUpdate(bool unscaled);
    std::shared_ptr<Tween> SetDelay(float seconds);
    std::shared_ptr<Tween> OnComplete(std::function<void()> callback);
    /// Groups the tween under a target for Tweens::Kill.
    std::shared_ptr<Tween> SetTarget(const void* target);

    bool IsActive() const { return m_active; }
    /// Stops it; with `complete` it jumps to the end value and runs the completion callback.
    void Kill(bool complete = false);

private:
    friend class Tweens;
    void Step(float dt);
    void Finish(bool runCallback);

    std::function<void(float)> m_apply;  // takes the eased fraction
    LifetimeToken m_owner;
    bool m_hasOwner = false;
    const void* m_target = nullptr;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
    float m_delay = 0.0f;
    Ease m_ease = Ease::OutQuad;
    bool m_unscaled = false;
    bool m_active = true;
    std::function<void()> m_onComplete;
};

/// The tween manager: advances every tween once per frame (a UI frame pump).
class Tweens {
public:
    /// A tween of a fraction 0 → 1 over `duration`, applied through `apply(easedFraction)`.
    /// It stops silently once `owner` (when given) has died.
    static std::shared_ptr<Tween> Run(float duration, std::function<void(float)> apply,
                                      LifetimeToken owner = {});
    /// Kills every tween of a target; returns how many.
    static int Kill(const void* target, bool complete = false);
    static void Update();
    static size_t ActiveCount();
    static void ResetForTesting();
};

// Shortcuts for the common properties; each tween's target is the object it changes.
std::shared_ptr<Tween> DOScale(Transform& transform, Vector3 to, float duration, LifetimeToken owner);
std::shared_ptr<Tween> DOLocalMove(Transform& transform, Vector3 to, float duration, LifetimeToken owner);
std::shared_ptr<Tween> DOAnchorPos(RectTransform& rect, Vector2 to, float duration);
std::shared_ptr<Tween> DOFade(CanvasGroup& group, float to, float duration);
std::shared_ptr<Tween> DOFillAmount(Image& image, float to, float duration);

}  // namespace engine

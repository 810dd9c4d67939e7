/*
 * Runs timed animations from one global list. The DO functions capture the starting value and a
 * raw pointer, and hand Tweens::Run a function that writes the value for a given progress;
 * Tweens::Update steps the listed tweens and then drops the inactive ones. A tween ends by
 * reaching its duration, by Kill, or when its owner has died, and all three go through Finish.
 * Ending only marks a tween inactive, so it may stay in the list until the next Update.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float PI = 3.14159265358979f;

std::vector<std::shared_ptr<Tween>>& All() {
    static std::vector<std::shared_ptr<Tween>> tweens;
    return tweens;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Four parabolas that meet at 1: at t = 1 / d the first gives 1, and the second gives 0.25 + 0.75.
// The later ones dip less and less, to 0.75, 0.9375 and 0.984375.
float BounceOut(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

// Only the input is clamped. The Back curves leave the range 0 to 1, InBack giving about -0.088 at
// 0.5, so a function that applies the result must cope with such values.
float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1.70158f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            return (s + 1) * t * t * t - s * t * t;
        case Ease::OutBack:
            return 1 + (s + 1) * std::pow(t - 1, 3.0f) + s * std::pow(t - 1, 2.0f);
        case Ease::OutBounce:
            return BounceOut(t);
    }
    return t;
}

std::shared_ptr<Tween> Tween::SetEase(Ease ease) {
    m_ease = ease;
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::SetUpdate(bool unscaled) {
    m_unscaled = unscaled;
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::SetDelay(float seconds) {
    m_delay = std::max(0.0f, seconds);
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::OnComplete(std::function<void()> callback) {
    m_onComplete = std::move(callback);
    return shared_from_this();
}
std::shared_ptr<Tween> Tween::SetTarget(const void* target) {
    m_target = target;
    return shared_from_this();
}

void Tween::Kill(bool complete) {
    if (!m_active)
        return;
    // Completing writes the end value through a raw pointer, so with a dead owner the tween just
    // ends, without its callback.
    if (complete && (!m_hasOwner || m_owner.IsAlive())) {
        if (m_apply)
            m_apply(1.0f);
        Finish(true);
    } else {
        Finish(false);
    }
}

void Tween::Finish(bool runCallback) {
    m_active = false;
    m_apply = nullptr;
    // Moved out and cleared before the call, with m_active already false, so a callback that kills
    // this tween again does nothing and cannot run twice.
    auto callback = std::move(m_onComplete);
    m_onComplete = nullptr;
    if (runCallback && callback)
        callback();
}

void Tween::Step(float dt) {
    if (!m_active)
        return;
    if (m_hasOwner && !m_owner.IsAlive()) {
        Finish(false);
        return;
    }
    if (m_delay > 0) {
        m_delay -= dt;
        if (m_delay > 0)
            return;
        // The part of the frame beyond the delay counts as progress: a delay of 0.1 and a step of
        // 0.25 leave 0.15.
        dt = -m_delay;
        m_delay = 0;
    }
    m_elapsed += dt;
    // A zero duration ends on the first step instead of dividing by zero.
    float t = m_duration > 0 ? std::min(1.0f, m_elapsed / m_duration) : 1.0f;
    if (m_apply)
        m_apply(EaseValue(m_ease, t));
    if (t >= 1.0f && m_active)
        Finish(true);
}

std::shared_ptr<Tween> Tweens::Run(float duration, std::function<void(float)> apply, LifetimeToken owner) {
    auto tween = std::make_shared<Tween>();
    tween->m_duration = std::max(0.0f, duration);
    tween->m_apply = std::move(apply);
    tween->m_hasOwner = owner.IsAlive();
    tween->m_owner = owner;
    All().push_back(tween);
    return tween;
}

int Tweens::Kill(const void* target, bool complete) {
    int n = 0;
    // A copy, since completion callbacks may start tweens and grow the list during the loop.
    auto tweens = All();
    for (auto& t : tweens) {
        if (t->m_active && t->m_target == target) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

void Tweens::Update() {
    // Tweens started by a callback are not in this copy and take their first step in the next
    // Update.
    auto tweens = All();  // callbacks may start or kill tweens
    for (auto& t : tweens)
        t->Step(t->m_unscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
    std::erase_if(All(), [](const std::shared_ptr<Tween>& t) { return !t->m_active; });
}

size_t Tweens::ActiveCount() {
    return static_cast<size_t>(
        std::count_if(All().begin(), All().end(), [](const auto& t) { return t->m_active; }));
}

void Tweens::ResetForTesting() {
    All().clear();
}

std::shared_ptr<Tween> DOScale(Transform& transform, Vector3 to, float duration, LifetimeToken owner) {
    // Read at creation, so a delayed tween starts from the value of that moment, not from the one
    // at the end of its delay.
    Vector3 from = transform.localScale;
    Transform* t = &transform;
    return Tweens::Run(
               duration, [t, from, to](float k) { t->localScale = from + (to - from) * k; }, owner)
        ->SetTarget(t);
}

std::shared_ptr<Tween> DOLocalMove(Transform& transform, Vector3 to, float duration, LifetimeToken owner) {
    Vector3 from = transform.localPosition;
    Transform* t = &transform;
    return Tweens::Run(
               duration, [t, from, to](float k) { t->localPosition = from + (to - from) * k; }, owner)
        ->SetTarget(t);
}

std::shared_ptr<Tween> DOAnchorPos(RectTransform& rect, Vector2 to, float duration) {
    Vector2 from = rect.anchoredPosition;
    RectTransform* r = &rect;
    // The component's own token is the owner, so Step stops using the captured pointer once the
    // component is gone.
    return Tweens::Run(
               duration, [r, from, to](float k) { r->anchoredPosition = from + (to - from) * k; },
               rect.Token())
        ->SetTarget(r);
}

std::shared_ptr<Tween> DOFade(CanvasGroup& group, float to, float duration) {
    float from = group.alpha;
    CanvasGroup* g = &group;
    return Tweens::Run(
               duration, [g, from, to](float k) { g->alpha = Lerp(from, to, k); }, group.Token())
        ->SetTarget(g);
}

std::shared_ptr<Tween> DOFillAmount(Image& image, float to, float duration) {
    float from = image.fillAmount;
    Image* i = &image;
    return Tweens::Run(
               duration, [i, from, to](float k) { i->fillAmount = Lerp(from, to, k); }, image.Token())
        ->SetTarget(i);
}

}  // namespace engine

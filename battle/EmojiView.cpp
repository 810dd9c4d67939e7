/*
 * Draws an emoji as a tinted badge with a text glyph, both taken from one table of looks indexed
 * by emoji number. Play picks the look and restarts the clock of the loop, and Update moves the
 * face from that clock on each call. PopIn stands apart from the view and can scale in whatever
 * transform it is given.
 */
#include "battle/EmojiView.h"

#include <array>
#include <cmath>

#include "battle/PvPConstant.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Tween.h"

namespace PhotonPvP {

namespace {

struct Look {
    const char* face;
    engine::Color color;
};

// Numbers 1 to 10 are the first set (warm faces), 11 to 20 the second (cool faces).
constexpr std::array<Look, 20> LOOKS{{
    {"\u263A", {1.00f, 0.80f, 0.20f, 1.0f}}, {"\u2665", {0.95f, 0.30f, 0.40f, 1.0f}},
    {"\u2605", {1.00f, 0.70f, 0.10f, 1.0f}}, {"\u263B", {0.98f, 0.60f, 0.25f, 1.0f}},
    {"\u2639", {0.70f, 0.55f, 0.95f, 1.0f}}, {"\u266B", {0.40f, 0.80f, 0.95f, 1.0f}},
    {"\u2600", {1.00f, 0.85f, 0.30f, 1.0f}}, {"\u270C", {0.55f, 0.85f, 0.45f, 1.0f}},
    {"\u2620", {0.60f, 0.60f, 0.65f, 1.0f}}, {"\u2691", {0.90f, 0.35f, 0.30f, 1.0f}},
    {"\u2714", {0.35f, 0.80f, 0.50f, 1.0f}}, {"\u2716", {0.90f, 0.30f, 0.30f, 1.0f}},
    {"\u2744", {0.60f, 0.85f, 1.00f, 1.0f}}, {"\u2602", {0.50f, 0.55f, 0.95f, 1.0f}},
    {"\u2618", {0.40f, 0.75f, 0.40f, 1.0f}}, {"\u26A1", {1.00f, 0.90f, 0.20f, 1.0f}},
    {"\u2615", {0.70f, 0.50f, 0.35f, 1.0f}}, {"\u265B", {0.95f, 0.75f, 0.30f, 1.0f}},
    {"\u2706", {0.45f, 0.70f, 0.90f, 1.0f}}, {"\u2764", {1.00f, 0.25f, 0.35f, 1.0f}},
}};

}  // namespace

const char* EmojiView::FaceOf(int number) {
    if (number < 1 || number > static_cast<int>(LOOKS.size()))
        return nullptr;
    // Numbers start at 1 and the table at 0, so number 11 reads entry 10.
    return LOOKS[static_cast<std::size_t>(number - 1)].face;
}

void EmojiView::Play(int number) {
    if (FaceOf(number) == nullptr)
        return;
    m_current = number;
    const Look& look = LOOKS[static_cast<std::size_t>(number - 1)];
    if (m_badge != nullptr)
        m_badge->color = look.color;
    if (m_face != nullptr)
        m_face->SetText(look.face);
    // Restarting the clock makes the bob begin at the centre, where the sine is 0.
    m_loopStart = engine::Time::time();
}

void EmojiView::Update() {
    // The loop: the face bobs up and down once a second while the view is shown.
    if (m_current == 0 || m_face == nullptr)
        return;
    // Elapsed seconds times a full turn: after 0.25 s the sine is 1 and the face sits 8 units up,
    // after 0.75 s 8 units down.
    const float phase = (engine::Time::time() - m_loopStart) * 6.2831853f;
    m_face->gameObject()->transform().localPosition = engine::Vector3{0.0f, 8.0f * std::sin(phase), 0.0f};
}

void PopIn(engine::Component& owner, engine::Transform& object) {
    // A tween still running on this object would go on writing its scale against the new one.
    engine::Tweens::Kill(&object);
    object.localScale = engine::Vector3::zero();
    engine::DOScale(object, engine::Vector3::one(), PvPConstant::TWEEN_DURATION_QUICK, owner.Token())
        ->SetEase(engine::Ease::OutBack);
}

}  // namespace PhotonPvP

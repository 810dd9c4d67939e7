#pragma once

#include <memory>

#include "platform/runtime/Component.h"

namespace engine {
class Image;
class Text;
class Tween;
}  // namespace engine

namespace PhotonPvP {

/// One emoji view: a coloured badge with the emoji's face, one look per emoji number
/// (1 to 20). Showing a number starts its loop: a gentle bob of the face.
class EmojiView : public engine::Component {
public:
    /// Set by the template.
    engine::Image* m_badge = nullptr;
    engine::Text* m_face = nullptr;

    /// Shows emoji `number` (1 to 20) and starts its loop; another number shows nothing.
    void Play(int number);
    /// The number last shown, 0 before the first.
    int Current() const { return m_current; }

    /// The face and colour of each emoji number; none for a number outside 1 to 20.
    static const char* FaceOf(int number);

protected:
    void Update() override;

private:
    int m_current = 0;
    float m_loopStart = 0.0f;
};

/// Pops `object` in: scale 0 to 1 in the quick tween time with an overshoot.
void PopIn(engine::Component& owner, engine::Transform& object);

}  // namespace PhotonPvP

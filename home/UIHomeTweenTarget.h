#pragma once

#include "platform/runtime/Component.h"

namespace engine {
class Transform;
}  // namespace engine

/// Two transforms of the home scene kept as targets for tweens (the avatar button and the
/// Home tab's button). The last one created is the instance.
class UIHomeTweenTarget : public engine::Component {
public:
    /// The last created target still alive, or null.
    static UIHomeTweenTarget* Instance() { return s_instance; }

    // Scene-set.
    engine::Transform* m_btnAvatar = nullptr;
    engine::Transform* m_btnHome = nullptr;

    engine::Transform* BtnAvatar() const { return m_btnAvatar; }
    engine::Transform* BtnHome() const { return m_btnHome; }
    void SetBtnHome(engine::Transform* value) { m_btnHome = value; }

protected:
    void Awake() override { s_instance = this; }
    /// Cleared when it goes, so no caller reaches a target of a scene that has gone.
    void OnDestroy() override;

private:
    static inline UIHomeTweenTarget* s_instance = nullptr;
};

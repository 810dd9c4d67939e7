#pragma once

#include <functional>

#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"
#include "framework/records/SongDataModel.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

/// One genre button of the home list: selects its label through the callback it was given
/// and shows itself on or off.
class UIButtonHomeCategory : public engine::Component {
public:
    // Scene-set.
    SongLabel m_SongLabel = SongLabel::None;
    engine::Button* m_button = nullptr;
    /// Label text; may be absent.
    engine::Text* m_txtContent = nullptr;
    engine::GameObject* m_bgOn = nullptr;
    engine::GameObject* m_bgOff = nullptr;
    engine::Color m_colorTextActive = engine::Color::White();
    engine::Color m_colorTextNormal = engine::Color::White();

    /// Stores the callback the button calls with its label.
    void SetUp(std::function<void(SongLabel)> callback) { m_onClickBtn = std::move(callback); }
    /// On background and active text colour when active; off background and normal colour when not.
    void Active(bool isActive);
    bool IsActive() const { return m_isActive; }
    /// Bound to the button: the button sound, then the callback with this button's label.
    void OnClickButton();

private:
    std::function<void(SongLabel)> m_onClickBtn;
    bool m_isActive = false;
};

#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class UITextView;

/// A button with a label and an active marker, restyled by code (the leaderboard's tabs).
class UIButtonView : public engine::Component {
public:
    using ClickAction = std::function<void()>;

    // Scene-set.
    engine::Button* m_btn = nullptr;
    engine::GameObject* m_objStatusActive = nullptr;
    UITextView* m_txtView = nullptr;

    /// Replaces every click listener with `action` (none when it is empty).
    void Setup(ClickAction action);
    /// Adds `action` when given, keeping the others; the label takes `txtButton` when not empty.
    void Setup(ClickAction action, const std::string& txtButton);
    /// As the previous, then ChangeState with the sprite and colours.
    void Setup(ClickAction action, const std::string& bgButton, const std::string& txtButton,
               engine::Color txtColor, engine::Color outlineColor);
    /// Button sprite, label colour and label outline colour.
    void ChangeState(const std::string& bgButton, engine::Color txtColor, engine::Color outlineColor);
    /// Button sprite only.
    void ChangeState(const std::string& bgButton);
    /// Active marker shown exactly when `enable`; label colours as given.
    void ChangeStateActive(bool enable, engine::Color txtColor, engine::Color outlineColor);
};

#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

/// A label with an optional outline: the outline exists when the text draws one
/// (engine::Text::outline); without it the outline colour is ignored.
class UITextView : public engine::Component {
public:
    // Scene-set.
    engine::Text* m_txt = nullptr;

    void Setup(const std::string& text, engine::Color textColor, engine::Color outlineColor);
    void SetText(const std::string& text);
    void SetTextColor(engine::Color color);
    void SetOutlineColor(engine::Color color);
};

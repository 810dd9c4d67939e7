#pragma once

#include <string>
#include <utility>

#include "platform/runtime/Component.h"

namespace engine {

/// An RGBA colour with components 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// A UI element that draws and can take pointer events (when raycastTarget is set).
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    /// Alpha after the CanvasGroups above.
    float EffectiveAlpha() const;
};

/// A sprite or a flat colour, optionally filled partly (fillAmount 0..1, horizontal).
class Image : public Graphic {
public:
    /// Resource path of the sprite; empty draws a flat colour.
    std::string sprite;
    float fillAmount = 1.0f;
    bool filled = false;
    bool sliced = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A line or block of text.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool outline = false;
    Color outlineColor = Color::Black();
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine

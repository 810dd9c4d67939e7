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

/// A UI element that draws and takes pointer events. Every graphic is a hit target by
/// default; decorative ones turn `raycastTarget` off so the pointer goes to what lies below.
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

/// What a line of text does when it is wider than its rectangle.
enum class TextOverflow {
    /// Cut at a character and closed with "…" so that it fits.
    Ellipsis,
    /// Drawn at a smaller size, down to `minFontSize`; cut with "…" if even that is too wide.
    Shrink,
    /// Drawn whole; it runs past its rectangle (masks still cut it).
    Overflow,
    /// Broken into lines at spaces (and at "\n") to fit the width; the lines that fit the
    /// height are drawn, the last of them closed with "…" when text is left over.
    Wrap,
};

/// A line of text. A line wider than its rectangle ends with an ellipsis unless `overflow`
/// says otherwise.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool outline = false;
    Color outlineColor = Color::Black();
    TextOverflow overflow = TextOverflow::Ellipsis;
    /// The smallest size TextOverflow::Shrink goes down to; 0 means half of fontSize.
    int minFontSize = 0;
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine

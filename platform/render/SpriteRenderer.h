#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/ui/Graphic.h"

namespace engine {

class SdlRenderer;

/// A sprite drawn in the world: a sprite resource stretched over `size` world units (scaled
/// by the object's world scale), placed so that `pivot` (fractions of the size) sits on the
/// object's world position. It draws while it is active and enabled. With `verticalFill` only
/// the lower `fillAmount` of the rectangle is drawn (hold-tile fills). A sprite that cannot be
/// loaded draws as a flat rectangle of its colour.
class SpriteRenderer : public Component {
public:
    /// Resource path of the sprite ("Sprites/Tiles/tile_tap"); empty draws a flat colour.
    std::string sprite;
    Color color = Color::White();
    /// Width and height in world units before the object's scale.
    Vector2 size{1.0f, 1.0f};
    /// The point of the rectangle on the object's position: (0.5, 0) is the middle of the
    /// bottom edge, (0.5, 0.5) the centre.
    Vector2 pivot{0.5f, 0.5f};
    /// Lower orders draw first; equal orders draw in creation order.
    int sortingOrder = 0;
    bool verticalFill = false;
    /// Drawn fraction of the height, from the bottom, when `verticalFill` is set (0..1).
    float fillAmount = 1.0f;

    /// The rectangle in world units (x, y of the lower-left corner).
    Vector2 WorldMin() const;
    Vector2 WorldMax() const;

    /// Every renderer that draws now, in draw order (sorting order, then creation order).
    static std::vector<SpriteRenderer*> CollectDrawOrder();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Draws every active sprite renderer through the main camera, in draw order; nothing when
/// there is no main camera. Install it as the renderer's world drawer.
void DrawWorld(SdlRenderer& renderer);

}  // namespace engine

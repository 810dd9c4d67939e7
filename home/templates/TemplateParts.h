#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace templates {

/// An image on `object` that lets the pointer through to what lies under it.
engine::Image* Decor(engine::GameObject* object, const std::string& sprite,
                     engine::Color color = engine::Color::White());

/// A text on `object` that lets the pointer through to what lies under it.
engine::Text* Label(engine::GameObject* object, const std::string& text, int size, engine::Color color,
                    engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter);

}  // namespace templates

#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"

namespace engine {

float Canvas::scaleFactor() const {
    float sw = static_cast<float>(Screen::width());
    float sh = static_cast<float>(Screen::height());
    if (sw <= 0 || sh <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    float logW = std::log2(sw / referenceResolution.x);
    float logH = std::log2(sh / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

Vector2 Canvas::size() const {
    float k = scaleFactor();
    return {static_cast<float>(Screen::width()) / k, static_cast<float>(Screen::height()) / k};
}

Canvas* Canvas::Of(const Component* element) {
    for (const Transform* t = &element->transform(); t != nullptr; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>())
            return c;
    }
    return nullptr;
}

}  // namespace engine

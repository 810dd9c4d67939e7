/*
 * Works out how many screen pixels one canvas unit covers, caches that with the canvas size, and
 * finds the canvas above an element.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"

namespace engine {

float Canvas::scaleFactor() const {
    const unsigned generation = Screen::generation();
    if (generation == m_screenGeneration && m_forReference == referenceResolution &&
        m_forMatch == matchWidthOrHeight)
        return m_scale;
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    float k = 1.0f;
    // With a zero screen or reference size the scale stays 1, which keeps the divisions below
    // valid.
    if (sw > 0 && sh > 0 && referenceResolution.x > 0 && referenceResolution.y > 0) {
        const float logW = std::log2(sw / referenceResolution.x);
        const float logH = std::log2(sh / referenceResolution.y);
        // Blends in log space: 2160 x 1920 against 1080 x 1920 gives logW 1, logH 0, so match 0.5
        // yields 2^0.5, about 1.41.
        k = std::exp2(logW + (logH - logW) * matchWidthOrHeight);
    }
    m_screenGeneration = generation;
    m_forReference = referenceResolution;
    m_forMatch = matchWidthOrHeight;
    m_scale = k;
    m_size = {sw / k, sh / k};
    return k;
}

Vector2 Canvas::size() const {
    // Called to refresh m_size when the cache is stale.
    scaleFactor();
    return m_size;
}

Canvas* Canvas::Of(const Component* element) {
    for (const Transform* t = &element->transform(); t != nullptr; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>())
            return c;
    }
    return nullptr;
}

}  // namespace engine

/*
 * Multiplies a graphic's alpha by the CanvasGroup alphas from its own object up to the root; 0.8
 * under 0.5 gives 0.4.
 */
#include "platform/ui/Graphic.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>())
            a *= group->alpha;
    }
    return a;
}

}  // namespace engine

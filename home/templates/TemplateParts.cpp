/*
 * Makes images and texts through the UI factory and then turns off their raycast target, so that
 * decoration lying over a button does not take the pointer input meant for that button.
 */
#include "home/templates/TemplateParts.h"

#include "platform/ui/UIFactory.h"

namespace templates {

engine::Image* Decor(engine::GameObject* object, const std::string& sprite, engine::Color color) {
    engine::Image* image = engine::ui::AddImage(object, sprite, color);
    image->raycastTarget = false;
    return image;
}

engine::Text* Label(engine::GameObject* object, const std::string& text, int size, engine::Color color,
                    engine::TextAnchor anchor) {
    engine::Text* label = engine::ui::AddText(object, text, size, color, anchor);
    label->raycastTarget = false;
    return label;
}

}  // namespace templates

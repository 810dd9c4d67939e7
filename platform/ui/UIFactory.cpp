/*
 * Assembles UI objects from code: each builder creates or extends a GameObject, sets its
 * components and returns a raw pointer for further changes. MakeButton combines the others,
 * putting image and button on one object and the label on a child.
 */
#include "platform/ui/UIFactory.h"

#include <algorithm>

namespace engine::ui {

GameObject* Rect(Transform* parent, std::string name, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

GameObject* Fill(Transform* parent, std::string name, float inset) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>()->Stretch(inset, inset, inset, inset);
    return go;
}

GameObject* MakeCanvas(std::string name, int sortingOrder) {
    GameObject* go = GameObject::Create(std::move(name));
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

Image* AddImage(GameObject* object, std::string sprite, Color color) {
    auto* image = object->AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    return image;
}

Text* AddText(GameObject* object, std::string text, int fontSize, Color color, TextAnchor alignment) {
    auto* t = object->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

// Takes the smaller of a tenth of the width and a fifth of the height, but at least 8. A 200 by 60
// button gives min(20, 12) = 12; a 40 by 20 one gives 4, raised to 8.
float ButtonLabelMargin(Vector2 size) {
    return std::max(8.0f, std::min(size.x * 0.1f, size.y * 0.2f));
}

Button* MakeButton(Transform* parent, std::string name, Vector2 position, Vector2 size, std::string sprite,
                   std::string label, std::function<void()> onClick) {
    GameObject* go = Rect(parent, std::move(name), position, size);
    AddImage(go, std::move(sprite));
    auto* button = go->AddComponent<Button>();
    // An empty std::function throws when called, so it is never added as a listener.
    if (onClick)
        button->onClick.AddListener(std::move(onClick));
    if (!label.empty()) {
        // The label keeps a margin inside the button's edges; a label too long for it ends
        // with an ellipsis.
        GameObject* holder = GameObject::Create("Label", &go->transform());
        const float margin = ButtonLabelMargin(size);
        holder->AddComponent<RectTransform>()->Stretch(margin, 0.0f, margin, 0.0f);
        // The font size follows the height and is cut to a whole number: height 64 gives 25.6, so
        // 25.
        AddText(holder, std::move(label), static_cast<int>(size.y * 0.4f));
    }
    return button;
}

}  // namespace engine::ui

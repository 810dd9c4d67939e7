#pragma once

#include <functional>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

/// Small builders for templates made in code: each makes a child object with a RectTransform.
/// A rectangle anchored at the parent's centre.
GameObject* Rect(Transform* parent, std::string name, Vector2 position, Vector2 size);
/// A rectangle filling the parent (less insets).
GameObject* Fill(Transform* parent, std::string name, float inset = 0.0f);
/// A root canvas.
GameObject* MakeCanvas(std::string name, int sortingOrder);

Image* AddImage(GameObject* object, std::string sprite, Color color = Color::White());
Text* AddText(GameObject* object, std::string text, int fontSize, Color color = Color::White(),
              TextAnchor alignment = TextAnchor::MiddleCenter);
/// A sprite button with a centred label (kept ButtonLabelMargin inside the left and right
/// edges); `onClick` may be empty.
/// The margin a button's label keeps from each side edge, in canvas units.
float ButtonLabelMargin(Vector2 size);
Button* MakeButton(Transform* parent, std::string name, Vector2 position, Vector2 size, std::string sprite,
                   std::string label, std::function<void()> onClick = {});

}  // namespace engine::ui

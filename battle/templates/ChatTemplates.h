#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace engine {
class Transform;
}  // namespace engine

namespace PhotonPvP {

class UITextBox;

/// The chat sentences a card's bubble offers, in button order.
const std::vector<std::string>& DefaultChatSentences();

/// Registers the chat popup ("Prefabs/Photon/UI_PopUp_Chat"): two tabs (sentences and
/// emojis), a page of sentence buttons and a grid of the 20 emoji buttons.
void RegisterChatTemplates();

/// A speech bubble of a result card, placed at `position` under `parent`, with the default
/// sentences; hidden until a message comes.
UITextBox* BuildTextBox(engine::Transform* parent, engine::Vector2 position);

}  // namespace PhotonPvP

#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace PhotonPvP {

class EmojiView;

/// The speech bubble of a result card: a chat sentence or an emoji, popped in and hidden
/// 3 s later (a new message restarts the 3 s). It lives on an object that stays active; the
/// bubble itself is `m_bubble`.
class UITextBox : public engine::Component {
public:
    static constexpr float SHOW_SECONDS = 3.0f;

    // Set by the template.
    std::vector<std::string> sentences;
    engine::GameObject* m_bubble = nullptr;
    engine::Text* txtMsg = nullptr;
    engine::GameObject* m_objDA = nullptr;   ///< parent of the first emoji set's views
    engine::GameObject* m_objTnu = nullptr;  ///< parent of the second set's views
    std::vector<EmojiView*> animDAs;
    std::vector<EmojiView*> animTNus;

    /// Type 0 shows sentence `index`, any other type emoji `index` (0 to 19).
    void ShowMessage(int msgType, int index);
    void ShowText(int index);
    void ShowEmoji(int index);
    const std::vector<std::string>& Sentences() const { return sentences; }
    bool IsShown() const;

private:
    void Hide();
    void Pop();

    engine::RoutineHandle m_hide;
};

}  // namespace PhotonPvP

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/UIPopUp.h"
#include "platform/ui/Graphic.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace PhotonPvP {

class EmojiView;
class UI_PopUp_Chat;

/// A sentence button of the chat popup.
class UITextMessageItem : public engine::Component {
public:
    engine::Text* txtMsg = nullptr;
    int index = 0;
    UI_PopUp_Chat* popUp_Chat = nullptr;

    void SetUp(const std::string& msg, int index, UI_PopUp_Chat* popUp_Chat);
    void OnButtonSendMsg();
};

/// An emoji button of the chat popup: emoji number index + 1, from the first set for
/// indices 0 to 9 and the second for 10 to 19.
class UIEmojiItem : public engine::Component {
public:
    EmojiView* animDA = nullptr;
    EmojiView* animTnu = nullptr;
    EmojiView* currentAnim = nullptr;
    int index = 0;
    UI_PopUp_Chat* popUp_Chat = nullptr;

    void SetUp(int index, UI_PopUp_Chat* popUp_Chat);
    void OnButtonSendMsg();
};

/// The result screen's chat: a page of sentence buttons and a page of emoji buttons. A
/// button closes the popup and hands (type, index) to the sender the result screen gave:
/// type 0 for a sentence, 1 for an emoji.
class UI_PopUp_Chat : public UIPopUp {
public:
    using Sender = std::function<void(int msgType, int msgIndex)>;
    /// Builds one sentence or emoji button under `parent` (set by the template).
    using ItemBuilder = std::function<engine::GameObject*(engine::Transform* parent)>;

    // Set by the template.
    ItemBuilder msgItemPrefab;
    ItemBuilder emojiItemPrefab;
    engine::Transform* msgContent = nullptr;
    engine::Transform* emojiContent = nullptr;
    std::vector<engine::Image*> imgTabs;
    std::vector<engine::Text*> txtTabs;
    std::vector<engine::GameObject*> tabViews;
    engine::Color txtTabOnColor = engine::Color::White();
    engine::Color txtTabOffColor{0.6f, 0.6f, 0.7f, 1.0f};

    /// The first call builds the buttons (the local card's sentences in order, then 20
    /// emojis) and selects tab 0; every call keeps the sender.
    void SetUp(const std::vector<std::string>& sentences, Sender sender);
    void OnButtonTab(int index);
    void SendMsg(int index);
    void SendEmoji(int index);
    void OnButtonClose();

    bool IsInited() const { return isInited; }
    int SelectedTab() const { return m_selectedTab; }
    const std::vector<UITextMessageItem*>& MessageItems() const { return m_msgItems; }
    const std::vector<UIEmojiItem*>& EmojiItems() const { return m_emojiItems; }

private:
    void Send(int msgType, int index);

    bool isInited = false;
    int m_selectedTab = -1;
    Sender m_sender;
    std::vector<UITextMessageItem*> m_msgItems;
    std::vector<UIEmojiItem*> m_emojiItems;
};

}  // namespace PhotonPvP

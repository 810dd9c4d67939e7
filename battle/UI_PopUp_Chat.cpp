/*
 * Lets a player pick a ready-made sentence or an emoji and passes the pick on as a type and an
 * index. SetUp stores the sender, fills the two pages from the template's builders on its first
 * call, and gives each button its index and a pointer back to the popup. A press travels from the
 * item to SendMsg or SendEmoji and on to Send, which closes the popup before it calls the sender.
 */
#include "battle/UI_PopUp_Chat.h"

#include "battle/EmojiView.h"
#include "battle/PvPConstant.h"
#include "framework/SoundManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"

namespace PhotonPvP {

namespace {
void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
}
}  // namespace

void UITextMessageItem::SetUp(const std::string& msg, int itemIndex, UI_PopUp_Chat* chat) {
    index = itemIndex;
    popUp_Chat = chat;
    if (txtMsg != nullptr)
        txtMsg->SetText(msg);
}

void UITextMessageItem::OnButtonSendMsg() {
    PlayButtonSound();
    if (popUp_Chat != nullptr)
        popUp_Chat->SendMsg(index);
}

void UIEmojiItem::SetUp(int itemIndex, UI_PopUp_Chat* chat) {
    index = itemIndex;
    popUp_Chat = chat;
    // The two views are alternatives: the chosen set is shown and the other hidden. Index 12 lies
    // past the first ten, so the second set shows and plays emoji 13.
    const bool firstSet = itemIndex < PvPConstant::EMOJI_DA;
    if (animDA != nullptr)
        animDA->gameObject()->SetActive(firstSet);
    if (animTnu != nullptr)
        animTnu->gameObject()->SetActive(!firstSet);
    currentAnim = firstSet ? animDA : animTnu;
    if (currentAnim != nullptr)
        currentAnim->Play(itemIndex + 1);
}

void UIEmojiItem::OnButtonSendMsg() {
    PlayButtonSound();
    if (popUp_Chat != nullptr)
        popUp_Chat->SendEmoji(index);
}

void UI_PopUp_Chat::SetUp(const std::vector<std::string>& sentences, Sender sender) {
    m_sender = std::move(sender);
    // Later calls change only the sender: the buttons keep the sentences of the first call, and
    // the tab stays where the player left it.
    if (isInited)
        return;
    isInited = true;
    if (msgItemPrefab && msgContent != nullptr) {
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            engine::GameObject* item = msgItemPrefab(msgContent);
            UITextMessageItem* view = item != nullptr ? item->GetComponent<UITextMessageItem>() : nullptr;
            // A skipped item does not shift the rest: the next button still carries the index of
            // its own sentence.
            if (view == nullptr)
                continue;
            view->SetUp(sentences[i], static_cast<int>(i), this);
            m_msgItems.push_back(view);
        }
    }
    if (emojiItemPrefab && emojiContent != nullptr) {
        for (int i = 0; i < PvPConstant::TOTAL_EMOJI; ++i) {
            engine::GameObject* item = emojiItemPrefab(emojiContent);
            UIEmojiItem* view = item != nullptr ? item->GetComponent<UIEmojiItem>() : nullptr;
            if (view == nullptr)
                continue;
            view->SetUp(i, this);
            m_emojiItems.push_back(view);
        }
    }
    OnButtonTab(0);
}

void UI_PopUp_Chat::OnButtonTab(int index) {
    // The page list sets the number of tabs; the image and label lists may be shorter, so each is
    // checked on its own. An index outside the pages, such as -1, leaves the selection as it was.
    const int tabs = static_cast<int>(tabViews.size());
    if (index < 0 || index >= tabs)
        return;
    for (int i = 0; i < tabs; ++i) {
        const bool on = i == index;
        const auto at = static_cast<std::size_t>(i);
        if (at < imgTabs.size() && imgTabs[at] != nullptr)
            imgTabs[at]->color = on ? engine::Color{0, 0, 0, 0} : engine::Color{1, 1, 1, 1};
        if (at < txtTabs.size() && txtTabs[at] != nullptr)
            txtTabs[at]->color = on ? txtTabOnColor : txtTabOffColor;
        if (tabViews[at] != nullptr)
            tabViews[at]->SetActive(on);
    }
    m_selectedTab = index;
}

void UI_PopUp_Chat::SendMsg(int index) {
    Send(0, index);
}

void UI_PopUp_Chat::SendEmoji(int index) {
    Send(1, index);
}

void UI_PopUp_Chat::Send(int msgType, int index) {
    // Closes without sound because the item has already played the button sound.
    ClosePopUp(false, false);
    if (m_sender)
        m_sender(msgType, index);
}

void UI_PopUp_Chat::OnButtonClose() {
    ClosePopUp(true, false);
}

}  // namespace PhotonPvP

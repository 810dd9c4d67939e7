/*
 * Shows one chat message at a time in a bubble, either a sentence or an emoji. ShowText and
 * ShowEmoji check the index, switch the bubble's content and end in Pop, which starts the hide
 * timer; a bad index ends in Hide instead. Both share m_hide, so at most one timer is kept
 * pending.
 */
#include "battle/UITextBox.h"

#include "battle/EmojiView.h"
#include "battle/PvPConstant.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Graphic.h"

namespace PhotonPvP {

namespace {
constexpr const char* TAG = "UITextBox";

void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

engine::Routine HideLater(UITextBox* box, engine::GameObject* bubble) {
    co_await engine::WaitForSeconds(UITextBox::SHOW_SECONDS);
    (void)box;
    SetShown(bubble, false);
}
}  // namespace

// Reads the bubble's own active flag, so an inactive parent does not count.
bool UITextBox::IsShown() const {
    return m_bubble != nullptr && m_bubble->activeSelf();
}

void UITextBox::ShowMessage(int msgType, int index) {
    if (msgType == 0)
        ShowText(index);
    else
        ShowEmoji(index);
}

void UITextBox::ShowText(int index) {
    if (index < 0 || index >= static_cast<int>(sentences.size())) {
        engine::Log::Info(TAG, "no sentence " + std::to_string(index) + ": the bubble is hidden");
        Hide();
        return;
    }
    if (txtMsg != nullptr) {
        txtMsg->SetText(sentences[static_cast<std::size_t>(index)]);
        SetShown(txtMsg->gameObject(), true);
    }
    SetShown(m_objDA, false);
    SetShown(m_objTnu, false);
    Pop();
}

void UITextBox::ShowEmoji(int index) {
    if (index < 0 || index >= PvPConstant::TOTAL_EMOJI) {
        engine::Log::Info(TAG, "no emoji " + std::to_string(index) + ": the bubble is hidden");
        Hide();
        return;
    }
    if (txtMsg != nullptr)
        SetShown(txtMsg->gameObject(), false);
    // Indexes start at 0 here while EmojiView numbers start at 1: index 0 plays number 1, and the
    // last valid index, TOTAL_EMOJI - 1, plays TOTAL_EMOJI.
    const bool firstSet = index < PvPConstant::EMOJI_DA;
    SetShown(m_objDA, firstSet);
    SetShown(m_objTnu, !firstSet);
    // The whole list of the chosen set plays the same number; the other set's parent was just
    // switched off.
    for (EmojiView* view : firstSet ? animDAs : animTNus) {
        if (view != nullptr)
            view->Play(index + 1);
    }
    Pop();
}

void UITextBox::Hide() {
    if (m_hide)
        StopRoutine(m_hide);
    m_hide = {};
    SetShown(m_bubble, false);
}

void UITextBox::Pop() {
    if (m_bubble == nullptr)
        return;
    // Without this stop, a message shown 2 s after another would vanish after 1 s, when the first
    // timer ran out.
    if (m_hide)
        StopRoutine(m_hide);
    m_bubble->SetActive(true);
    PopIn(*this, m_bubble->transform());
    m_hide = StartRoutine(HideLater(this, m_bubble));
}

}  // namespace PhotonPvP

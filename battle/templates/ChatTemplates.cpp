/*
 * Builds the chat popup and the speech bubble in code. BuildChat makes the panel, tabs and pages,
 * and leaves two builders on the popup; the popup calls them from its own SetUp to make the
 * sentence and emoji buttons, so the pages start empty. RegisterChatTemplates ties BuildChat to
 * the popup's path, while BuildTextBox is called directly by whoever places a bubble.
 */
#include "battle/templates/ChatTemplates.h"

#include <memory>

#include "battle/EmojiView.h"
#include "battle/PvPConstant.h"
#include "battle/UITextBox.h"
#include "battle/UI_PopUp_Chat.h"
#include "battle/templates/StageTemplates.h"
#include "framework/GameDataFilePath.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

namespace PhotonPvP {

namespace {

constexpr engine::Color INK{0.12f, 0.11f, 0.24f, 1.0f};

engine::Text* Label(engine::GameObject* object, const std::string& text, int size, engine::Color color) {
    engine::Text* label = ui::AddText(object, text, size, color);
    // Text lets pointer hits through, so a press on a label reaches the button behind it.
    label->raycastTarget = false;
    return label;
}

engine::GameObject* BuildMessageItem(engine::Transform* parent, int row) {
    auto* item = static_cast<UITextMessageItem*>(nullptr);
    // Rows run downwards 125 apart: row 0 is at 560, row 1 at 435 and row 7 at -315. Buttons 110
    // high leave a gap of 15.
    engine::Button* button = ui::MakeButton(parent, "Message", {0, 560.0f - 125.0f * static_cast<float>(row)},
                                            {900, 110}, "Sprites/UI/button_neutral", "");
    item = button->gameObject()->AddComponent<UITextMessageItem>();
    item->txtMsg = Label(ui::Fill(&button->gameObject()->transform(), "Text", 20.0f), "", 40, engine::Color::White());
    // The captured pointer lasts as long as the listener needs it, since the item and the button
    // sit on the same object.
    button->onClick.AddListener([item] { item->OnButtonSendMsg(); });
    return button->gameObject();
}

engine::GameObject* BuildEmojiItem(engine::Transform* parent, int cell) {
    // Five cells to a row: cell 7 is column 2 of row 1, so x is 0 and y is 280. Cell 19, the last
    // of twenty, lands at 360, -120.
    const float x = -360.0f + 180.0f * static_cast<float>(cell % 5);
    const float y = 480.0f - 200.0f * static_cast<float>(cell / 5);
    engine::Button* button = ui::MakeButton(parent, "Emoji", {x, y}, {160, 160}, "Sprites/UI/button_neutral", "");
    auto* item = button->gameObject()->AddComponent<UIEmojiItem>();
    // One view for each emoji set, both on the same button; UIEmojiItem::SetUp shows the one that
    // fits its index.
    item->animDA = BuildEmojiView(&button->gameObject()->transform(), "EmojiDA", 130);
    item->animTnu = BuildEmojiView(&button->gameObject()->transform(), "EmojiTnu", 130);
    button->onClick.AddListener([item] { item->OnButtonSendMsg(); });
    return button->gameObject();
}

engine::GameObject* BuildChat(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_Chat");
    // Switched off before the popup component is added, so the popup is not active while its
    // fields are still unset.
    root->SetActive(false);
    auto* popup = root->AddComponent<UI_PopUp_Chat>();
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, -200}, {1000, 1400});
    ui::AddImage(panel, "Sprites/UI/panel");
    popup->m_btnClosePopUp =
        ui::MakeButton(&panel->transform(), "ButtonClose", {430, 630}, {110, 110}, "Sprites/Icons/icon_close", "");

    // The order fixes the tab numbers: 0 for sentences, 1 for emojis. Each pass adds one back, one
    // label and one page, so the three lists share an index, which OnButtonTab relies on.
    const char* names[] = {"Chat", "Emoji"};
    for (int i = 0; i < 2; ++i) {
        engine::Button* tab = ui::MakeButton(&panel->transform(), names[i], {-210.0f + 380.0f * i, 630},
                                             {360, 100}, "", "", [popup, i] { popup->OnButtonTab(i); });
        engine::GameObject* tabObject = tab->gameObject();
        // The tab itself only takes the clicks; its back is a button face while the tab is off
        // and clears when it is chosen, leaving the bare label on the panel.
        tabObject->GetComponent<engine::Image>()->color = {0, 0, 0, 0};
        engine::Image* back = ui::AddImage(ui::Fill(&tabObject->transform(), "Back"), "Sprites/UI/button_neutral");
        back->raycastTarget = false;
        popup->imgTabs.push_back(back);
        popup->txtTabs.push_back(Label(ui::Fill(&tabObject->transform(), "Label"), names[i], 44, engine::Color::White()));
        engine::GameObject* page = ui::Rect(&panel->transform(), std::string(names[i]) + "Page", {0, -60}, {960, 1220});
        popup->tabViews.push_back(page);
    }
    popup->txtTabOnColor = engine::Color::White();
    popup->txtTabOffColor = {0.6f, 0.62f, 0.75f, 1.0f};
    popup->msgContent = &popup->tabViews[0]->transform();
    popup->emojiContent = &popup->tabViews[1]->transform();
    // A builder receives only the parent, so the row number has to come from a count it keeps
    // itself. The count is held by a shared pointer, so copies of the builder go on counting
    // together. It never goes back to 0, which suits a popup that builds its buttons once.
    auto rows = std::make_shared<int>(0);
    popup->msgItemPrefab = [rows](engine::Transform* p) { return BuildMessageItem(p, (*rows)++); };
    auto cells = std::make_shared<int>(0);
    popup->emojiItemPrefab = [cells](engine::Transform* p) { return BuildEmojiItem(p, (*cells)++); };
    return root;
}

}  // namespace

const std::vector<std::string>& DefaultChatSentences() {
    // Built on the first call and kept until the program ends, so the reference stays valid. A
    // sentence's place is the index its button sends, so a new order changes what an index means.
    static const std::vector<std::string> sentences{
        "Hello!", "Good game!", "Well played!", "Wow!", "That was close!", "Thanks!", "Again?", "Bye!",
    };
    return sentences;
}

void RegisterChatTemplates() {
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_CHAT), BuildChat);
}

UITextBox* BuildTextBox(engine::Transform* parent, engine::Vector2 position) {
    engine::GameObject* holder = ui::Rect(parent, "TextBox", position, {420, 200});
    auto* box = holder->AddComponent<UITextBox>();
    box->sentences = DefaultChatSentences();
    box->m_bubble = ui::Fill(&holder->transform(), "Bubble");
    ui::AddImage(box->m_bubble, "Sprites/UI/bubble")->raycastTarget = false;
    engine::GameObject* text = ui::Fill(&box->m_bubble->transform(), "Text", 16.0f);
    text->GetComponent<engine::RectTransform>()->Stretch(24.0f, 46.0f, 24.0f, 16.0f);
    box->txtMsg = Label(text, "", 40, INK);
    // Longer sentences break into lines instead of running on in one.
    box->txtMsg->overflow = engine::TextOverflow::Wrap;
    box->m_objDA = ui::Fill(&box->m_bubble->transform(), "EmojiDA");
    box->m_objTnu = ui::Fill(&box->m_bubble->transform(), "EmojiTnu");
    box->animDAs.push_back(BuildEmojiView(&box->m_objDA->transform(), "Emoji", 160));
    box->animTNus.push_back(BuildEmojiView(&box->m_objTnu->transform(), "Emoji", 160));
    // Only the bubble is switched off. The holder, which carries the UITextBox component, is left
    // active.
    box->m_bubble->SetActive(false);
    return box;
}

}  // namespace PhotonPvP

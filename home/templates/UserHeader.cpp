/*
 * Assembles the player header in code: a strip stretched along the top of its parent, with images,
 * texts and buttons as children. Each part that changes at run time is stored in a field of the
 * header component, and each button calls back into that component. The strip stays inactive from
 * before the component is added until the last field is set, so new parts belong before the final
 * activation.
 */
#include "home/templates/UserHeader.h"

#include "home/UIUserInformation.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

namespace {
constexpr float HEADER_HEIGHT = 200.0f;
constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color BADGE_RED{0.93f, 0.26f, 0.3f, 1.0f};
}  // namespace

UIUserInformation* BuildUserInformation(engine::Transform* parent) {
    // Width 0 is added to the span of the anchors set below, which run from the left to the right
    // edge, so the strip is as wide as its parent.
    engine::GameObject* root = ui::Rect(parent, "UserInformation", {0, 0}, {0, HEADER_HEIGHT});
    auto* rt = root->GetComponent<engine::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    // With the pivot on the top edge, the 200 units of height hang down from the parent's top.
    rt->pivot = {0.5f, 1};
    ui::AddImage(root, "Sprites/UI/panel")->raycastTarget = false;
    // Added while the strip is inactive so the first refresh sees every part wired.
    root->SetActive(false);
    auto* header = root->AddComponent<UIUserInformation>();

    // The button starts without sprite or caption; its own image is kept in the header so that the
    // avatar can be set later.
    engine::Button* avatar = ui::MakeButton(&root->transform(), "ButtonAvatar", {-430, 0}, {150, 150}, "", "",
                                            [header] { header->OnButtonAvatar(); });
    header->m_imgAvatar = avatar->gameObject()->GetComponent<engine::Image>();
    engine::GameObject* frame = ui::Fill(&avatar->transform(), "Frame", -8.0f);
    header->m_imgFrame = ui::AddImage(frame, "");
    // The frame is a child over the avatar button and would otherwise take its clicks.
    header->m_imgFrame->raycastTarget = false;
    engine::GameObject* badge = ui::Rect(&avatar->transform(), "AvatarNoti", {60, 60}, {36, 36});
    ui::AddImage(badge, "Sprites/UI/button_primary", BADGE_RED)->raycastTarget = false;
    header->m_avatarNoti = badge;

    header->m_txtUserLevel = ui::AddText(ui::Rect(&root->transform(), "Level", {-200, 40}, {240, 70}), "", 48,
                                         engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::GameObject* bar = ui::Rect(&root->transform(), "LevelProgress", {-150, -35}, {340, 44});
    ui::AddImage(bar, "Sprites/HUD/slider_bg")->raycastTarget = false;
    header->m_imgLevelProgress =
        ui::AddImage(ui::Fill(&bar->transform(), "Fill", 4.0f), "Sprites/HUD/slider_fill");
    header->m_imgLevelProgress->filled = true;
    header->m_imgLevelProgress->raycastTarget = false;
    header->m_txtLevelProgress = ui::AddText(ui::Fill(&bar->transform(), "Text"), "", 30, SOFT_WHITE);

    ui::AddImage(ui::Rect(&root->transform(), "CoinIcon", {110, 40}, {64, 64}), "Sprites/Icons/icon_coin")
        ->raycastTarget = false;
    header->m_txtCoin = ui::AddText(ui::Rect(&root->transform(), "Coin", {230, 40}, {160, 64}), "", 44,
                                    engine::Color::White(), engine::TextAnchor::MiddleLeft);

    ui::MakeButton(&root->transform(), "ButtonVIP", {170, -45}, {170, 76}, "Sprites/UI/button_primary", "VIP",
                   [header] { header->OnButtonVIP(); });
    // Spans x 265 to 455, 10 units right of the VIP button's edge at 255; widening either
    // caption's button needs a new position.
    ui::MakeButton(&root->transform(), "ButtonPremium", {360, -45}, {190, 76}, "Sprites/UI/button_secondary",
                   "Premium", [header] { header->OnButtonPremium(); });
    header->m_prefabGMTool = GM_TOOL_POPUP_PATH;
    // The header keeps the whole object, not the button, so the entry can be shown or hidden as
    // one.
    header->m_btnGMTool =
        ui::MakeButton(&root->transform(), "ButtonGMTool", {440, 40}, {110, 70}, "Sprites/UI/button_neutral",
                       "GM", [header] { header->OnButtonGMTool(); })
            ->gameObject();

    root->SetActive(true);
    return header;
}

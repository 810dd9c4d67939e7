/*
 * Supplies the popup system's two halves: a template that builds the notification popup on
 * request, and the canvas layer whose manager holds that template's path. The path constant is the
 * only link between them, so registration and lookup must use the same one.
 */
#include "framework/templates/PopupLayer.h"

#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpNotification.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

void RegisterFrameworkTemplates() {
    // Registration only stores the builder; no popup object exists until it runs with a parent. It
    // captures nothing, so each run makes an independent popup.
    engine::Templates::Register(NOTIFICATION_POPUP_PATH, [](engine::Transform* parent) {
        engine::GameObject* root = ui::Fill(parent, "UI_PopUp_Notification");
        engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {860, 620});
        ui::AddImage(panel, "Sprites/UI/panel");
        engine::GameObject* title = ui::Rect(&panel->transform(), "Title", {0, 210}, {760, 100});
        engine::GameObject* body = ui::Rect(&panel->transform(), "Description", {0, 30}, {760, 240});
        auto* popup = root->AddComponent<UIPopUpNotification>();
        popup->m_txtTitle = ui::AddText(title, "", 64);
        popup->m_txtDescription = ui::AddText(body, "", 44, engine::Color{0.85f, 0.85f, 0.95f, 1.0f});
        // Wrapping keeps a long description within the 760-unit width of its box.
        popup->m_txtDescription->overflow = engine::TextOverflow::Wrap;
        popup->m_btnClosePopUp = ui::MakeButton(&panel->transform(), "ButtonOk", {0, -210}, {420, 124},
                                                "Sprites/UI/button_primary", "OK");
        return root;
    });
}

UIPopUpManager* BuildPopupLayer(int sortingOrder) {
    engine::GameObject* canvas = ui::MakeCanvas("PopupCanvas", sortingOrder);
    engine::GameObject* black = ui::Fill(&canvas->transform(), "BlackBG");
    ui::AddImage(black, "Sprites/UI/black_bg");
    // The dimming layer starts inactive, so an empty popup layer does not darken the scene.
    black->SetActive(false);
    engine::GameObject* parent = ui::Fill(&canvas->transform(), "PopUps");
    engine::GameObject* boardFull = ui::Fill(&canvas->transform(), "BoardFull");
    auto* manager = canvas->AddComponent<UIPopUpManager>();
    manager->PopupCanvas = canvas->GetComponent<engine::Canvas>();
    manager->m_objBlackBG = black;
    manager->m_tranParent = &parent->transform();
    manager->m_tranBoardFull = &boardFull->transform();
    // This is a path, not an object, so RegisterFrameworkTemplates must run before a notification
    // is created from it.
    manager->m_prefBoardNotify = NOTIFICATION_POPUP_PATH;
    return manager;
}

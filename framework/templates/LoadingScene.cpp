/*
 * Assembles the loading scene in code and hands its LoadingSceneController the objects it works
 * with. The progress view and the failure panel are separate full-size layers on one canvas, so
 * either can be switched on or off as a whole. The controller is added before them because its
 * fields and the button callbacks refer to it.
 */
#include "framework/templates/LoadingScene.h"

#include "framework/LoadingSceneController.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

void BuildLoadingScene() {
    engine::GameObject* canvas = ui::MakeCanvas("LoadingCanvas", 0);
    ui::AddImage(ui::Fill(&canvas->transform(), "Background"), "Sprites/Lanes/background_default");
    auto* controller = canvas->AddComponent<LoadingSceneController>();

    engine::GameObject* loading = ui::Fill(&canvas->transform(), "Loading");
    ui::AddText(ui::Rect(&loading->transform(), "Title", {0, 160}, {900, 120}), "Velourin", 96);
    engine::GameObject* bar = ui::Rect(&loading->transform(), "Bar", {0, -40}, {760, 36});
    ui::AddImage(bar, "Sprites/HUD/slider_bg");
    auto* fill = ui::AddImage(ui::Fill(&bar->transform(), "Fill"), "Sprites/HUD/slider_fill");
    // Fill mode makes fillAmount, from 0 to 1, decide how much of the bar shows; it starts at 0 to
    // agree with the "0%" text.
    fill->filled = true;
    fill->fillAmount = 0.0f;
    controller->m_objLoading = loading;
    controller->m_imgLoadingPercent = fill;
    controller->m_txtLoadingPercent =
        ui::AddText(ui::Rect(&loading->transform(), "Percent", {0, -110}, {300, 80}), "0%", 48);

    engine::GameObject* failed = ui::Fill(&canvas->transform(), "LoadingFailed");
    engine::GameObject* panel = ui::Rect(&failed->transform(), "Panel", {0, 0}, {860, 760});
    ui::AddImage(panel, "Sprites/UI/panel");
    ui::AddText(ui::Rect(&panel->transform(), "Message", {0, 250}, {760, 140}),
                "The song could not be loaded.", 46);
    // Each callback keeps its own copy of the token and tests it before using the raw controller
    // pointer, so a click after the controller is gone does nothing.
    engine::LifetimeToken token = controller->Token();
    auto bind = [controller, token](void (LoadingSceneController::*handler)()) {
        return [controller, token, handler] {
            if (token.IsAlive())
                (controller->*handler)();
        };
    };
    ui::MakeButton(&panel->transform(), "ButtonReload", {0, 80}, {480, 124}, "Sprites/UI/button_primary",
                   "Reload", bind(&LoadingSceneController::OnButtonReload));
    ui::MakeButton(&panel->transform(), "ButtonBack", {0, -70}, {480, 124}, "Sprites/UI/button_secondary",
                   "Home", bind(&LoadingSceneController::OnButtonBack));
    ui::MakeButton(&panel->transform(), "ButtonCancelDownload", {0, -220}, {480, 124},
                   "Sprites/UI/button_neutral", "Cancel download",
                   bind(&LoadingSceneController::OnButtonCancelDownload));
    // Hidden once its children are in place, so the scene opens on the progress bar alone.
    failed->SetActive(false);
    controller->m_objLoadingFailed = failed;
}

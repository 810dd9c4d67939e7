/*
 * Creates two full-size screens on one shared canvas parented to the manager, fills in the fields
 * of their components and passes those components to the manager. Both screens are left inactive,
 * so nothing appears until one is activated.
 */
#include "framework/templates/LoadingScreens.h"

#include "framework/LoadingScreenManager.h"
#include "framework/UILoadingScreenBreakAds.h"
#include "framework/UILoadingScreenDefault.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

void BuildLoadingScreens(LoadingScreenManager& manager) {
    // Sorting order 500 draws these screens over canvases with lower orders, such as the loading
    // scene's canvas at 0.
    engine::GameObject* canvas = ui::MakeCanvas("LoadingScreens", 500);
    canvas->transform().SetParent(&manager.transform(), false);

    engine::GameObject* def = ui::Fill(&canvas->transform(), "LoadingScreenDefault");
    ui::AddImage(def, "Sprites/UI/black_bg");
    engine::GameObject* circle = ui::Rect(&def->transform(), "Circle", {0, 80}, {180, 180});
    ui::AddImage(circle, "Sprites/Effects/effect_hit");
    auto* screen = def->AddComponent<UILoadingScreenDefault>();
    screen->m_loadingCircle = &circle->transform();
    screen->m_txtLoading =
        ui::AddText(ui::Rect(&def->transform(), "Text", {0, -80}, {600, 90}), "Loading", 54);
    def->SetActive(false);

    engine::GameObject* ads = ui::Fill(&canvas->transform(), "LoadingScreenBreakAds");
    ui::AddImage(ads, "Sprites/UI/black_bg");
    auto* adsScreen = ads->AddComponent<UILoadingScreenBreakAds>();
    adsScreen->m_txtAdsBreak =
        ui::AddText(ui::Rect(&ads->transform(), "Text", {0, 60}, {900, 100}), "Ad Break...", 60);
    // The countdown is a group of its own with its own active flag: activating the ad-break screen
    // leaves it hidden until the group is activated too.
    engine::GameObject* group = ui::Rect(&ads->transform(), "Countdown", {0, -90}, {160, 160});
    ui::AddImage(group, "", engine::Color{1, 1, 1, 0.15f});
    auto* fill =
        ui::AddImage(ui::Fill(&group->transform(), "Fill"), "", engine::Color{1.0f, 0.48f, 0.71f, 1.0f});
    fill->filled = true;
    adsScreen->m_imgLoadingPercent = fill;
    adsScreen->m_txtCountdownClose = ui::AddText(ui::Fill(&group->transform(), "Seconds"), "5", 64);
    adsScreen->m_groupCountdownClose = group;
    group->SetActive(false);
    ads->SetActive(false);

    // The manager receives the components, not their game objects, and these pointers are set
    // while both screens are inactive.
    manager.m_loadingScreen = screen;
    manager.m_breakAdsScreen = adsScreen;
}

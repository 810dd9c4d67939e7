/*
 * Assembles the splash canvas and connects its loading widgets to the start-up component that
 * drives them. The configuration object is created ahead of the canvas, and the start-up component
 * is added last, once the widgets it needs exist. The caller gets that component back; the canvas
 * object carries it.
 */
#include "app/scenes/SplashScene.h"

#include "app/scenes/SavingDisabledNotice.h"
#include "app/startup/GameInitializer.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

GameInitializer* BuildSplashScene(const CVGameConfigSceneData& gameConfig) {
    engine::GameObject::Create("CVGameConfig")->AddComponent<CVGameConfig>(gameConfig);
    // One notice watcher per run; it outlives this scene.
    if (engine::FindObjectOfType<SavingDisabledNotice>() == nullptr)
        engine::GameObject::Create("SavingDisabledNotice")->AddComponent<SavingDisabledNotice>();
    engine::GameObject* canvas = ui::MakeCanvas("SplashCanvas", 0);
    ui::AddImage(ui::Fill(&canvas->transform(), "Background"), "Sprites/Lanes/background_default")
        ->raycastTarget = false;
    ui::AddText(ui::Rect(&canvas->transform(), "Title", {0, 300}, {1000, 200}), "Velourin", 140);
    ui::AddText(ui::Rect(&canvas->transform(), "Subtitle", {0, 160}, {1000, 80}), "Tap the tiles in time", 48,
                engine::Color{0.86f, 0.88f, 0.96f, 1.0f});

    engine::GameObject* bar = ui::Rect(&canvas->transform(), "LoadingBar", {0, -600}, {760, 48});
    ui::AddImage(bar, "Sprites/HUD/slider_bg")->raycastTarget = false;
    engine::Image* fill = ui::AddImage(ui::Fill(&bar->transform(), "Fill", 6.0f), "Sprites/HUD/slider_fill");
    fill->raycastTarget = false;
    // Filled mode lets fillAmount decide how much of the sprite is drawn, so progress is shown
    // without resizing the bar. It begins empty at 0.
    fill->filled = true;
    fill->fillAmount = 0.0f;
    engine::Text* percent =
        ui::AddText(ui::Rect(&canvas->transform(), "LoadingPercent", {0, -680}, {400, 70}), "0%", 44);

    auto* initializer = canvas->AddComponent<GameInitializer>();
    // Both pointers must be set before the component's Start runs, because its first step writes
    // 15 percent to them. Left null, they are skipped and no progress shows.
    initializer->LoadingBar = fill;
    initializer->TxtLoadingPercent = percent;
    return initializer;
}

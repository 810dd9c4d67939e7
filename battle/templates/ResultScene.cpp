/*
 * Lays out the screen shown after a battle, and the popup for a player's first one.
 * BuildBattleResultScene creates the canvas, hangs the parts under one inactive root, stores them
 * in the BattleResultManager and only then switches the root on. BuildPlayerFinished makes a
 * result card, used twice in the scene and once in the first-battle popup. The popup is reached
 * through its template path, while the scene is built by a direct call.
 */
#include "battle/templates/ResultScene.h"

#include <string>

#include "battle/BattleResultManager.h"
#include "battle/BotResultController.h"
#include "battle/UIPlayerFinished.h"
#include "battle/UI_PopUp_FirstBattle.h"
#include "battle/templates/ChatTemplates.h"
#include "framework/GameDataFilePath.h"
#include "framework/templates/PopupLayer.h"
#include "gameplay/templates/SongCells.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"

namespace PhotonPvP {

namespace ui = engine::ui;

namespace {

constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color GOLD{1.0f, 0.84f, 0.42f, 1.0f};

// Turns off raycastTarget so that text lying over a button or panel does not take the touch meant
// for it.
engine::Text* Label(engine::GameObject* object, const std::string& text, int size, engine::Color color) {
    engine::Text* label = ui::AddText(object, text, size, color);
    label->raycastTarget = false;
    return label;
}

// The same for pictures. The popup panel calls ui::AddImage itself instead, so its raycastTarget
// keeps the default.
engine::Image* Decor(engine::GameObject* object, const std::string& sprite) {
    engine::Image* image = ui::AddImage(object, sprite);
    image->raycastTarget = false;
    return image;
}

// The root goes inactive before the component is added, so UI_PopUp_FinishFirstBattle does not
// start with unset fields. It is also returned inactive.
engine::GameObject* BuildFirstBattlePopup(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_FinishFirstBattle");
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {960, 1100});
    ui::AddImage(panel, "Sprites/UI/panel");
    root->SetActive(false);
    auto* popup = root->AddComponent<UI_PopUp_FinishFirstBattle>();
    Label(ui::Rect(&panel->transform(), "Title", {0, 440}, {860, 110}), "Your First Battle!", 60,
          engine::Color::White());
    popup->uiLocalPlayer = BuildPlayerFinished(&panel->transform(), 0.0f);
    // The handler keeps a plain pointer to the popup. That holds because the button sits under the
    // root that carries the component, so both go away together.
    popup->btnRematch = ui::MakeButton(&panel->transform(), "ButtonRematch", {0, -420}, {460, 130},
                                       "Sprites/UI/button_primary", "Rematch", [popup] { popup->OnButtonRematch(); });
    popup->m_btnClosePopUp = ui::MakeButton(&panel->transform(), "ButtonClose", {400, 470}, {100, 100},
                                            "Sprites/Icons/icon_close", "");
    return root;
}

}  // namespace

// Positions inside are relative to the card, so the caller chooses only x. The card's y is fixed
// at 120, which the opponent's loader in BuildBattleResultScene repeats.
UIPlayerFinished* BuildPlayerFinished(engine::Transform* parent, float x) {
    engine::GameObject* card = ui::Rect(parent, "PlayerFinished", {x, 120}, {440, 620});
    auto* view = card->AddComponent<UIPlayerFinished>();
    Decor(card, "Sprites/UI/song_cell");
    engine::GameObject* avatar = ui::Rect(&card->transform(), "Avatar", {0, 160}, {220, 220});
    view->imgAvatar = Decor(avatar, "");
    view->imgFrame = Decor(ui::Fill(&avatar->transform(), "Frame", -12.0f), "");
    view->txtName = Label(ui::Rect(&card->transform(), "Name", {0, 10}, {400, 70}), "", 44, engine::Color::White());
    view->txtScore = Label(ui::Rect(&card->transform(), "Score", {0, -80}, {400, 90}), "0", 72, GOLD);
    view->winnerSprite = "Sprites/UI/label_winner";
    view->drawSprite = "Sprites/UI/label_draw";
    // Both sprite paths are kept in the view so the label can change between a win and a draw. It
    // starts with the winner's picture, but hidden.
    view->winnerLabel = Decor(ui::Rect(&card->transform(), "WinnerLabel", {0, 290}, {200, 80}), view->winnerSprite);
    view->winnerLabel->gameObject()->SetActive(false);
    view->resultPoint = ui::Rect(&card->transform(), "ResultPoint", {0, -190}, {300, 80});
    view->txtPoint = Label(view->resultPoint, "+0", 56, SOFT_WHITE);
    view->resultPoint->SetActive(false);
    view->textBox = BuildTextBox(&card->transform(), {0, 380});
    return view;
}

void RegisterResultTemplates() {
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_FINISHFIRSTBATTLE), BuildFirstBattlePopup);
}

BattleResultManager* BuildBattleResultScene() {
    engine::GameObject* canvas = ui::MakeCanvas("BattleResultCanvas", 0);
    ui::AddImage(ui::Fill(&canvas->transform(), "Background"), "Sprites/Lanes/background_default")->raycastTarget =
        false;
    engine::GameObject* root = ui::Fill(&canvas->transform(), "BattleResult");
    // Wired while inactive, so that the manager's first frame sees every part.
    root->SetActive(false);
    auto* manager = root->AddComponent<BattleResultManager>();
    engine::Transform* t = &root->transform();

    // The battle's song: its cover, name and author.
    engine::GameObject* song = ui::Rect(t, "SongItem", {0, 790}, {900, 170});
    Decor(song, "Sprites/UI/song_cell");
    manager->m_textureSong = AddSongCoverStore(song);
    manager->imgSongCover = Decor(ui::Rect(&song->transform(), "Cover", {-355, 0}, {140, 140}), "");
    manager->txtSongName =
        Label(ui::Rect(&song->transform(), "SongName", {75, 30}, {660, 70}), "", 46, engine::Color::White());
    manager->txtSongAuthor = Label(ui::Rect(&song->transform(), "SongAuthor", {75, -36}, {660, 50}), "", 34,
                                   SOFT_WHITE);
    manager->titleResult = Decor(ui::Rect(t, "Title", {0, 600}, {520, 135}), "Sprites/UI/title_result");
    manager->titleLose = "Sprites/UI/title_lose";
    manager->uiLocalPlayer = BuildPlayerFinished(t, -250.0f);
    manager->uiOtherPlayer = BuildPlayerFinished(t, 250.0f);
    // Same centre as the opponent's card (x 250, y 120), so the loader appears in the middle of
    // it.
    manager->m_otherPlayerLoaderAnime = ui::Rect(t, "OtherLoader", {250, 120}, {160, 160});
    Decor(manager->m_otherPlayerLoaderAnime, "Sprites/UI/button_neutral");
    engine::GameObject* loading = ui::Rect(t, "Loading", {0, -280}, {800, 80});
    manager->textLoading = loading->AddComponent<UITextLoading>();
    manager->textLoading->txtMsg = Label(loading, "", 44, SOFT_WHITE);
    manager->botResultController = root->AddComponent<BotResultController>();

    struct ResultButton {
        const char* name;
        const char* label;
        engine::Vector2 position;
        void (*action)(BattleResultManager*);
    };
    // Each lambda captures nothing, which is what lets it convert to the plain function pointer in
    // ResultButton. The wrappers also give OnButtonReduel its argument, so all five fit one
    // signature.
    const ResultButton buttons[] = {
        {"ButtonReduel", "Re-Duel", {-250, -440}, [](BattleResultManager* m) { m->OnButtonReduel(true); }},
        {"ButtonRematch", "Rematch", {250, -440}, [](BattleResultManager* m) { m->OnButtonRematch(); }},
        {"ButtonHome", "Home", {-330, -620}, [](BattleResultManager* m) { m->OnButtonHome(); }},
        {"ButtonRank", "Rank", {0, -620}, [](BattleResultManager* m) { m->OnButtonRank(); }},
        {"ButtonChat", "Chat", {330, -620}, [](BattleResultManager* m) { m->OnButtonChat(); }},
    };
    for (const ResultButton& button : buttons) {
        // Copied out because `buttons` is gone once this function returns, while the click handler
        // runs later. Capturing `button` by reference would leave it dangling.
        const auto action = button.action;
        ui::MakeButton(t, button.name, button.position, {300, 130}, "Sprites/UI/button_primary", button.label,
                       [manager, action] { action(manager); });
    }
    // Made before the root is activated, so the layer is already there when the manager starts.
    BuildPopupLayer();
    // Keep this last: a part assigned after it could still be unset when the manager first runs.
    root->SetActive(true);
    return manager;
}

}  // namespace PhotonPvP

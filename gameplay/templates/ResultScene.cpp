/*
 * Assembles the result screen's widgets and hands them to one controller, which sits on the canvas
 * and receives the button clicks. The song, score and count texts start empty, since the builder
 * itself reads no run data. The gift popup is only registered here as a template; the controller
 * gets its path, and the popup's objects are made when that template is built. The popup layer
 * comes from a separate builder, and its manager is returned beside the controller.
 */
#include "gameplay/templates/ResultScene.h"

#include <string>

#include "framework/UIPopUpManager.h"
#include "framework/templates/PopupLayer.h"
#include "gameplay/TQ_ResultController.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UIPopUpFreeSong.h"
#include "gameplay/UIStarDisplay.h"
#include "gameplay/templates/SongCells.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

namespace {

// Higher than the 0 given to the result canvas, so that popups lie above it.
constexpr int POPUP_SORTING = 100;
constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};

/// The gift popup: the offered song, three ticks, the progress bar and the claim button.
engine::GameObject* BuildFreeSongPopup(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_FreeSong");
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {960, 900});
    ui::AddImage(panel, "Sprites/UI/panel")->raycastTarget = false;
    auto* popup = root->AddComponent<UIPopUpFreeSong>();
    ui::AddText(ui::Rect(&panel->transform(), "Title", {0, 360}, {900, 100}), "Free Song", 64);
    engine::GameObject* cellSlot = ui::Rect(&panel->transform(), "Song", {0, 160}, {1080, 280});
    // The row is built directly instead of through its template path, because the popup needs the
    // item component at once. The cell fills its slot, so the slot's size sets the size of the
    // row.
    popup->m_songItem = BuildSongCell(&cellSlot->transform())->GetComponent<TQ_UISongListItem>();
    // The gift shows one song, not a row of a list: no row number.
    popup->m_songItem->m_txtIndex->gameObject()->SetActive(false);
    // Cleared only after the text object was hidden through it. The object stays in the cell, but
    // the item no longer holds a text to write a number into.
    popup->m_songItem->m_txtIndex = nullptr;
    popup->m_sprSongDefault = SONG_COVER_SPRITES[0];
    // Must be set before the loop below, which gives each tick picture 0 as its starting look.
    popup->m_sprTick = {"Sprites/UI/button_neutral", "Sprites/UI/button_primary"};
    // Subtracting 1 centres the row for three ticks, at x = -200, 0 and 200. Another number of
    // views would need a new offset to stay centred.
    for (int i = 0; i < UIPopUpFreeSong::VIEWS_FOR_GIFT; ++i) {
        engine::GameObject* tick = ui::Rect(&panel->transform(), "Tick" + std::to_string(i + 1),
                                            {(static_cast<float>(i) - 1.0f) * 200.0f, -60}, {90, 90});
        popup->m_imgTicks.push_back(ui::AddImage(tick, popup->m_sprTick[0]));
    }
    popup->m_imgPercent = ui::AddImage(ui::Rect(&panel->transform(), "Progress", {0, -170}, {640, 40}),
                                       "Sprites/UI/button_primary");
    popup->m_imgPercent->filled = true;
    // Claim and Close run the same handler. Capturing the raw popup pointer works because the
    // component sits on the root object, above both buttons in the hierarchy.
    popup->m_btnClaim =
        ui::MakeButton(&panel->transform(), "ButtonClaim", {0, -300}, {400, 120}, "Sprites/UI/button_primary",
                       "Claim", [popup] { popup->OnButtonClosePopUp(); })
            ->gameObject();
    // Bound here rather than through the popup base so that the close also tells the controller.
    ui::MakeButton(&panel->transform(), "ButtonClose", {420, 390}, {100, 100}, "Sprites/UI/button_neutral",
                   "X", [popup] { popup->OnButtonClosePopUp(); });
    return root;
}

}  // namespace

ResultSceneObjects BuildResultScene() {
    // Registration comes first so that the cell and popup paths handed out below already have
    // builders behind them.
    RegisterSongCellTemplates();
    engine::Templates::Register(FREE_SONG_POPUP_PATH, BuildFreeSongPopup);

    engine::GameObject* canvas = ui::MakeCanvas("ResultCanvas", 0);
    ui::AddImage(ui::Fill(&canvas->transform(), "Background"), "Sprites/Lanes/background_default")
        ->raycastTarget = false;
    // The controller lives on the canvas that holds the buttons, which is why their callbacks can
    // keep a plain pointer to it.
    auto* controller = canvas->AddComponent<TQ_ResultController>();

    controller->m_txtSongName =
        ui::AddText(ui::Rect(&canvas->transform(), "SongName", {0, 690}, {1000, 90}), "", 56, SOFT_WHITE);
    // With size 140 the star centres are 154 units apart, at x = -154, 0 and 154.
    controller->m_uiStar = MakeStars(&canvas->transform(), {0, 560}, 140.0f);
    controller->m_txtScore = ui::AddText(ui::Rect(&canvas->transform(), "Score", {0, 400}, {1000, 140}), "",
                                         120, engine::Color::White());
    controller->m_txtPerfect =
        ui::AddText(ui::Rect(&canvas->transform(), "Perfect", {-220, 300}, {520, 70}), "", 44, SOFT_WHITE);
    controller->m_txtPercent =
        ui::AddText(ui::Rect(&canvas->transform(), "Percent", {260, 300}, {360, 70}), "", 44, SOFT_WHITE);

    // The next songs: a clipped, recycling list.
    controller->m_songList = BuildSongListView(&canvas->transform(), "SongList", {0, -190}, {1080, 840});
    controller->m_popupFreeSong = FREE_SONG_POPUP_PATH;

    // The two next-song buttons share one place, size and handler. Both objects are handed to the
    // controller, and the choice between them is not made in this builder. Moving one means moving
    // the other.
    controller->m_btnNext =
        ui::MakeButton(&canvas->transform(), "ButtonNext", {0, -700}, {600, 140}, "Sprites/UI/button_primary",
                       "Next Song", [controller] { controller->OnButtonNextSong(); })
            ->gameObject();
    controller->m_btnNextAds = ui::MakeButton(&canvas->transform(), "ButtonNextAds", {0, -700}, {600, 140},
                                              "Sprites/UI/button_secondary", "Unlock Next Song",
                                              [controller] { controller->OnButtonNextSong(); })
                                   ->gameObject();
    ui::MakeButton(&canvas->transform(), "ButtonReplay", {-270, -860}, {480, 130},
                   "Sprites/UI/button_secondary", "Replay", [controller] { controller->OnButtonReplay(); });
    ui::MakeButton(&canvas->transform(), "ButtonHome", {270, -860}, {480, 130}, "Sprites/UI/button_secondary",
                   "Home", [controller] { controller->OnButtonHome(); });

    ResultSceneObjects out;
    out.controller = controller;
    // The popup layer takes no parent from here, so it is not built under the result canvas.
    out.popups = BuildPopupLayer(POPUP_SORTING);
    return out;
}

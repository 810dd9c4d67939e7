/*
 * Builds the lobby and the battle notice in code and registers both under their popup paths. Each
 * builder makes a root with a panel, adds the popup component, and stores the parts that the
 * component's SetUp fills in later. Button presses are bound here to the popup's own handlers.
 * BuildPlayerCard is outside the unnamed namespace, so other code can build the same card.
 */
#include "battle/templates/LobbyTemplates.h"

#include <string>

#include "battle/UILoaderAnime.h"
#include "battle/UIPlayerMatching.h"
#include "battle/UI_PopUp_Lobby.h"
#include "battle/UI_PopUp_PvPNotification.h"
#include "framework/GameDataFilePath.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

namespace PhotonPvP {

namespace {

constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color GOLD{1.0f, 0.84f, 0.42f, 1.0f};

engine::Text* Label(engine::Transform* parent, const char* name, engine::Vector2 position, engine::Vector2 size,
                    const std::string& text, int fontSize, engine::Color color = engine::Color::White()) {
    engine::Text* label = ui::AddText(ui::Rect(parent, name, position, size), text, fontSize, color);
    // Labels take no pointer hits, so one placed over a button does not block it.
    label->raycastTarget = false;
    return label;
}

}  // namespace

/// A slot card: avatar in its frame, name and points, and the placeholders of an empty slot.
UIPlayerMatching* BuildPlayerCard(engine::Transform* parent, const char* name, engine::Vector2 position) {
    engine::GameObject* card = ui::Rect(parent, name, position, {400, 520});
    auto* view = card->AddComponent<UIPlayerMatching>();
    engine::GameObject* avatar = ui::Rect(&card->transform(), "Avatar", {0, 80}, {260, 260});
    view->imgAvatar = ui::AddImage(avatar, "");
    // The frame has the same centre as the avatar and is 300 wide against 260, so it reaches 20
    // beyond it on each side.
    view->imgFrame = ui::AddImage(ui::Rect(&card->transform(), "Frame", {0, 80}, {300, 300}), "");
    view->txtName = Label(&card->transform(), "Name", {0, -120}, {400, 70}, "", 44);
    view->txtScore = Label(&card->transform(), "Score", {0, -200}, {400, 60}, "0", 40, GOLD);
    // The placeholder frame covers the same area as the real one, and the placeholder text below
    // lies between the name and the score. The two looks are therefore meant to take turns, not to
    // show together.
    view->frameDefault = ui::Rect(&card->transform(), "FrameDefault", {0, 80}, {300, 300});
    ui::AddImage(view->frameDefault, "Sprites/UI/panel");
    view->infoDefault = ui::Rect(&card->transform(), "InfoDefault", {0, -160}, {400, 140});
    Label(&view->infoDefault->transform(), "Waiting", {0, 0}, {400, 80}, "?", 56, SOFT_WHITE);
    // A slot starts empty: the placeholder shows until a player is set up.
    view->txtName->gameObject()->SetActive(false);
    view->txtScore->gameObject()->SetActive(false);
    return view;
}

namespace {

engine::GameObject* BuildLobby(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_Lobby");
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {1000, 1200});
    ui::AddImage(panel, "Sprites/UI/panel");
    // Switched off before the lobby component is added, so the lobby is not active while its slots
    // and loader are still unset.
    root->SetActive(false);
    auto* lobby = root->AddComponent<UI_PopUp_Lobby>();
    Label(&panel->transform(), "Title", {0, 520}, {800, 100}, "Finding opponent", 60);
    // The array order matters: the matchmaking SetUp puts the local player in slot 0, here on the
    // left, and the opponent in slot 1. Cards 400 wide centred at -230 and 230 leave a gap of 60
    // in the middle for the "VS".
    lobby->players[0] = BuildPlayerCard(&panel->transform(), "Player0", {-230, 80});
    lobby->players[1] = BuildPlayerCard(&panel->transform(), "Player1", {230, 80});
    Label(&panel->transform(), "Versus", {0, 80}, {120, 100}, "VS", 64, GOLD);

    engine::GameObject* loader = ui::Rect(&panel->transform(), "Loader", {0, -300}, {300, 120});
    auto* countdown = loader->AddComponent<UILoaderAnimeTime>();
    // The lobby needs this pointer to run its countdown: both SetUp forms skip the countdown when
    // it is null. The circle and the timer text belong to the loader, not to the lobby.
    lobby->lobbyLoader = countdown;
    engine::GameObject* circle = ui::Rect(&loader->transform(), "Circle", {-100, 0}, {90, 90});
    ui::AddImage(circle, "Sprites/UI/loading");
    countdown->loadingCircle = &circle->transform();
    countdown->txtTimer = Label(&loader->transform(), "Timer", {50, 0}, {180, 100}, "30s", 52);

    lobby->btnStart = ui::MakeButton(&panel->transform(), "ButtonStart", {250, -480}, {360, 120},
                                     "Sprites/UI/button_primary", "Start", [lobby] { lobby->OnButtonStart(); })
                          ->gameObject();
    // Hidden from the start, and both SetUp forms hide it again. Its press is still bound to
    // OnButtonStart.
    lobby->btnStart->SetActive(false);
    ui::MakeButton(&panel->transform(), "ButtonExit", {0, -480}, {360, 120}, "Sprites/UI/button_neutral", "Exit",
                   [lobby] { lobby->OnButtonExit(); });
    return root;
}

engine::GameObject* BuildNotification(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_PvPNotification");
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {900, 760});
    ui::AddImage(panel, "Sprites/UI/panel");
    root->SetActive(false);
    auto* notice = root->AddComponent<UI_PopUp_PvPNotification>();
    notice->txtTitle = Label(&panel->transform(), "Title", {0, 280}, {800, 100}, "", 58);
    notice->txtMsg = Label(&panel->transform(), "Message", {0, 40}, {800, 320}, "", 40, SOFT_WHITE);
    // The message comes from the caller and may be long, so it wraps within its box.
    notice->txtMsg->overflow = engine::TextOverflow::Wrap;
    notice->iconReduel = ui::Rect(&panel->transform(), "IconReduel", {-300, 280}, {90, 90});
    ui::AddImage(notice->iconReduel, "Sprites/Icons/icon_reduel");
    // Stays hidden until SetUp is told that the notice is about a re-duel.
    notice->iconReduel->SetActive(false);
    // Starts with the green face; SetUp then picks green or purple for each notice. The button's
    // own caption is left empty because the label made next takes its place.
    notice->btnConfirm = ui::MakeButton(&panel->transform(), "ButtonConfirm", {0, -260}, {420, 130},
                                        notice->sprGreen, "", [notice] { notice->OnButtonConfirm(); });
    // Kept as a separate label so that SetUp can write the button's name through txtButton.
    notice->txtButton = Label(&notice->btnConfirm->transform(), "Label", {0, 0}, {400, 110}, "OK", 48);
    // SetUp decides for each notice whether this button can be pressed.
    notice->btnPanelClose = ui::MakeButton(&panel->transform(), "ButtonClose", {390, 320}, {100, 100},
                                           "Sprites/Icons/icon_close", "", [notice] { notice->OnButtonClose(); });
    return root;
}

}  // namespace

void RegisterLobbyTemplates() {
    // The builders are only handed over here and not run. Registration has to come before either
    // popup is requested by its path.
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_LOBBY), BuildLobby);
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_PvPNOTIFICATION), BuildNotification);
}

}  // namespace PhotonPvP

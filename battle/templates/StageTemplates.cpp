/*
 * Builds what lies over the play field during a battle: two score cards, a count-in and a leave
 * button, plus the popup for a battle already won. BuildStage calls BuildCard for each player, and
 * each card calls BuildEmojiView twice; the pointers travel upwards into UIPlayerScore and then
 * BattleManager. Both popup roots are returned inactive, and parts such as the emoji, the K.O.
 * sign and the count-in start hidden.
 */
#include "battle/templates/StageTemplates.h"

#include <string>

#include "battle/BattleManager.h"
#include "battle/EmojiView.h"
#include "battle/UIPlayerScore.h"
#include "framework/GameDataFilePath.h"
#include "home/templates/TemplateParts.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;
using templates::Decor;
using templates::Label;

namespace PhotonPvP {

namespace {

constexpr engine::Color CARD{0.10f, 0.09f, 0.22f, 0.85f};
constexpr engine::Color GOLD{1.0f, 0.84f, 0.42f, 1.0f};

/// One card: `mirrored` puts the avatar on the right (the opponent's card).
UIPlayerScore* BuildCard(engine::Transform* parent, const char* name, float x, bool mirrored) {
    engine::GameObject* card = ui::Rect(parent, name, {x, 0}, {500, 170});
    auto* view = card->AddComponent<UIPlayerScore>();
    engine::Image* bg = Decor(card, "", CARD);
    // Flips the layout around the card's centre. With side = 1 the 130-wide avatar spans 105 to
    // 235 and the 320-wide texts span -220 to 100; with side = -1 the same numbers change sign.
    // Either way 5 units keep them apart.
    const float side = mirrored ? 1.0f : -1.0f;
    engine::GameObject* avatar = ui::Rect(&card->transform(), "Avatar", {side * 170, 0}, {130, 130});
    view->imgAvatar = Decor(avatar, "");
    view->imgFrame = Decor(ui::Fill(&avatar->transform(), "Frame", -8.0f), "");
    view->txtName = Label(ui::Rect(&card->transform(), "Name", {-side * 60, 35}, {320, 60}), "", 36,
                          engine::Color::White(),
                          mirrored ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft);
    view->txtScore = Label(ui::Rect(&card->transform(), "Score", {-side * 60, -35}, {320, 70}), "0", 52, GOLD,
                           mirrored ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft);
    // A long score is made smaller instead of running out of its 320-wide box towards the avatar.
    view->txtScore->overflow = engine::TextOverflow::Shrink;

    // Hangs from the card's lower edge at -85, reaching from -80 down to -220. Both emoji views
    // share this parent, so one SetActive hides the two.
    view->transEmoji = ui::Rect(&card->transform(), "Emoji", {side * 170, -150}, {140, 140});
    view->animDA = BuildEmojiView(&view->transEmoji->transform(), "EmojiDA", 140);
    view->animTnu = BuildEmojiView(&view->transEmoji->transform(), "EmojiTnu", 140);
    view->transEmoji->SetActive(false);

    view->animKO = ui::Rect(&card->transform(), "KO", {0, 0}, {260, 120});
    Label(view->animKO, "K.O.", 84, {0.95f, 0.25f, 0.25f, 1.0f})->outline = true;
    view->animKO->SetActive(false);

    view->grayscale = card->AddComponent<GrayscaleController>();
    // Only the pictures are listed; the name, score and K.O. texts are not passed to the
    // controller.
    view->grayscale->images = {bg, view->imgAvatar, view->imgFrame};
    return view;
}

engine::GameObject* BuildStage(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_BattleStage");
    // Inactive while it is wired, so that its first frame sees every part.
    root->SetActive(false);
    auto* manager = root->AddComponent<BattleManager>();
    engine::GameObject* top = ui::Rect(&root->transform(), "Cards", {0, 780}, {1060, 180});
    // Cards 500 wide at -275 and 275 leave 50 between them and end at 525 on each side, inside the
    // 1060-wide strip.
    manager->localPlayerScore = BuildCard(&top->transform(), "LocalPlayer", -275, false);
    manager->otherPlayerScore = BuildCard(&top->transform(), "OtherPlayer", 275, true);
    // Only the opponent's card starts hidden; the local player's is visible as soon as the stage
    // is.
    manager->otherPlayerScore->gameObject()->SetActive(false);
    manager->cooldownAnim = ui::Rect(&root->transform(), "CountIn", {0, 100}, {600, 400});
    manager->cooldownText = Label(manager->cooldownAnim, "3", 220, engine::Color::White());
    manager->cooldownText->outline = true;
    manager->cooldownAnim->SetActive(false);
    // Leaving the battle: out of the room, then home (the opponent's result settles without us).
    ui::MakeButton(&root->transform(), "ButtonLeave", {0, 905}, {200, 72}, "Sprites/UI/button_neutral", "Leave",
                   [manager] {
                       manager->OnButtonQuit();
                       manager->GotoMenuHome();
                   });
    return root;
}

engine::GameObject* BuildAlreadyWon(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_AlreadyWon");
    root->SetActive(false);
    auto* popup = root->AddComponent<UI_PopUp_AlreadyWon>();
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {900, 700});
    ui::AddImage(panel, "Sprites/UI/panel");
    Label(ui::Rect(&panel->transform(), "Title", {0, 220}, {800, 120}), "You Win!", 80, GOLD)->outline = true;
    engine::Text* line = Label(ui::Rect(&panel->transform(), "Message", {0, 40}, {780, 200}),
                               "Your opponent has finished with a lower score.", 44, engine::Color::White());
    line->overflow = engine::TextOverflow::Wrap;
    ui::MakeButton(&panel->transform(), "ButtonClose", {0, -220}, {420, 130}, "Sprites/UI/button_primary", "OK",
                   [popup] { popup->OnButtonClose(); });
    return root;
}

}  // namespace

// BuildCard calls this from further up, relying on the declaration in the header. The view is
// returned active; BuildCard hides it through its parent.
EmojiView* BuildEmojiView(engine::Transform* parent, const char* name, float size) {
    engine::GameObject* object = ui::Rect(parent, name, {0, 0}, {size, size});
    auto* view = object->AddComponent<EmojiView>();
    view->m_badge = Decor(object, "");
    engine::GameObject* face = ui::Fill(&object->transform(), "Face");
    // The face takes 60% of the view's size as its font size, with the fraction dropped: 140 gives
    // 84.
    view->m_face = Label(face, "", static_cast<int>(size * 0.6f), engine::Color::White());
    view->m_face->outline = true;
    return view;
}

void RegisterStageTemplates() {
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_BATTLE_STAGE), BuildStage);
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_ALREADY_WON), BuildAlreadyWon);
}

}  // namespace PhotonPvP

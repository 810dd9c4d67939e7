/*
 * Builds four popups around starting an online battle: the main panel, the rules, the choice of
 * mode and the matched splash. Each builder makes an inactive root, adds the component that runs
 * the popup, fills its fields with the parts it needs and returns the root still inactive. Button
 * handlers hold a pointer to a component on that root or on the button itself and call straight
 * into it. RegisterTabTemplates ties each builder to its path.
 */
#include "battle/templates/TabTemplates.h"

#include <array>
#include <string>

#include "battle/LauncherManager.h"
#include "battle/UIBattleModeItem.h"
#include "battle/UI_PopUp_BattleOnline.h"
#include "battle/UI_PopUp_BattleRule.h"
#include "battle/UI_PopUp_MatchingFake.h"
#include "battle/UI_PopUp_SelectBattleMode.h"
#include "battle/templates/LobbyTemplates.h"
#include "framework/GameDataFilePath.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIFactory.h"
#include "profile/ProfileManager.h"

namespace ui = engine::ui;

namespace PhotonPvP {

namespace {

constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color GOLD{1.0f, 0.84f, 0.42f, 1.0f};
constexpr engine::Color SHADE{0.0f, 0.0f, 0.0f, 0.6f};

/// Battle points (all modes) each mode needs, in BattleMode order.
constexpr std::array<int, 3> MODE_REQUIREMENTS{0, 50, 150};

// Creates the object and its text in one go, and turns raycastTarget off so the text does not take
// touches from a button beneath.
engine::Text* Label(engine::Transform* parent, const char* name, engine::Vector2 position, engine::Vector2 size,
                    const std::string& text, int fontSize, engine::Color color = engine::Color::White()) {
    engine::Text* label = ui::AddText(ui::Rect(parent, name, position, size), text, fontSize, color);
    label->raycastTarget = false;
    return label;
}

engine::GameObject* BuildBattleOnline(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_BattleOnline");
    // Switched off before any component is added, so that UI_PopUp_BattleOnline and
    // LauncherManager do not start while their fields are unset. The other builders here do the
    // same.
    root->SetActive(false);
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {1000, 1400});
    ui::AddImage(panel, "Sprites/UI/panel");
    auto* tab = root->AddComponent<UI_PopUp_BattleOnline>();
    // Shares the root with the tab, so the two are switched on, off and destroyed together.
    tab->launcherManager = root->AddComponent<LauncherManager>();

    Label(&panel->transform(), "Title", {0, 600}, {800, 100}, "Online Battle", 64);
    tab->txtBattleMode = Label(&panel->transform(), "Mode", {0, 470}, {700, 90}, "", 56, GOLD);
    ui::MakeButton(&panel->transform(), "ButtonSelectMode", {380, 470}, {160, 100}, "Sprites/UI/button_neutral",
                   "Mode", [tab] { tab->OnButtonSelectMode(); });
    Label(&panel->transform(), "TotalMatchLabel", {-220, 300}, {400, 70}, "Matches", 40, SOFT_WHITE);
    tab->txtTotalMatch = Label(&panel->transform(), "TotalMatch", {-220, 220}, {400, 90}, "0", 56);
    Label(&panel->transform(), "TotalPointLabel", {220, 300}, {400, 70}, "Battle Points", 40, SOFT_WHITE);
    tab->txtTotalPoint = Label(&panel->transform(), "TotalPoint", {220, 220}, {400, 90}, "0", 56, GOLD);

    ui::MakeButton(&panel->transform(), "ButtonRule", {-250, 20}, {360, 120}, "Sprites/UI/button_neutral", "Rules",
                   [tab] { tab->OnButtonBattleRule(); });
    ui::MakeButton(&panel->transform(), "ButtonRanking", {250, 20}, {360, 120}, "Sprites/UI/button_neutral",
                   "Ranking", [tab] { tab->OnButtonRanking(); });
    ui::MakeButton(&panel->transform(), "ButtonPlay", {0, -300}, {520, 160}, "Sprites/UI/button_primary", "Play",
                   [tab] { tab->OnButtonPlay(); });

    // The lock covers the play entry and tells how many stars open the battle.
    tab->objLocked = ui::Rect(&panel->transform(), "Locked", {0, -300}, {520, 160});
    // Has the same position and size as ButtonPlay and keeps the default raycastTarget, unlike the
    // icon and text on it. The lock is not hidden here, so the entry looks locked until the tab
    // changes that.
    ui::AddImage(tab->objLocked, "Sprites/UI/button_neutral");
    ui::AddImage(ui::Rect(&tab->objLocked->transform(), "Icon", {-180, 4}, {90, 90}), "Sprites/Icons/icon_lock")
        ->raycastTarget = false;
    tab->txtBattleRequired = Label(&tab->objLocked->transform(), "Required", {50, 4}, {360, 90}, "", 48);
    return root;
}

engine::GameObject* BuildBattleRule(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_BattleRule");
    root->SetActive(false);
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {900, 1000});
    ui::AddImage(panel, "Sprites/UI/panel");
    auto* rule = root->AddComponent<UI_PopUp_BattleRule>();
    Label(&panel->transform(), "Title", {0, 420}, {800, 100}, "Battle Rules", 60);
    engine::Text* body = Label(&panel->transform(), "Rules", {0, 40}, {780, 620},
                               "You are matched with a player of your battle mode, or a bot when nobody is "
                               "found in time. Both play the same song; the higher score wins. Winning earns "
                               "battle points, losing costs some. Battle points open the harder modes.",
                               40, SOFT_WHITE);
    body->overflow = engine::TextOverflow::Wrap;
    // No handler is passed; the popup gets the button through m_btnClosePopUp. The mode popup
    // differs, as its close button calls OnButtonClose directly.
    rule->m_btnClosePopUp = ui::MakeButton(&panel->transform(), "ButtonClose", {340, 440}, {100, 100},
                                           "Sprites/Icons/icon_close", "");
    return root;
}

engine::GameObject* BuildSelectBattleMode(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_SelectBattleMode");
    root->SetActive(false);
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {900, 1100});
    ui::AddImage(panel, "Sprites/UI/panel");
    auto* select = root->AddComponent<UI_PopUp_SelectBattleMode>();
    Label(&panel->transform(), "Title", {0, 470}, {800, 100}, "Battle Mode", 60);
    // Goes by the length of modeItems, and MODE_REQUIREMENTS is read with the same unchecked
    // index, so that array must have a value for each item. The first three rows are centred at y
    // = 260, 20 and -220; being 200 high, they stay 40 apart.
    for (size_t i = 0; i < select->modeItems.size(); ++i) {
        // The index is taken as the enum value, so the order of BattleMode decides the row, the
        // name and the requirement together. Index 1, for example, gets the row at y = 20 and
        // needs 50 points.
        const auto mode = static_cast<::BattleMode>(i);
        const std::string name(ProfileManager::BattleModeName(mode));
        engine::Button* button =
            ui::MakeButton(&panel->transform(), "Mode_" + name, {0, 260.0f - 240.0f * static_cast<float>(i)},
                           {700, 200}, "Sprites/UI/button_neutral", name);
        auto* item = button->gameObject()->AddComponent<UIBattleModeItem>();
        item->requireValue = MODE_REQUIREMENTS[i];
        item->battleMode = mode;
        item->objectLock = ui::Rect(&button->transform(), "Lock", {300, 0}, {90, 90});
        ui::AddImage(item->objectLock, "Sprites/Icons/icon_lock");
        // Added afterwards because the handler needs `item`, which can be attached only once the
        // button's object exists.
        button->onClick.AddListener([item] { item->OnClickButton(); });
        select->modeItems[i] = item;
    }
    // One box serves all modes and starts hidden. The text sits inside it, so showing the box
    // shows both.
    select->boxRequire = ui::Rect(&panel->transform(), "RequireBox", {0, -440}, {820, 140});
    ui::AddImage(select->boxRequire, "", SHADE);
    select->txtRequire = Label(&select->boxRequire->transform(), "Require", {0, 0}, {800, 120}, "", 36);
    select->txtRequire->overflow = engine::TextOverflow::Wrap;
    select->boxRequire->SetActive(false);
    ui::MakeButton(&panel->transform(), "ButtonClose", {390, 500}, {100, 100}, "Sprites/Icons/icon_close", "",
                   [select] { select->OnButtonClose(); });
    return root;
}

engine::GameObject* BuildMatchingFake(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_MatchingFake");
    root->SetActive(false);
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, 0}, {1000, 900});
    ui::AddImage(panel, "Sprites/UI/panel");
    auto* splash = root->AddComponent<UI_PopUp_MatchingFake>();
    // The two cards stand at equal distances from the centre, where the VS label sits at the same
    // height.
    splash->players[0] = BuildPlayerCard(&panel->transform(), "Player0", {-230, 40});
    splash->players[1] = BuildPlayerCard(&panel->transform(), "Player1", {230, 40});
    Label(&panel->transform(), "Versus", {0, 40}, {120, 100}, "VS", 64, GOLD);
    splash->txtCooldown = Label(&panel->transform(), "Cooldown", {0, -330}, {300, 90}, "0s", 48, SOFT_WHITE);
    // The label is a child of `anim`, so switching that one object shows or hides the whole
    // notice.
    splash->anim = ui::Rect(&panel->transform(), "Matched", {0, 360}, {800, 120});
    Label(&splash->anim->transform(), "Label", {0, 0}, {800, 120}, "Matched!", 72, GOLD);
    splash->anim->SetActive(false);
    return root;
}

}  // namespace

// Run this before any of the four popups is created by path.
void RegisterTabTemplates() {
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_BATTLE_ONLINE), BuildBattleOnline);
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_BATTLE_RULE), BuildBattleRule);
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_SELECT_BATTLE_MODE), BuildSelectBattleMode);
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_MATCHING_FAKE), BuildMatchingFake);
}

}  // namespace PhotonPvP

/*
 * Builds the battle ranking popup and registers it, together with its list row, under the paths
 * they are created from. The shared leaderboard code supplies the frame and the board; BuildPopup
 * adds the mode badge and the tabs and stores them in the popup component. The tabs are filled in
 * before the board is built, and the frame's root is returned.
 */
#include "battle/templates/RankingPopup.h"

#include <string>

#include "battle/UI_PopUp_BattleRanking.h"
#include "framework/GameDataFilePath.h"
#include "home/templates/LeaderboardPopup.h"
#include "home/templates/TemplateParts.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIFactory.h"

namespace PhotonPvP {

namespace ui = engine::ui;

namespace {

constexpr engine::Color TEXT_OFF{0.7f, 0.72f, 0.82f, 1.0f};

engine::GameObject* BuildPopup(engine::Transform* parent) {
    const LeaderboardFrame frame = BuildLeaderboardFrame(parent, "UI_PopUp_BattleRanking");
    engine::GameObject* panel = frame.panel;
    auto* popup = BuildLeaderboardPopup<UI_PopUp_BattleRanking>(frame, "Battle Ranking");
    engine::GameObject* icon = ui::Rect(&panel->transform(), "IconBattleMode", {-372, 770}, {170, 55});
    popup->m_iconBattleMode = ui::AddImage(icon, "");
    popup->m_iconBattleMode->raycastTarget = false;
    popup->m_sprBattleModes = {"Sprites/UI/badge_amateur", "Sprites/UI/badge_professional",
                               "Sprites/UI/badge_superstar"};

    engine::GameObject* tabs = ui::Rect(&panel->transform(), "Tabs", {0, 640}, {960, 110});
    const char* names[] = {"Amateur", "Professional", "SuperStar"};
    // Runs MODE_COUNT times, so `names` needs an entry for each mode. Tab centres sit at x = -320,
    // 0 and 320 while each tab is 346 wide, so neighbours overlap by 26.
    for (int i = 0; i < UI_PopUp_BattleRanking::MODE_COUNT; ++i) {
        engine::Button* tab = ui::MakeButton(&tabs->transform(), std::string("Tab") + names[i],
                                             {-320.0f + 320.0f * static_cast<float>(i), 0}, {346, 104},
                                             "Sprites/UI/button_neutral", "");
        popup->m_tabs[static_cast<size_t>(i)] = tab;
        popup->m_txtTabs[static_cast<size_t>(i)] =
            templates::Label(ui::Fill(&tab->gameObject()->transform(), "Label", 10.0f), names[i], 40, TEXT_OFF);
    }
    popup->m_colorOn = engine::Color::White();
    // The labels were created in this same colour, so every tab starts out looking unselected.
    popup->m_colorOff = TEXT_OFF;

    // The path given here has to be the one RegisterRankingTemplates registers the row under.
    BuildLeaderboardBoard(popup, panel, BATTLE_RANKING_ROW_PATH);
    return frame.root;
}

}  // namespace

void RegisterRankingTemplates() {
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_BATTLE_RANKING), BuildPopup);
    RegisterLeaderboardRowTemplate(BATTLE_RANKING_ROW_PATH, "BattleRankingRow");
}

}  // namespace PhotonPvP

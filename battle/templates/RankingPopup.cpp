#include "battle/templates/RankingPopup.h"

#include <string>

#include "battle/UI_PopUp_BattleRanking.h"
#include "framework/GameDataFilePath.h"
#include "home/UIPopUpLeaderboardUser.h"
#include "home/templates/LeaderboardPopup.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIFactory.h"

namespace PhotonPvP {

namespace ui = engine::ui;

namespace {

constexpr float ROW_HEIGHT = 150.0f;
constexpr float LIST_WIDTH = 940.0f;
constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color TEXT_OFF{0.7f, 0.72f, 0.82f, 1.0f};

engine::Text* Label(engine::GameObject* object, const std::string& text, int size, engine::Color color) {
    engine::Text* label = ui::AddText(object, text, size, color);
    label->raycastTarget = false;
    return label;
}

engine::GameObject* BuildPopup(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_BattleRanking");
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, -40}, {1000, 1700});
    ui::AddImage(panel, "Sprites/UI/panel");
    // Inactive while it is wired, so that its first showing sees every part.
    root->SetActive(false);
    auto* popup = root->AddComponent<UI_PopUp_BattleRanking>();

    Label(ui::Rect(&panel->transform(), "Title", {0, 770}, {700, 110}), "Battle Ranking", 64,
          engine::Color::White());
    popup->m_btnClosePopUp = ui::MakeButton(&panel->transform(), "ButtonClose", {420, 770}, {110, 110},
                                            "Sprites/Icons/icon_close", "");
    engine::GameObject* icon = ui::Rect(&panel->transform(), "IconBattleMode", {-420, 770}, {110, 110});
    popup->m_iconBattleMode = ui::AddImage(icon, "");
    popup->m_iconBattleMode->raycastTarget = false;
    popup->m_sprBattleModes = {"Sprites/UI/badge_medium", "Sprites/UI/badge_hard", "Sprites/UI/badge_extreme"};

    engine::GameObject* tabs = ui::Rect(&panel->transform(), "Tabs", {0, 640}, {960, 110});
    const char* names[] = {"Amateur", "Professional", "SuperStar"};
    for (int i = 0; i < UI_PopUp_BattleRanking::MODE_COUNT; ++i) {
        engine::Button* tab = ui::MakeButton(&tabs->transform(), std::string("Tab") + names[i],
                                             {-320.0f + 320.0f * static_cast<float>(i), 0}, {346, 104},
                                             "Sprites/UI/button_neutral", "");
        popup->m_tabs[static_cast<size_t>(i)] = tab;
        popup->m_txtTabs[static_cast<size_t>(i)] =
            Label(ui::Fill(&tab->gameObject()->transform(), "Label", 10.0f), names[i], 40, TEXT_OFF);
    }
    popup->m_colorOn = engine::Color::White();
    popup->m_colorOff = TEXT_OFF;

    engine::GameObject* viewport = ui::Rect(&panel->transform(), "Content", {0, -20}, {LIST_WIDTH, 1140});
    viewport->AddComponent<engine::RectMask2D>();
    engine::GameObject* content = ui::Rect(&viewport->transform(), "Rows", {0, 0}, {0, 0});
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->viewport = viewport->GetComponent<engine::RectTransform>();
    scroll->content = content->GetComponent<engine::RectTransform>();
    auto* list = viewport->AddComponent<engine::RecyclingListView>();
    list->scrollRect = scroll;
    list->spacing = 6.0f;
    popup->m_scrollView = list;
    popup->m_cellViewPrefab = std::string(BATTLE_RANKING_ROW_PATH);
    popup->size = ROW_HEIGHT;
    popup->m_content = viewport;

    popup->m_loading = ui::Rect(&panel->transform(), "Loading", {0, -20}, {LIST_WIDTH, 120});
    Label(popup->m_loading, "Loading…", 48, SOFT_WHITE);

    engine::GameObject* mine = ui::Rect(&panel->transform(), "SlotMine", {0, -710}, {LIST_WIDTH, ROW_HEIGHT});
    popup->m_slotMine = BuildLeaderboardRow(mine);
    return root;
}

}  // namespace

void RegisterRankingTemplates() {
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_BATTLE_RANKING), BuildPopup);
    engine::Templates::Register(std::string(BATTLE_RANKING_ROW_PATH), [](engine::Transform* parent) {
        engine::GameObject* cell = ui::Rect(parent, "BattleRankingRow", {0, 0}, {LIST_WIDTH, ROW_HEIGHT});
        BuildLeaderboardRow(cell);
        return cell;
    });
}

}  // namespace PhotonPvP

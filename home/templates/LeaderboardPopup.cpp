/*
 * Builds the leaderboard popup and its rows in code. RegisterLeaderboardTemplates hands the two
 * builders to the template registry under their paths. BuildPopup puts together frame, tabs, board
 * and covers and stores the parts in the popup component. List cells and the player's own slot
 * come from the same BuildLeaderboardRow, so a change to the row layout reaches both.
 */
#include "home/templates/LeaderboardPopup.h"

#include <functional>
#include <string>
#include <utility>

#include "framework/GameDataFilePath.h"
#include "home/UIButtonView.h"
#include "home/UIPopUpLeaderboard.h"
#include "home/UIPopUpLeaderboardUser.h"
#include "home/UITextView.h"
#include "home/templates/TemplateParts.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;
using templates::Decor;
using templates::Label;

namespace {

constexpr float ROW_HEIGHT = LEADERBOARD_ROW_HEIGHT;
// Shared by the viewport, the loading line, the own slot and the cells so that they line up; in
// the 1000 wide panel it leaves 30 at each side.
constexpr float LIST_WIDTH = 940.0f;
constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color TEXT_OFF{0.7f, 0.72f, 0.82f, 1.0f};
constexpr engine::Color GOLD{1.0f, 0.84f, 0.42f, 1.0f};
constexpr engine::Color COVER{0.12f, 0.11f, 0.24f, 1.0f};

// Makes a region tab: a button, a bar that marks the active tab, and a label. The button's
// built-in text stays empty, because the label is a UITextView whose colours can be changed with
// the tab's state.
UIButtonView* MakeTab(engine::Transform* parent, const char* name, float x, const char* text,
                      std::function<void()> onClick) {
    engine::Button* button =
        ui::MakeButton(parent, name, {x, 0}, {430, 100}, "Sprites/UI/button_neutral", "", std::move(onClick));
    engine::GameObject* go = button->gameObject();
    auto* view = go->AddComponent<UIButtonView>();
    view->m_btn = button;
    // The bar lies along the lower edge: 12 high around -44, it runs from -50 to -38 in a button
    // 100 high.
    view->m_objStatusActive = ui::Rect(&go->transform(), "Active", {0, -44}, {380, 12});
    Decor(view->m_objStatusActive, "Sprites/UI/button_primary");
    engine::GameObject* label = ui::Fill(&go->transform(), "Label", 12.0f);
    view->m_txtView = label->AddComponent<UITextView>();
    view->m_txtView->m_txt = Label(label, text, 44, TEXT_OFF);
    // Needed for the outline colour: UITextView::SetOutlineColor ignores the call while this is
    // off.
    view->m_txtView->m_txt->outline = true;
    return view;
}

/// A full-size view over the board (below the title row), with one line of text.
engine::GameObject* MakeCover(engine::Transform* parent, const char* name, const char* text) {
    // Reaches up to 640 (-90 plus half of 1460), below the close button's lower edge at 715, so
    // the popup can still be closed while a cover is shown.
    engine::GameObject* cover = ui::Rect(parent, name, {0, -90}, {1000, 1460});
    ui::AddImage(cover, "", COVER);  // takes the pointer, so the board under it does nothing
    engine::Text* line =
        Label(ui::Rect(&cover->transform(), "Text", {0, 80}, {860, 300}), text, 52, SOFT_WHITE);
    line->overflow = engine::TextOverflow::Wrap;
    // Both covers start hidden; the popup holds the pointers through which one can be shown.
    cover->SetActive(false);
    return cover;
}

// The frame comes first, since the other parts hang under its panel, and the covers come last, to
// lie over the board. The root is returned still inactive.
engine::GameObject* BuildPopup(engine::Transform* parent) {
    const LeaderboardFrame frame = BuildLeaderboardFrame(parent, "UI_PopUp_LeaderBoard");
    engine::GameObject* panel = frame.panel;
    auto* popup = BuildLeaderboardPopup<UIPopUpLeaderboard>(frame, "Leaderboard");

    engine::GameObject* tabs = ui::Rect(&panel->transform(), "RegionTab", {0, 640}, {900, 110});
    popup->m_objRegionTab = tabs;
    // Tabs 430 wide centred at -225 and 225 leave a gap of 20 between them.
    popup->btnTabGlobal =
        MakeTab(&tabs->transform(), "ButtonGlobal", -225, "Global", [popup] { popup->OnButtonTabGlobal(); });
    popup->btnTabLocal =
        MakeTab(&tabs->transform(), "ButtonLocal", 225, "Local", [popup] { popup->OnButtonTabLocal(); });
    popup->m_colorTextActive = engine::Color::White();
    popup->m_colorTextOff = TEXT_OFF;

    BuildLeaderboardBoard(popup, panel, LEADERBOARD_ROW_PATH);

    popup->m_objCommingSoon = MakeCover(&panel->transform(), "CommingSoon",
                                        "Coming soon: collect 5 stars to open the leaderboard.");
    popup->m_objLocked = MakeCover(&panel->transform(), "Locked", "The leaderboard is locked.");
    return frame.root;
}

}  // namespace

// Turns the given object into a row and returns its component. Texts and pictures that depend on
// the user stay blank until SetData fills them. Positions count from the row's centre: the
// contents run from -453 (rank icon) to 453 (star), inside the 470 on each side.
UIPopUpLeaderboardUser* BuildLeaderboardRow(engine::GameObject* row) {
    auto* user = row->AddComponent<UIPopUpLeaderboardUser>();
    // Indexed by rank minus 1. The second entry also serves list rows outside the first three
    // ranks and matches the background the row is built with.
    user->m_bgSprites = {"Sprites/UI/button_primary", "Sprites/UI/song_cell", "Sprites/UI/button_secondary"};
    user->m_mineBgSprite = "Sprites/UI/button_neutral";
    user->m_rankIcons = {"Sprites/UI/rank_1", "Sprites/UI/rank_2", "Sprites/UI/rank_3"};
    user->m_bg = Decor(row, "Sprites/UI/song_cell");

    user->m_rankIcon = Decor(ui::Rect(&row->transform(), "RankIcon", {-405, 0}, {96, 96}), "");
    // Shown by list rows of the first three ranks only; the own slot shows its rank as text.
    user->m_rankIcon->gameObject()->SetActive(false);
    // Shares the icon's place at -405; SetData shows one of the two in a list row.
    user->m_textRank =
        Label(ui::Rect(&row->transform(), "Rank", {-405, 0}, {110, 90}), "", 44, engine::Color::White());
    // The box is 110 wide, and the text may be as long as "1000+".
    user->m_textRank->overflow = engine::TextOverflow::Shrink;

    engine::GameObject* avatar = ui::Rect(&row->transform(), "Avatar", {-275, 0}, {116, 116});
    user->m_ava = Decor(avatar, "");
    user->m_frame = Decor(ui::Fill(&avatar->transform(), "Frame", -8.0f), "");
    // A child of the avatar, hanging over its lower edge: the avatar ends at -58, the tag runs
    // from -69 to -35.
    user->m_objVIP = ui::Rect(&avatar->transform(), "VIP", {0, -52}, {90, 34});
    Decor(user->m_objVIP, "Sprites/UI/button_primary", GOLD);
    Label(user->m_objVIP, "VIP", 26, engine::Color::Black());

    user->m_flag = Decor(ui::Rect(&row->transform(), "Flag", {-160, 0}, {66, 44}), "");
    // The name's box ends at 205 and the score's starts at 210, so the two do not overlap as long
    // as each text stays in its box.
    user->m_textName = Label(ui::Rect(&row->transform(), "Name", {45, 0}, {320, 80}), "", 44,
                             engine::Color::White(), engine::TextAnchor::MiddleLeft);
    user->m_textScore = Label(ui::Rect(&row->transform(), "Score", {300, 0}, {180, 80}), "", 44, GOLD,
                              engine::TextAnchor::MiddleRight);
    // The same in all rows, so no pointer to it is kept.
    Decor(ui::Rect(&row->transform(), "Star", {425, 0}, {56, 56}), "Sprites/HUD/star_on");
    return user;
}

// Makes the full-size root and the panel that holds the contents. The root is left inactive, so
// the caller can fill the panel first; whoever shows the popup has to activate the root.
LeaderboardFrame BuildLeaderboardFrame(engine::Transform* parent, const std::string& rootName) {
    engine::GameObject* root = ui::Fill(parent, rootName);
    engine::GameObject* panel = ui::Rect(&root->transform(), "Panel", {0, -40}, {1000, 1700});
    ui::AddImage(panel, "Sprites/UI/panel");
    root->SetActive(false);
    return {root, panel};
}

// No action is given to the close button: the caller must add one to the returned button, or
// pressing it closes nothing.
engine::Button* BuildLeaderboardTitle(engine::Transform* panel, const std::string& title) {
    Label(ui::Rect(panel, "Title", {0, 770}, {700, 110}), title, 64, engine::Color::White());
    return ui::MakeButton(panel, "ButtonClose", {420, 770}, {110, 110}, "Sprites/Icons/icon_close", "");
}

// Makes the scrolling list, the loading line and the own slot, and returns them for the caller to
// wire up. No rows are made here.
LeaderboardBoard BuildLeaderboardBoard(engine::Transform* panel) {
    LeaderboardBoard board;
    // The rows: a clipped viewport with a recycling list.
    board.viewport = ui::Rect(panel, "Content", {0, -20}, {LIST_WIDTH, 1140});
    board.viewport->AddComponent<engine::RectMask2D>();
    engine::GameObject* content = ui::Rect(&board.viewport->transform(), "Rows", {0, 0}, {0, 0});
    auto* scroll = board.viewport->AddComponent<engine::ScrollRect>();
    scroll->viewport = board.viewport->GetComponent<engine::RectTransform>();
    scroll->content = content->GetComponent<engine::RectTransform>();
    board.list = board.viewport->AddComponent<engine::RecyclingListView>();
    board.list->scrollRect = scroll;
    board.list->spacing = 6.0f;

    // Centred at the same height as the list and left active, so it is up to the caller to hide it
    // once rows are there.
    board.loading = ui::Rect(panel, "Loading", {0, -20}, {LIST_WIDTH, 120});
    Label(board.loading, "Loading…", 48, SOFT_WHITE);

    // Placed under the panel and not in the viewport, whose lower edge is at -590, so it is
    // neither clipped nor scrolled with the rows.
    engine::GameObject* mine = ui::Rect(panel, "SlotMine", {0, -710}, {LIST_WIDTH, ROW_HEIGHT});
    board.slotMine = BuildLeaderboardRow(mine);
    return board;
}

// The path is copied into a string and the cell name captured by value, because the builder may
// run long after both arguments are gone.
void RegisterLeaderboardRowTemplate(std::string_view path, const std::string& cellName) {
    engine::Templates::Register(std::string(path), [cellName](engine::Transform* parent) {
        // The list places and sizes each cell; the row fills it.
        engine::GameObject* cell = ui::Rect(parent, cellName, {0, 0}, {LIST_WIDTH, ROW_HEIGHT});
        BuildLeaderboardRow(cell);
        return cell;
    });
}

// Has to run before BuildHomeScene, which hides its "Rank" button when the popup's path has no
// template. The row is registered along with the popup because the popup's board refers to it by
// path.
void RegisterLeaderboardTemplates() {
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_LEADERBOARD), BuildPopup);
    RegisterLeaderboardRowTemplate(LEADERBOARD_ROW_PATH, "LeaderboardRow");
}

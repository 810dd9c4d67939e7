#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/GameObject.h"

namespace engine {
class Button;
class RecyclingListView;
}  // namespace engine
class UIPopUpLeaderboardUser;

/// Template path of one leaderboard row.
inline constexpr std::string_view LEADERBOARD_ROW_PATH = "Prefabs/UI_PopUp_LeaderBoard_User";

/// Registers the leaderboard popup ("Prefabs/UI_PopUp_LeaderBoard") and its row template: a
/// panel with a title and close button, the Global and Local tabs, the clipped recycling list,
/// a loading line, the player's own slot under the list, and the coming-soon and locked views
/// over the board.
void RegisterLeaderboardTemplates();

/// Makes `row` (a list cell or the own slot) a leaderboard row: its parts as children and the
/// row view on it.
UIPopUpLeaderboardUser* BuildLeaderboardRow(engine::GameObject* row);

/// Height of one row, in the list and in the own slot.
inline constexpr float LEADERBOARD_ROW_HEIGHT = 150.0f;

/// The popup's frame: a full-size root (inactive while it is wired, so that its first showing
/// sees every part) holding the panel.
struct LeaderboardFrame {
    engine::GameObject* root = nullptr;
    engine::GameObject* panel = nullptr;
};
LeaderboardFrame BuildLeaderboardFrame(engine::Transform* parent, const std::string& rootName);
/// The title and the close button on `panel`; returns the button.
engine::Button* BuildLeaderboardTitle(engine::Transform* panel, const std::string& title);

/// The board under the panel's tabs: the clipped recycling list, the loading line over it and
/// the player's own slot under it.
struct LeaderboardBoard {
    engine::RecyclingListView* list = nullptr;
    engine::GameObject* viewport = nullptr;
    engine::GameObject* loading = nullptr;
    UIPopUpLeaderboardUser* slotMine = nullptr;
};
LeaderboardBoard BuildLeaderboardBoard(engine::Transform* panel);

/// A popup of `Popup` on `frame` with its title and close button; the popup's tabs go on the
/// panel next, then its board (BuildLeaderboardBoard below).
template <class Popup>
Popup* BuildLeaderboardPopup(const LeaderboardFrame& frame, const std::string& title) {
    auto* popup = frame.root->AddComponent<Popup>();
    popup->m_btnClosePopUp = BuildLeaderboardTitle(&frame.panel->transform(), title);
    return popup;
}

/// The popup's board of `rowTemplate` rows on `panel`, wired into `popup`.
template <class Popup>
void BuildLeaderboardBoard(Popup* popup, engine::GameObject* panel, std::string_view rowTemplate) {
    const LeaderboardBoard board = BuildLeaderboardBoard(&panel->transform());
    popup->m_scrollView = board.list;
    popup->m_cellViewPrefab = std::string(rowTemplate);
    popup->size = LEADERBOARD_ROW_HEIGHT;
    popup->m_content = board.viewport;
    popup->m_loading = board.loading;
    popup->m_slotMine = board.slotMine;
}

/// Registers `path` as a list cell named `cellName` holding one leaderboard row.
void RegisterLeaderboardRowTemplate(std::string_view path, const std::string& cellName);

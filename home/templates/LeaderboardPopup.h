#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Transform;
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

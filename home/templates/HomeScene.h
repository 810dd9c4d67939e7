#pragma once

#include <vector>

namespace engine {
class GameObject;
class RecyclingListView;
}  // namespace engine
class UIButtonHomeCategory;
class UIHomeSongList;
class UIMenuHomeController;
class UIPopUpManager;
class UIUserInformation;

/// What the home scene builder made.
struct HomeSceneObjects {
    UIMenuHomeController* controller = nullptr;
    UIHomeSongList* songList = nullptr;
    engine::RecyclingListView* listView = nullptr;
    UIUserInformation* header = nullptr;
    UIPopUpManager* popups = nullptr;
    /// The genre buttons, in the order shown (All first).
    std::vector<UIButtonHomeCategory*> categories;
};

/// Builds the home scene (build index 2): the player header, a row of genre buttons over the
/// home song list (with the daily free song), a row of buttons opening the search, leaderboard,
/// theme shop and battle popups, the hidden navigation board, the popup layer and the home
/// controller, which runs the arrival steps at its first frame. Registers the song cell
/// templates.
HomeSceneObjects BuildHomeScene();

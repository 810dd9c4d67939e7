#pragma once

#include <string_view>

#include "framework/GameConfig.h"
#include "gameplay/SongViewFlags.h"
#include "platform/runtime/Component.h"

namespace engine {
class GameObject;
}  // namespace engine
class UIHomeTabController;
class UIHomeNavigationBar;

/// The home scene's controller: runs the arrival steps of the scene (the ads service's banner,
/// the song preview, the analytics report, the rate-us prompt) and holds the run-wide flags
/// that song cells and lists read in every scene. The bottom tab navigation is kept hidden; its bar and tab controller are not
/// part of this build, so no tab is ever selected.
class UIMenuHomeController : public engine::Component {
public:
    static constexpr std::string_view EVENT_SCENE_OPEN = "scene_menuhome_open";

    // Run-wide flags, set when a home controller is created and never cleared. The first two
    // are the song views' own switches under this controller's names (one storage).
    /// Song cells show their favourite button.
    static inline bool& IsTabSearchEnable = SongViewFlags::IsTabSearchEnable;
    /// Lists may pick a song's own cover by its background id.
    static inline bool& IsSongCustomCover = SongViewFlags::IsSongCustomCover;
    static inline HomeTab FirstTabShow = HomeTab::Home;
    static inline bool IsTabSearchOpening = false;
    /// Home scenes started in this run; raised at the end of each start sequence.
    static inline int m_CountOpenHomeScene = 0;

    // Scene-set.
    /// The object holding the bottom navigation bar; hidden at the first frame.
    engine::GameObject* m_boardNavigation = nullptr;
    /// The tab controller and navigation bar; while null the tab operations do nothing.
    UIHomeTabController* m_tabController = nullptr;
    UIHomeNavigationBar* m_navigationBar = nullptr;
    /// Buttons shown only on the Home tab.
    engine::GameObject* m_btnHomeGroup = nullptr;
    engine::GameObject* m_btnSeasonGift = nullptr;

    /// Hides the navigation board; the first tab is Home.
    void SetupScene();
    /// Logs "scene_menuhome_open".
    void TrackingScene();
    /// Opens the rate-us popup from the second home scene of the run on, when the profile
    /// allows it; only an opened popup counts a showing. True when the popup opened.
    bool CheckShowRateUs();
    bool CheckShowAutoPopUp() { return CheckShowRateUs(); }

    /// A navigation bar item's request. Nothing without a tab controller and a bar.
    void OnSelectTab(HomeTab tab);
    /// Shows the Home-tab buttons exactly when the current tab is Home; nothing without a tab
    /// controller.
    void ActiveButtonHome();
    /// Tells the battle panel that matching failed; nothing without a tab controller.
    void ShowMatchingFailed();

protected:
    void Awake() override;
    void Start() override;
};

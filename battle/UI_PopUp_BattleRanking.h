#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/UIPopUp.h"
#include "framework/records/LeaderboardData.h"
#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Task.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "profile/UserDataModel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class UIPopUpLeaderboardUser;

namespace PhotonPvP {

/// The battle ranking: the top 100 of each battle mode's leaderboard in three tabs, with the
/// player's own slot under the list. Each mode's page is kept in the save file
/// "battle_leaderboard_cached_data_<Mode>"; the cached pages show at once and, once the oldest
/// is m_refreshRate old, fresh ones are fetched in the background for the next opening. With
/// no complete cache the pages are fetched now (5 s limit, cancelled when the popup goes);
/// without a ready game-server client only the own slot shows. The score of the own row is
/// always the profile's battle points of the mode.
class UI_PopUp_BattleRanking : public UIPopUp, public engine::IRecyclingListDataSource {
public:
    static constexpr int MODE_COUNT = 3;
    static constexpr int32_t PAGE_LIMIT = 100;
    static constexpr double FETCH_TIMEOUT_SECONDS = 5.0;
    using Pages = std::map<BattleMode, LeaderboardData>;

    // Template-set.
    std::array<engine::Button*, MODE_COUNT> m_tabs{};
    std::array<engine::Text*, MODE_COUNT> m_txtTabs{};
    engine::Color m_colorOn = engine::Color::White();
    engine::Color m_colorOff{0.7f, 0.72f, 0.82f, 1.0f};
    float m_refreshRate = 600.0f;
    engine::RecyclingListView* m_scrollView = nullptr;
    std::string m_cellViewPrefab;
    float size = 150.0f;
    engine::GameObject* m_content = nullptr;
    engine::GameObject* m_loading = nullptr;
    engine::Image* m_iconBattleMode = nullptr;
    std::array<std::string, MODE_COUNT> m_sprBattleModes{};
    UIPopUpLeaderboardUser* m_slotMine = nullptr;

    /// The mode's cache file: "battle_leaderboard_cached_data_" and the mode's name.
    static std::string CacheFile(BattleMode mode);
    /// The mode's leaderboard: "leaderboard_ranking_" and the mode's name.
    static std::string LeaderboardId(BattleMode mode);
    /// The page's order for the screen: the own row's score becomes `battlePoint`; a player
    /// ranked 1 to 100 has it on their row in the list, one ranked below 100 or with no server
    /// record (rank <= 0) joins the list; rows are sorted by score, highest first, the first
    /// 100 kept and renumbered from 1 (the own row's rank with them).
    static void SortPage(LeaderboardData& page, int battlePoint);

    /// Each showing: the game-server client's set-up, the profile's server sync, then
    /// InitTopPlayerView.
    void UpdateView() override;
    void InitTopPlayerView();
    /// The own slot from the profile and the client's cached names; the pages are not in place.
    void OnLoadDataFailed();
    void OnSelectTab(BattleMode battleMode);
    void EnableTab(BattleMode battleMode, bool isEnable);
    void GetCachedData();
    /// The three pages now, in mode order; a page that fails keeps the one in place.
    engine::Task<void> FetchLatestDataAndUpdateView();
    /// The three pages in the background, saved as fetched; the popup's pages stay as they are.
    static engine::Task<void> FetchLatestDataAndSave();
    void SortCachedData(bool save);
    /// Saves every page of the map into its mode's file; a failed write deletes the file and
    /// writes it once more.
    static void SaveCachedData(const Pages& pages);
    void UpdateData(BattleMode battleMode);

    // The list's data source.
    int GetItemCount() override;
    float GetItemHeight(int index) override;
    std::string GetCellTemplate(int index) override;
    void SetCellData(engine::GameObject* cell, int index) override;

    BattleMode CurrentTab() const { return m_currentTab; }
    bool IsInited() const { return m_isInited; }
    const Pages& PagesInPlace() const { return m_dictLeaderboard; }
    const LeaderboardData* ShownPage() const { return m_leaderboardData ? &*m_leaderboardData : nullptr; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// The pages of every mode that came back, fetched one after the other with `token`.
    static engine::Task<Pages> FetchAll(engine::CancellationToken token);
    void ShowList(bool shown);

    BattleMode m_currentTab = BattleMode::Amateur;
    std::optional<LeaderboardData> m_leaderboardData;
    bool m_isInited = false;
    Pages m_dictLeaderboard;
    engine::CancellationSource m_cancellationTokenSource;
    /// Expires first thing at destruction, before the cancellation runs what waits on it.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

}  // namespace PhotonPvP

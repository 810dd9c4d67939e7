#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/UIPopUp.h"
#include "framework/records/LeaderboardData.h"
#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Task.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"

namespace engine {
class GameObject;
}  // namespace engine
class ProfileManager;
class UIButtonView;
class UIPopUpLeaderboardUser;

/// The two pages of the leaderboard popup.
enum class LeaderboardTab : int32_t { Global = 0, Local = 1 };

/// The all-time star leaderboard: a Global and a Local page of at most 100 rows each, with
/// the player's own slot under the list. Opens only above 4 stars (a coming-soon view below).
/// Shows the pages cached in the save files "leaderboard_cached_data" and
/// "local_leaderboard_cached_data" at once and, once the older of the two is m_refreshRate
/// old, fetches fresh ones in the background for the next opening; without a cache it fetches
/// them now (5 s limit, cancelled when the popup goes), and without a ready game-server client
/// it shows the own slot only. Every callback that ends after the popup is gone leaves it alone.
class UIPopUpLeaderboard : public UIPopUp, public engine::IRecyclingListDataSource {
public:
    static constexpr std::string_view LEADERBOARD_ID = "leaderboard_all_time";
    static constexpr int32_t PAGE_LIMIT = 100;
    /// Real-time limit of each fetch of both pages.
    static constexpr double FETCH_TIMEOUT_SECONDS = 5.0;
    /// The game-server client's cached preferences for the player's own row.
    static constexpr std::string_view PREF_USERNAME = "nakama.username";
    static constexpr std::string_view PREF_DISPLAY_NAME = "nakama.display_name";
    static constexpr std::string_view PREF_COUNTRY_CODE = "nakama.username_country_code";

    // Template-set.
    float m_refreshRate = 600.0f;
    engine::RecyclingListView* m_scrollView = nullptr;
    std::string m_cellViewPrefab;
    float size = 150.0f;
    engine::GameObject* m_content = nullptr;
    engine::GameObject* m_loading = nullptr;
    UIPopUpLeaderboardUser* m_slotMine = nullptr;
    UIButtonView* btnTabGlobal = nullptr;
    UIButtonView* btnTabLocal = nullptr;
    engine::Color m_colorTextActive = engine::Color::White();
    engine::Color m_colorTextOff{0.7f, 0.72f, 0.82f, 1.0f};
    engine::GameObject* m_objRegionTab = nullptr;
    engine::GameObject* m_objLocked = nullptr;
    engine::GameObject* m_objCommingSoon = nullptr;

    /// The gate, each showing: above 4 stars the leaderboard (first time: the preference
    /// "check_leaderboard_level_passed" and the event "leaderboard_level_require_passed"),
    /// else the coming-soon view.
    void UpdateView() override;
    /// Loading view, own slot from the profile, then the cached pages or a fetch.
    void InitTopPlayerView();
    void OnButtonTabGlobal();
    void OnButtonTabLocal();
    /// The own slot from the profile and the client's cached names; the list stays hidden.
    void OnLoadDataFailed();
    void GetCachedData();
    /// Both pages now, shown when both arrive; else OnLoadDataFailed. Not started without a
    /// ready client.
    engine::Task<void> FetchLatestDataAndUpdateView();
    /// Both pages in the background, saved as fetched; the popup's pages stay as they are, and
    /// the save runs even when the popup has gone meanwhile.
    static engine::Task<void> FetchLatestDataAndSave();
    /// Sorts both pages (SortPage with the profile's stars) and, when asked, saves them.
    void SortCachedData(bool save);
    /// Saves both texts (an empty one: the popup's own page of that tab) together; nothing
    /// when either stays empty. A failed write deletes both files and writes both once more.
    /// True when both are written.
    bool SaveCachedData(std::string inputDataGlobal, std::string inputDataLocal);
    void UpdateData(LeaderboardTab tab, bool forceUpdate);

    // The list's data source.
    int GetItemCount() override;
    float GetItemHeight(int index) override;
    std::string GetCellTemplate(int index) override;
    void SetCellData(engine::GameObject* cell, int index) override;

    /// A cached page read back: JSON text that holds an object with "players" (an array of row
    /// objects), "currentUser" (an object) and a numeric "fetchedTime". Anything else is no
    /// page (with a warning naming `file`).
    static std::optional<LeaderboardData> ReadCachedPage(std::string_view text, std::string_view file = {});
    /// The page's order for the screen: the own row's score becomes `starCollected`; ranked
    /// 100 or better (or unranked), the own row in the list takes it; ranked below 100, the
    /// own row joins the list and the first 100 stay. Rows are sorted by score, highest first,
    /// equal scores keeping their order, and renumbered from 1 (the own row's rank with them).
    /// With `unrankedJoins` a player the server has no rank for (rank <= 0) counts as one
    /// below 100: the own row joins the list unless a row of its id is already there.
    static void SortPage(LeaderboardData& page, int starCollected, bool unrankedJoins = false);
    /// The text stored in a cache file; none when it is missing, unreadable (with a warning)
    /// or empty.
    static std::optional<std::string> LoadCacheText(std::string_view file);
    /// Cached pages fetched between `oldest` and `newest` want a refresh: the oldest is
    /// `refreshRate` seconds old, or one is from the future (the clock was set back).
    static bool IsStale(int64_t oldest, int64_t newest, float refreshRate);

    /// The cancellation of a fetch shown on screen: after FETCH_TIMEOUT_SECONDS of real time
    /// or when `owner` is cancelled.
    struct LimitedFetch {
        explicit LimitedFetch(engine::CancellationToken owner);
        engine::CancellationSource timeout;
        engine::CancellationSource linked;
    };

    /// The own row from the profile, with the game-server client's cached names.
    static UserLeaderboardData OwnRecord(const ProfileManager& profile);
    /// The own row of `page` and its row in the list take the profile's avatar, frame and VIP
    /// state and the client's cached names.
    static void PatchOwnRows(LeaderboardData& page);
    /// Shows `me` in the own slot and the list from its first row.
    static void ShowPage(UIPopUpLeaderboardUser* slotMine, engine::RecyclingListView* list,
                         const UserLeaderboardData& me);
    /// Fills a list cell with row `index` of `page`; nothing for a row outside the page.
    static void SetRowCell(engine::GameObject* cell, const LeaderboardData* page, int index);
    /// Shows the list (`shown`) or the loading line in its place.
    static void ShowList(engine::GameObject* content, engine::GameObject* loading, bool shown);

    bool IsInitTopPlayerCompleted() const { return m_isInitTopPlayerCompleted; }
    LeaderboardTab CurrentTab() const { return m_currentTab; }
    const std::optional<LeaderboardData>& GlobalPage() const { return m_leaderboardDataGlobal; }
    const std::optional<LeaderboardData>& LocalPage() const { return m_leaderboardDataLocal; }
    /// The page of the current tab, or null.
    const LeaderboardData* CurrentPage() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using Pages = std::pair<std::optional<LeaderboardData>, std::optional<LeaderboardData>>;
    /// The Global and then the Local page with `token`; a page that failed is none.
    static engine::Task<Pages> FetchBoth(engine::CancellationToken token, int defaultScore);
    /// Writes both cache texts; see SaveCachedData.
    static bool WriteCacheFiles(const std::string& global, const std::string& local);
    /// The page of a tab, by reference.
    std::optional<LeaderboardData>& PageOf(LeaderboardTab tab);
    void ShowList(bool shown);

    bool m_isInitTopPlayerCompleted = false;
    std::optional<LeaderboardData> m_leaderboardDataGlobal;
    std::optional<LeaderboardData> m_leaderboardDataLocal;
    engine::CancellationSource m_cancellationTokenSource;
    LeaderboardTab m_currentTab = LeaderboardTab::Global;
    /// Expires first thing at destruction, before the cancellation runs what waits on it.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

/*
 * Shows one leaderboard page per battle mode, from cache files first and from the game server when
 * they are incomplete or old. UpdateView leads through InitTopPlayerView to GetCachedData, which
 * either shows the cached pages or starts a fetch. Pages live in m_dictLeaderboard; UpdateData
 * copies the current tab's page into m_leaderboardData, which the list's data source methods read.
 * m_isInited gates that step: until it is set, only the player's own slot is filled.
 */
#include "battle/UI_PopUp_BattleRanking.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/MainGameUtils.h"
#include "framework/SoundManager.h"
#include "framework/services/Services.h"
#include "home/UIPopUpLeaderboard.h"
#include "home/UIPopUpLeaderboardUser.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Record.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

namespace {

constexpr std::string_view LOG_TAG = "[BattleRanking]";
constexpr std::array<BattleMode, UI_PopUp_BattleRanking::MODE_COUNT> MODES{
    BattleMode::Amateur, BattleMode::Professional, BattleMode::SuperStar};

// Turns a mode into its position in the tab arrays, or -1 if it has none. Awake uses the result
// unchecked, so the modes listed in MODES must have enum values from 0 to MODE_COUNT - 1.
int ModeIndex(BattleMode mode) {
    const int index = static_cast<int>(mode);
    return index >= 0 && index < UI_PopUp_BattleRanking::MODE_COUNT ? index : -1;
}

// Without a profile the mode counts as 0 points.
int BattlePoint(BattleMode mode) {
    const ProfileManager* profile = ProfileManager::Instance();
    return profile != nullptr ? profile->GetBattlePoint(mode) : 0;
}

}  // namespace

std::string UI_PopUp_BattleRanking::CacheFile(BattleMode mode) {
    return engine::Concat(GameDataFilePath::BATTLE_LEADERBOARD_CACHED_DATA, ProfileManager::BattleModeName(mode));
}

std::string UI_PopUp_BattleRanking::LeaderboardId(BattleMode mode) {
    return engine::Concat(ProfileManager::LEADERBOARD_BATTLE, ProfileManager::BattleModeName(mode));
}

void UI_PopUp_BattleRanking::SortPage(LeaderboardData& page, int battlePoint) {
    UIPopUpLeaderboard::SortPage(page, battlePoint, true);
}

// Lifecycle.

void UI_PopUp_BattleRanking::Awake() {
    if (m_scrollView != nullptr)
        m_scrollView->dataSource = this;
    for (BattleMode mode : MODES) {
        engine::Button* tab = m_tabs[static_cast<size_t>(ModeIndex(mode))];
        if (tab == nullptr)
            continue;
        tab->onClick.AddListener([this, mode] { OnSelectTab(mode); });
        // Only the width follows the device: a multiplier of 1.5 gives 519 by 104.
        if (auto* rect = tab->gameObject()->GetComponent<engine::RectTransform>())
            rect->SetSize({MainGameUtils::deviceWidthMultiplier() * 346.0f, 104.0f});
    }
    m_currentTab = BattleMode::Amateur;
    EnableTab(BattleMode::Amateur, true);
}

void UI_PopUp_BattleRanking::OnDestroy() {
    m_life.reset();
    m_cancellationTokenSource.Cancel();
    // Detaches only while the list still points here, so a data source set by someone else in the
    // meantime is left alone.
    if (m_scrollView != nullptr && !m_scrollView->IsDestroyed() && m_scrollView->dataSource == this)
        m_scrollView->dataSource = nullptr;
}

void UI_PopUp_BattleRanking::UpdateView() {
    services::GameServer().SetupSDK();
    if (ProfileManager* profile = ProfileManager::Instance())
        profile->Nakama_FetchProfile();
    InitTopPlayerView();
}

void UI_PopUp_BattleRanking::ShowList(bool shown) {
    UIPopUpLeaderboard::ShowList(m_content, m_loading, shown);
}

void UI_PopUp_BattleRanking::InitTopPlayerView() {
    ShowList(false);
    if (m_slotMine != nullptr)
        m_slotMine->gameObject()->SetActive(true);
    // Used here as the starting state, not as an error: it fills the own slot from the profile
    // while pages are loaded. It has to run before GetCachedData, which may set m_isInited to true
    // at once.
    OnLoadDataFailed();
    GetCachedData();
}

void UI_PopUp_BattleRanking::OnLoadDataFailed() {
    // Cleared ahead of the null checks, so UpdateData stops showing pages even when there is no
    // slot or profile to draw.
    m_isInited = false;
    const ProfileManager* profile = ProfileManager::Instance();
    if (m_slotMine == nullptr || profile == nullptr)
        return;
    // The profile's own row, scored with this board's figure: the current mode's points.
    UserLeaderboardData own = UIPopUpLeaderboard::OwnRecord(*profile);
    own.score = profile->GetBattlePoint(m_currentTab);
    m_slotMine->SetData(own, true, false);
}

// Tabs.

void UI_PopUp_BattleRanking::OnSelectTab(BattleMode battleMode) {
    if (battleMode == m_currentTab || ModeIndex(battleMode) < 0)
        return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    // The old tab must be switched off before m_currentTab is overwritten, as that field is the
    // only record of it.
    EnableTab(m_currentTab, false);
    EnableTab(battleMode, true);
    m_currentTab = battleMode;
    UpdateData(battleMode);
    // With no pages in place UpdateData returns early, so the own slot is redrawn here with the
    // new mode's points. This reads m_currentTab, which therefore has to be set first.
    if (!m_isInited)
        OnLoadDataFailed();
}

void UI_PopUp_BattleRanking::EnableTab(BattleMode battleMode, bool isEnable) {
    const int index = ModeIndex(battleMode);
    if (index < 0)
        return;
    const auto slot = static_cast<size_t>(index);
    if (engine::Button* tab = m_tabs[slot]) {
        // The selected tab's image turns fully transparent; an unselected one is opaque white.
        if (auto* image = tab->gameObject()->GetComponent<engine::Image>())
            image->color = isEnable ? engine::Color{0, 0, 0, 0} : engine::Color{1, 1, 1, 1};
    }
    if (engine::Text* label = m_txtTabs[slot])
        label->color = isEnable ? m_colorOn : m_colorOff;
    // Ignored when a tab is switched off, so the icon follows the selected mode alone.
    if (m_iconBattleMode != nullptr && isEnable)
        m_iconBattleMode->sprite = m_sprBattleModes[slot];
}

// Cache first, then the server.

void UI_PopUp_BattleRanking::GetCachedData() {
    // A quick test on one mode's file; gaps in the other modes are found by the loop below.
    if (!engine::SaveFileStore::FileExists(CacheFile(BattleMode::Amateur), CVGameConfig::SaveSetting())) {
        FetchLatestDataAndUpdateView().Forget();
        return;
    }
    bool complete = true;
    std::optional<int64_t> oldest;
    std::optional<int64_t> newest;
    for (BattleMode mode : MODES) {
        const std::string file = CacheFile(mode);
        const std::optional<std::string> text = UIPopUpLeaderboard::LoadCacheText(file);
        std::optional<LeaderboardData> page = text ? UIPopUpLeaderboard::ReadCachedPage(*text, file) : std::nullopt;
        if (!page) {
            // Pages that could be read still go into the map, where they remain as a fallback if
            // the fetch does not bring that mode.
            complete = false;
            continue;
        }
        // The first page read seeds both bounds. Fetch times of 100, 300 and 200 end as oldest 100
        // and newest 300.
        oldest = std::min(oldest.value_or(page->fetchedTime), page->fetchedTime);
        newest = std::max(newest.value_or(page->fetchedTime), page->fetchedTime);
        m_dictLeaderboard[mode] = std::move(*page);
    }
    if (!complete) {
        engine::Log::Info(LOG_TAG, "the ranking cache is incomplete; fetching every mode");
        FetchLatestDataAndUpdateView().Forget();
        return;
    }
    // Both optionals hold a value here, because a complete cache means that a page was read for
    // each mode.
    const bool stale = UIPopUpLeaderboard::IsStale(*oldest, *newest, m_refreshRate);
    // Sorted and saved before the refresh starts, so that a refresh answered at once is not
    // overwritten by the older pages.
    SortCachedData(stale);
    if (stale)
        FetchLatestDataAndSave().Forget();
    // Must be set before UpdateData, which otherwise returns without showing anything.
    m_isInited = true;
    UpdateData(m_currentTab);
    ShowList(true);
}

engine::Task<UI_PopUp_BattleRanking::Pages> UI_PopUp_BattleRanking::FetchAll(engine::CancellationToken token) {
    Pages pages;
    for (BattleMode mode : MODES) {
        std::optional<LeaderboardData> page;
        // The try block sits inside the loop so that one failed mode does not stop the next. The
        // result can hold anything from no page to all three, and callers have to cope with gaps.
        try {
            page = co_await services::GameServer().GetLeaderboardBattleOnlineData(LeaderboardId(mode), PAGE_LIMIT,
                                                                                 "", 0, token);
        } catch (const std::exception& error) {
            engine::Log::Warning(LOG_TAG, engine::Concat(ProfileManager::BattleModeName(mode),
                                                         " page not fetched: ", error.what()));
        }
        if (page)
            pages[mode] = std::move(*page);
    }
    co_return pages;
}

engine::Task<void> UI_PopUp_BattleRanking::FetchLatestDataAndUpdateView() {
    if (!services::GameServer().IsReady()) {
        OnLoadDataFailed();
        co_return;
    }
    // Taken before the wait and built on a weak pointer, so it can tell afterwards whether the
    // popup is gone without keeping it alive.
    const engine::LifetimeToken alive{std::weak_ptr<void>(m_life)};
    const UIPopUpLeaderboard::LimitedFetch limit(m_cancellationTokenSource.Token());
    Pages pages = co_await FetchAll(limit.linked.Token());
    // The popup may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!alive.IsAlive())
        co_return;
    if (pages.size() < MODES.size())
        engine::Log::Info(LOG_TAG, "some ranking pages did not come; the pages in place are kept for them");
    // Merged page by page rather than replacing the map: if only Professional fails, its earlier
    // page stays beside the two new ones.
    for (auto& [mode, page] : pages)
        m_dictLeaderboard[mode] = std::move(page);
    m_isInited = true;
    // Sorting comes before UpdateData because that copies the page as it stands; the sorted pages
    // are also written to the cache.
    SortCachedData(true);
    UpdateData(m_currentTab);
    ShowList(true);
}

engine::Task<void> UI_PopUp_BattleRanking::FetchLatestDataAndSave() {
    if (!services::GameServer().IsReady())
        co_return;
    // Uses its own time limit and no popup member, so the download can finish and be saved after
    // the popup has closed.
    engine::CancellationSource timeout;
    timeout.CancelAfter(FETCH_TIMEOUT_SECONDS);
    const Pages pages = co_await FetchAll(timeout.Token());
    // Written in the order the server gave; GetCachedData sorts them when they are next read.
    // Modes that did not arrive keep their old file.
    SaveCachedData(pages);
}

void UI_PopUp_BattleRanking::SortCachedData(bool save) {
    // Each page is sorted with the points of its own mode, not those of the current tab.
    for (auto& [mode, page] : m_dictLeaderboard)
        SortPage(page, BattlePoint(mode));
    if (save)
        SaveCachedData(m_dictLeaderboard);
}

void UI_PopUp_BattleRanking::SaveCachedData(const Pages& pages) {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    for (const auto& [mode, page] : pages) {
        const std::string file = CacheFile(mode);
        const std::string text = engine::ToJsonText(page);
        // An empty text is skipped, which leaves an existing cache file as it was.
        if (text.empty())
            continue;
        if (engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, file, settings))
            continue;
        engine::Log::Warning(LOG_TAG, engine::Concat("ranking cache \"", file, "\" not written; it is replaced"));
        engine::SaveFileStore::DeleteFile(file, settings);
        if (!engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, file, settings))
            engine::Log::Error(LOG_TAG, engine::Concat("ranking cache \"", file, "\" could not be written"));
    }
}

// The shown page.

void UI_PopUp_BattleRanking::UpdateData(BattleMode battleMode) {
    const auto found = m_dictLeaderboard.find(battleMode);
    if (!m_isInited || found == m_dictLeaderboard.end())
        return;
    LeaderboardData& page = found->second;
    // Works on the page inside the map, so the patched rows are there again when the player
    // returns to this tab.
    UIPopUpLeaderboard::PatchOwnRows(page);
    // Copied before ShowPage gets the list, since the row callbacks read this copy. Later changes
    // to the map reach the screen only through another UpdateData.
    m_leaderboardData = page;
    UIPopUpLeaderboard::ShowPage(m_slotMine, m_scrollView, page.currentUser);
}

// Reports 0 rows until a first page has been shown.
int UI_PopUp_BattleRanking::GetItemCount() {
    return m_leaderboardData ? static_cast<int>(m_leaderboardData->players.size()) : 0;
}

float UI_PopUp_BattleRanking::GetItemHeight(int) {
    return size;
}

std::string UI_PopUp_BattleRanking::GetCellTemplate(int) {
    return m_cellViewPrefab;
}

void UI_PopUp_BattleRanking::SetCellData(engine::GameObject* cell, int index) {
    UIPopUpLeaderboard::SetRowCell(cell, ShownPage(), index);
}

}  // namespace PhotonPvP

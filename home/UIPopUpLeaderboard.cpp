/*
 * Shows two star rankings from a pair of cache files or from the game server, and keeps that pair
 * up to date. UpdateView gates each showing, InitTopPlayerView puts up the loading state, and
 * GetCachedData either shows the cached pages or starts a fetch. With both pages at hand, either
 * way runs SortCachedData, UpdateData and ShowList, and the list view then pulls its rows from the
 * page of m_currentTab. The pages count as a pair: if one is missing, neither is shown. A fetch
 * that outlasts the popup either checks m_life first or is static and holds no popup.
 */
#include "home/UIPopUpLeaderboard.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/GameDataFilePath.h"
#include "framework/SoundManager.h"
#include "framework/services/Services.h"
#include "home/UIButtonView.h"
#include "home/UIPopUpLeaderboardUser.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Record.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

constexpr std::string_view LOG_TAG = "[Leaderboard]";
constexpr std::string_view GLOBAL_FILE = GameDataFilePath::LEADERBOARD_CACHED_DATA;
constexpr std::string_view LOCAL_FILE = GameDataFilePath::LOCAL_LEADERBOARD_CACHED_DATA;

int ProfileStars() {
    const ProfileManager* profile = ProfileManager::Instance();
    // Without a profile the player counts as having no stars, which keeps the gate's one-time
    // event from firing.
    return profile != nullptr ? profile->UserData.StarCollected : 0;
}

}  // namespace

// Cache pages and their order.

std::optional<std::string> UIPopUpLeaderboard::LoadCacheText(std::string_view file) {
    engine::LoadResult loaded =
        engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, file, CVGameConfig::SaveSetting());
    if (!loaded.Ok()) {
        // A missing file is the ordinary state before the first save, so it is not worth a
        // warning.
        if (loaded.status != engine::LoadStatus::MissingFile)
            engine::Log::Warning(
                LOG_TAG, engine::Concat("cache \"", file, "\" not read (", engine::ToString(loaded.status),
                                        "); fetching anew"));
        return std::nullopt;
    }
    if (loaded.value.empty())
        return std::nullopt;
    return std::move(loaded.value);
}

std::optional<LeaderboardData> UIPopUpLeaderboard::ReadCachedPage(std::string_view text,
                                                                  std::string_view file) {
    std::string error;
    const std::optional<nlohmann::json> document = engine::ParseJson(text, &error);
    // Returns nullopt, which converts to the function's result, so each check below can warn and
    // leave in one statement.
    const auto refuse = [&](std::string_view why) {
        engine::Log::Warning(LOG_TAG,
                             engine::Concat("cache \"", file, "\" ", why, "; it counts as no cache"));
        return std::nullopt;
    };
    if (!document)
        return refuse("is not JSON");
    if (!document->is_object())
        return refuse("is not a JSON object");
    const auto players = document->find("players");
    const auto currentUser = document->find("currentUser");
    const auto fetchedTime = document->find("fetchedTime");
    if (players == document->end() || !players->is_array())
        return refuse("has no list of players");
    if (currentUser == document->end() || !currentUser->is_object())
        return refuse("has no own row");
    // GetCachedData works out the age of the cache from this number, so a page without it is of no
    // use.
    if (fetchedTime == document->end() || !fetchedTime->is_number())
        return refuse("has no fetch time");
    for (const nlohmann::json& row : *players) {
        if (!row.is_object())
            return refuse("has a player that is not a row");
    }
    engine::ReadReport report;
    LeaderboardData page;
    if (!engine::FromJson(*document, page, file, &report))
        return std::nullopt;
    // FromJson can succeed and still list values it refused, so the report needs its own check;
    // one such value drops the whole page.
    if (!report.refused.empty())
        return refuse("holds values of the wrong kind");
    return page;
}

// Example: the own row has rank 250 and the profile 500 stars. It is appended as row 101 and
// sorted; if the lowest of the 100 others has 300, that one is cut and the own rank becomes its
// new position. If all the others have more than 500, the own row is cut again and the rank stays
// 250.
void UIPopUpLeaderboard::SortPage(LeaderboardData& page, int starCollected, bool unrankedJoins) {
    UserLeaderboardData& me = page.currentUser;
    me.score = starCollected;
    const auto isMe = [&me](const UserLeaderboardData& row) {
        // An empty own id matches no row, so rows that also lack an id are not taken for the
        // player's.
        return !me.userID.empty() && row.userID == me.userID;
    };
    const auto own = std::find_if(page.players.begin(), page.players.end(), isMe);
    // With unrankedJoins left at false, a rank of 0 or less does not add the own row; the calls
    // from SortCachedData work that way.
    const bool outside = me.rank > PAGE_LIMIT || (unrankedJoins && me.rank <= 0 && own == page.players.end());
    if (!outside) {
        if (own != page.players.end())
            own->score = me.score;
    } else {
        // Copies the row with its new score. This may invalidate the iterator found above, which
        // is not used again after this point.
        page.players.push_back(me);
    }
    // The stable sort leaves a row appended above behind the rows that have the same score.
    std::stable_sort(
        page.players.begin(), page.players.end(),
        [](const UserLeaderboardData& a, const UserLeaderboardData& b) { return a.score > b.score; });
    // The cut comes before the numbering, so an own row that falls off the end does not receive
    // rank 101.
    if (page.players.size() > static_cast<size_t>(PAGE_LIMIT))
        page.players.resize(static_cast<size_t>(PAGE_LIMIT));
    for (size_t i = 0; i < page.players.size(); ++i) {
        UserLeaderboardData& row = page.players[i];
        row.rank = static_cast<int32_t>(i + 1);
        if (isMe(row))
            me.rank = row.rank;
    }
}

bool UIPopUpLeaderboard::IsStale(int64_t oldest, int64_t newest, float refreshRate) {
    const int64_t now = engine::DateTime::Now().ToUnixSeconds();
    // Example with a refreshRate of 600 and now at 10000: an oldest time of 9300 gives 700 and is
    // stale, while 9500 gives 500 and is not. A newest time of 10001 is stale whatever the oldest
    // says, since ages cannot be trusted against that clock.
    return newest > now || static_cast<float>(now - oldest) >= refreshRate;
}

// What both this popup and the battle ranking show.

UIPopUpLeaderboard::LimitedFetch::LimitedFetch(engine::CancellationToken owner) {
    timeout.CancelAfter(FETCH_TIMEOUT_SECONDS);
    // Fires on whichever comes first, the time limit or the owner. Both sources are members, so a
    // caller that holds the struct across its await keeps them alive.
    linked = engine::CancellationSource::CreateLinked({timeout.Token(), owner});
}

UserLeaderboardData UIPopUpLeaderboard::OwnRecord(const ProfileManager& profile) {
    UserLeaderboardData record = profile.Nakama_GetCurrentData();
    // The three preferences replace whatever names the profile's record carried.
    record.username = engine::PlayerPrefs::GetString(PREF_USERNAME);
    record.displayName = engine::PlayerPrefs::GetString(PREF_DISPLAY_NAME);
    record.countryCode = engine::PlayerPrefs::GetString(PREF_COUNTRY_CODE);
    return record;
}

void UIPopUpLeaderboard::PatchOwnRows(LeaderboardData& page) {
    const ProfileManager* profile = ProfileManager::Instance();
    // Score and rank are left alone, because SortPage has already settled them. Without a profile
    // only the two names are refreshed.
    const auto patch = [&](UserLeaderboardData& row) {
        if (profile != nullptr) {
            row.avatarID = profile->UserData.AvatarID;
            row.frameID = profile->UserData.FrameID;
            row.isVIP = profile->IsVIP();
        }
        row.username = engine::PlayerPrefs::GetString(PREF_USERNAME);
        row.displayName = engine::PlayerPrefs::GetString(PREF_DISPLAY_NAME);
    };
    UserLeaderboardData& me = page.currentUser;
    patch(me);
    for (UserLeaderboardData& row : page.players) {
        if (!me.userID.empty() && row.userID == me.userID) {
            patch(row);
            // Only the first row with the own id is patched.
            break;
        }
    }
}

void UIPopUpLeaderboard::ShowPage(UIPopUpLeaderboardUser* slotMine, engine::RecyclingListView* list,
                                  const UserLeaderboardData& me) {
    if (slotMine != nullptr)
        slotMine->SetData(me, true, true);
    if (list != nullptr) {
        // The reload comes first, so the scroll applies to the rows of the new page.
        list->ReloadData();
        list->ScrollToIndex(0);
    }
}

void UIPopUpLeaderboard::SetRowCell(engine::GameObject* cell, const LeaderboardData* page, int index) {
    // The page is null while the current tab has none, and a cell may ask for a row that a shorter
    // page no longer has; the cell is then left as it was.
    if (cell == nullptr || page == nullptr || index < 0 || index >= static_cast<int>(page->players.size()))
        return;
    if (auto* row = cell->GetComponent<UIPopUpLeaderboardUser>())
        row->SetData(page->players[static_cast<size_t>(index)], false, false);
}

void UIPopUpLeaderboard::ShowList(engine::GameObject* content, engine::GameObject* loading, bool shown) {
    // The two objects get opposite states, so the list and the loading line are not shown
    // together.
    if (content != nullptr)
        content->SetActive(shown);
    if (loading != nullptr)
        loading->SetActive(!shown);
}

// Lifecycle and the gate.

void UIPopUpLeaderboard::Awake() {
    if (m_scrollView != nullptr)
        m_scrollView->dataSource = this;
}

void UIPopUpLeaderboard::OnDestroy() {
    m_life.reset();
    // If this resumes a waiting fetch on the spot, that fetch finds its token dead and returns
    // without touching the members.
    m_cancellationTokenSource.Cancel();
    // The view may already be destroyed or may have been given another source; only a link that
    // still points here is cleared.
    if (m_scrollView != nullptr && !m_scrollView->IsDestroyed() && m_scrollView->dataSource == this)
        m_scrollView->dataSource = nullptr;
}

void UIPopUpLeaderboard::UpdateView() {
    // The preference makes the event a one-time one: once it holds 1, later showings skip this
    // block.
    if (ProfileStars() > ProfileManager::ONLINE_STAR_THRESHOLD &&
        engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::CHECK_LEADERBOARD_LEVEL_PASSED, 0) == 0) {
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::CHECK_LEADERBOARD_LEVEL_PASSED, 1);
        services::Analytics().LogEvent("leaderboard_level_require_passed");
    }
    if (GameManager::NakamaAvailable()) {
        // Both branches set both panels, because the popup may have been left in the other state
        // by an earlier showing.
        if (m_objCommingSoon != nullptr)
            m_objCommingSoon->SetActive(false);
        if (m_objLocked != nullptr)
            m_objLocked->SetActive(false);
        // The client is set up before anything is requested from it; the fetches further down
        // start only when it reports ready.
        services::GameServer().SetupSDK();
        ProfileManager::Instance()->Nakama_FetchProfile();
        InitTopPlayerView();
    } else {
        if (m_objCommingSoon != nullptr)
            m_objCommingSoon->SetActive(true);
        if (m_objLocked != nullptr)
            m_objLocked->SetActive(false);
    }
}

void UIPopUpLeaderboard::ShowList(bool shown) {
    ShowList(m_content, m_loading, shown);
}

void UIPopUpLeaderboard::InitTopPlayerView() {
    ShowList(false);
    if (m_slotMine != nullptr)
        m_slotMine->gameObject()->SetActive(true);
    if (m_objRegionTab != nullptr)
        m_objRegionTab->SetActive(true);
    // Nothing has failed yet: the call fills the own slot as a placeholder and resets the
    // completed flag. It must precede GetCachedData, which can set that flag again before it
    // returns.
    OnLoadDataFailed();
    GetCachedData();
}

void UIPopUpLeaderboard::OnLoadDataFailed() {
    // While this is false, UpdateData still switches the tab buttons but shows no page.
    m_isInitTopPlayerCompleted = false;
    if (m_slotMine == nullptr)
        return;
    UserLeaderboardData record = OwnRecord(*ProfileManager::Instance());
    // No page backs this slot, so a rank carried by the profile's record is not shown.
    record.rank = 0;
    m_slotMine->SetData(record, true, false);
}

// Cache first, then the server.

void UIPopUpLeaderboard::GetCachedData() {
    std::optional<LeaderboardData> global;
    std::optional<LeaderboardData> local;
    if (engine::SaveFileStore::FileExists(GLOBAL_FILE, CVGameConfig::SaveSetting())) {
        const std::optional<std::string> globalText = LoadCacheText(GLOBAL_FILE);
        const std::optional<std::string> localText = LoadCacheText(LOCAL_FILE);
        if (globalText && localText) {
            global = ReadCachedPage(*globalText, GLOBAL_FILE);
            local = ReadCachedPage(*localText, LOCAL_FILE);
        }
    }
    // One usable page is not enough: both are fetched again, so that the two tabs do not come from
    // different fetches.
    if (!global || !local) {
        FetchLatestDataAndUpdateView().Forget();
        return;
    }
    // The older page decides the age and the newer one the clock check. With times 1000 and 1002,
    // a rate of 600 and now at 1601, the age is 601 and the pair is stale. This is worked out
    // before the pages are moved into the members.
    const bool stale = IsStale(std::min(global->fetchedTime, local->fetchedTime),
                               std::max(global->fetchedTime, local->fetchedTime), m_refreshRate);
    m_leaderboardDataGlobal = std::move(global);
    m_leaderboardDataLocal = std::move(local);
    // Sorted and saved before the refresh starts, so that a refresh answered at once is not
    // overwritten by the older pages.
    SortCachedData(stale);
    if (stale)
        FetchLatestDataAndSave().Forget();
    // Must be set before UpdateData, which otherwise returns without showing the page.
    m_isInitTopPlayerCompleted = true;
    // Forced, because m_currentTab already starts as Global and an unforced call would return at
    // once.
    UpdateData(LeaderboardTab::Global, true);
    ShowList(true);
}

engine::Task<UIPopUpLeaderboard::Pages> UIPopUpLeaderboard::FetchBoth(engine::CancellationToken token,
                                                                      int defaultScore) {
    Pages pages;
    // The requests run one after the other on the same token, so the time limit covers both
    // together and a slow Global page leaves less for the Local one.
    for (bool isLocal : {false, true}) {
        std::optional<LeaderboardData> page;
        // Each request has its own catch, so a failed Global page does not stop the attempt at the
        // Local one.
        try {
            page = co_await services::GameServer().GetLeaderboardData(std::string(LEADERBOARD_ID), PAGE_LIMIT,
                                                                      "", defaultScore, isLocal, token);
        } catch (const std::exception& error) {
            engine::Log::Warning(
                LOG_TAG, engine::Concat(isLocal ? "local" : "global", " page not fetched: ", error.what()));
        }
        (isLocal ? pages.second : pages.first) = std::move(page);
    }
    co_return pages;
}

engine::Task<void> UIPopUpLeaderboard::FetchLatestDataAndUpdateView() {
    if (!services::GameServer().IsReady()) {
        OnLoadDataFailed();
        co_return;
    }
    // The token holds only a weak reference, so waiting here does not keep m_life alive after
    // OnDestroy resets it.
    const engine::LifetimeToken alive{std::weak_ptr<void>(m_life)};
    // Lives in the coroutine's frame, so the time limit stays in force until the await below is
    // over.
    const LimitedFetch limit(m_cancellationTokenSource.Token());
    Pages pages = co_await FetchBoth(limit.linked.Token(), ProfileManager::Instance()->Level());
    // Nothing of the popup is touched once it is gone.
    if (!alive.IsAlive())
        co_return;
    m_leaderboardDataGlobal = std::move(pages.first);
    m_leaderboardDataLocal = std::move(pages.second);
    if (m_leaderboardDataGlobal && m_leaderboardDataLocal) {
        m_isInitTopPlayerCompleted = true;
        SortCachedData(true);
        UpdateData(LeaderboardTab::Global, true);
        ShowList(true);
    } else {
        // The owner is cancelled only in OnDestroy, after m_life has expired, and that case has
        // already returned above. A cancelled link therefore means the time limit.
        if (limit.linked.IsCancellationRequested())
            engine::Log::Info(LOG_TAG, "the leaderboard fetch ran out of time");
        OnLoadDataFailed();
    }
}

engine::Task<void> UIPopUpLeaderboard::FetchLatestDataAndSave() {
    if (!services::GameServer().IsReady())
        co_return;
    // Not linked to the popup's own source, so closing the popup does not stop the refresh.
    engine::CancellationSource timeout;
    timeout.CancelAfter(FETCH_TIMEOUT_SECONDS);
    const ProfileManager* profile = ProfileManager::Instance();
    const int level = profile != nullptr ? profile->UserData.Level : 1;
    Pages pages = co_await FetchBoth(timeout.Token(), level);
    // One new page beside an old one would mix two fetches, so a partial answer leaves both files
    // as they are.
    if (!pages.first || !pages.second) {
        engine::Log::Info(LOG_TAG, "background refresh got no pages; the cache is kept");
        co_return;
    }
    // Written in the server's order; the next GetCachedData sorts the pages with the stars the
    // profile has by then.
    WriteCacheFiles(engine::ToJsonText(*pages.first), engine::ToJsonText(*pages.second));
}

void UIPopUpLeaderboard::SortCachedData(bool save) {
    const int stars = ProfileStars();
    if (m_leaderboardDataGlobal)
        SortPage(*m_leaderboardDataGlobal, stars);
    if (m_leaderboardDataLocal)
        SortPage(*m_leaderboardDataLocal, stars);
    // Empty texts make SaveCachedData write the popup's own pages, which at this point are already
    // sorted.
    if (save)
        SaveCachedData({}, {});
}

bool UIPopUpLeaderboard::SaveCachedData(std::string inputDataGlobal, std::string inputDataLocal) {
    if (inputDataGlobal.empty() && m_leaderboardDataGlobal)
        inputDataGlobal = engine::ToJsonText(*m_leaderboardDataGlobal);
    if (inputDataLocal.empty() && m_leaderboardDataLocal)
        inputDataLocal = engine::ToJsonText(*m_leaderboardDataLocal);
    // The files are written only as a pair, so a single text leaves the disk untouched.
    if (inputDataGlobal.empty() || inputDataLocal.empty())
        return false;
    return WriteCacheFiles(inputDataGlobal, inputDataLocal);
}

bool UIPopUpLeaderboard::WriteCacheFiles(const std::string& global, const std::string& local) {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    const auto saveBoth = [&] {
        // When the global file fails, the local one is not attempted. When only the local one
        // fails, the new global file is already in place, which is why the failure path deletes
        // both.
        return engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, global, GLOBAL_FILE, settings) &&
               engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, local, LOCAL_FILE, settings);
    };
    const auto deleteBoth = [&] {
        engine::SaveFileStore::DeleteFile(GLOBAL_FILE, settings);
        engine::SaveFileStore::DeleteFile(LOCAL_FILE, settings);
    };
    if (saveBoth())
        return true;
    engine::Log::Warning(LOG_TAG, "leaderboard cache not written; both files are replaced");
    deleteBoth();
    // The second try starts from deleted files, in case the old ones were what stood in the way.
    if (saveBoth())
        return true;
    // Half a pair is never left behind: without both files the next opening fetches anew.
    deleteBoth();
    engine::Log::Error(LOG_TAG, "leaderboard cache could not be written; it is left empty");
    return false;
}

// Tabs and the list.

std::optional<LeaderboardData>& UIPopUpLeaderboard::PageOf(LeaderboardTab tab) {
    // Any value other than Local selects the Global page, and CurrentPage follows the same rule.
    return tab == LeaderboardTab::Local ? m_leaderboardDataLocal : m_leaderboardDataGlobal;
}

const LeaderboardData* UIPopUpLeaderboard::CurrentPage() const {
    const std::optional<LeaderboardData>& page =
        m_currentTab == LeaderboardTab::Local ? m_leaderboardDataLocal : m_leaderboardDataGlobal;
    // Points into the member, so it holds only until that page is replaced or the popup goes;
    // callers ask for it anew each time.
    return page ? &*page : nullptr;
}

void UIPopUpLeaderboard::OnButtonTabGlobal() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    UpdateData(LeaderboardTab::Global, false);
}

void UIPopUpLeaderboard::OnButtonTabLocal() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    UpdateData(LeaderboardTab::Local, false);
}

void UIPopUpLeaderboard::UpdateData(LeaderboardTab tab, bool forceUpdate) {
    // A press on the tab already shown plays its sound but does not reload or scroll the list.
    if (!forceUpdate && tab == m_currentTab)
        return;
    // Set before ShowPage, because the reload asks GetItemCount and SetCellData, which read the
    // page of this tab.
    m_currentTab = tab;
    const bool global = tab == LeaderboardTab::Global;
    const engine::Color white = engine::Color::White();
    if (btnTabGlobal != nullptr)
        btnTabGlobal->ChangeStateActive(global, global ? m_colorTextActive : m_colorTextOff, white);
    if (btnTabLocal != nullptr)
        btnTabLocal->ChangeStateActive(!global, global ? m_colorTextOff : m_colorTextActive, white);
    std::optional<LeaderboardData>& page = PageOf(tab);
    // The tab choice and button colours are kept even when there is no page to show yet.
    if (!m_isInitTopPlayerCompleted || !page)
        return;
    // Repeated on each switch, so a name or avatar changed since the pages were loaded appears
    // without a fetch.
    PatchOwnRows(*page);
    ShowPage(m_slotMine, m_scrollView, page->currentUser);
}

int UIPopUpLeaderboard::GetItemCount() {
    const LeaderboardData* page = CurrentPage();
    // No page gives an empty list, so the view can be reloaded before any data has arrived.
    return page != nullptr ? static_cast<int>(page->players.size()) : 0;
}

float UIPopUpLeaderboard::GetItemHeight(int) {
    return size;
}

std::string UIPopUpLeaderboard::GetCellTemplate(int) {
    return m_cellViewPrefab;
}

void UIPopUpLeaderboard::SetCellData(engine::GameObject* cell, int index) {
    SetRowCell(cell, CurrentPage(), index);
}

#include "gameplay/TQ_UISongList.h"

#include <algorithm>

#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UISongTextureStore.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/ScrollRect.h"
#include "profile/GameManager.h"

void TQ_UISongList::Start() {
    if (!m_isManualSetup) {
        Init();
        SetUp();
    }
}

void TQ_UISongList::Init() {
    if (m_isInit)
        return;
    m_isInit = true;
    m_currentSongCellView = m_songCellView;
    m_isCustomSongCover = true;
    if (m_scroller != nullptr)
        m_scroller->dataSource = this;
}

void TQ_UISongList::SetUp(const std::vector<SongDataModel>& listSong, bool hasDailySong) {
    Init();
    UpdateListSong(listSong);
    if (hasDailySong)
        AddSongDaily();
    Reload();
}

void TQ_UISongList::SetUp() {
    Init();
    if (const GameManager* gm = GameManager::Instance())
        UpdateListSong(gm->Music_GetListSong());
    else
        UpdateListSong({});
    Reload();
}

void TQ_UISongList::RefreshView() {
    Init();
    Reload();
}

void TQ_UISongList::SetupUIVersion() {
    m_currentSongCellView = m_songCellView;
    m_isCustomSongCover = true;
}

void TQ_UISongList::UpdateListSong(const std::vector<SongDataModel>& listSong) {
    m_listSongData = listSong;
    // Every build starts without a daily row: a row that held the daily song in an earlier
    // build must not show an ordinary song in the daily cell, which plays without an
    // ownership check.
    m_dailySongIndex = -1;
    const CVSceneManager* scenes = CVSceneManager::Instance();
    const GameManager* gm = GameManager::Instance();
    if (scenes != nullptr && scenes->CurrentScene() == SceneID::GameResult && gm != nullptr &&
        gm->CurrentSong) {
        const int playedID = gm->CurrentSong->ID;
        std::erase_if(m_listSongData, [playedID](const SongDataModel& s) { return s.ID == playedID; });
    }
    m_listItemCount = static_cast<int>(m_listSongData.size());
}

void TQ_UISongList::AddSongDaily() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->UI_EnableSongDaily)
        return;
    const SongDataModel* daily = gm->GetSongData(gm->Music_GetRandomDailySong());
    if (daily == nullptr)
        return;
    m_listSongData.insert(m_listSongData.begin(), *daily);
    m_dailySongIndex = 0;
    m_listItemCount = static_cast<int>(m_listSongData.size());
}

std::string TQ_UISongList::GetCellTemplate(int index) {
    if (index == m_dailySongIndex && !m_songDailyCellView.empty())
        return m_songDailyCellView;
    return m_currentSongCellView.empty() ? m_songCellView : m_currentSongCellView;
}

void TQ_UISongList::SetCellData(engine::GameObject* cell, int index) {
    if (cell == nullptr || index < 0 || index >= m_listItemCount)
        return;
    auto* item = cell->GetComponent<TQ_UISongListItem>();
    if (item == nullptr)
        return;
    const SongDataModel& song = m_listSongData[static_cast<size_t>(index)];
    const std::string cover =
        m_textureSong != nullptr ? m_textureSong->GetSprite(song, index, m_isCustomSongCover) : std::string();
    item->SetUp(song, cover, index + 1);
}

void TQ_UISongList::Reload() {
    if (m_scroller == nullptr)
        return;
    engine::ScrollRect* scroll = m_scroller->scrollRect;
    if (scroll != nullptr) {
        scroll->StopMovement();
        scroll->SetScrollOffset(m_currentPosition);
    }
    m_scroller->ReloadData();
    // The offset was clamped to the old rows' length; with the new rows it may go further.
    if (scroll != nullptr && scroll->scrollOffset() != m_currentPosition) {
        scroll->SetScrollOffset(m_currentPosition);
        m_scroller->RefreshVisible();
    }
}

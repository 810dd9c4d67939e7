/*
 * Supplies the rows of a recycling list view from its own copy of the songs. A build fills the
 * copy, may add the daily row, then reloads the view, which asks back for count, template and cell
 * content. The item count and daily index must be updated with each change to the vector.
 */
#include "gameplay/TQ_UISongList.h"

#include <algorithm>

#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "gameplay/SongListRows.h"
#include "profile/GameManager.h"

void TQ_UISongList::Start() {
    if (!m_isManualSetup) {
        Init();
        SetUp();
    }
}

void TQ_UISongList::Init() {
    // Owners may call SetUp before Start, so each public build or refresh calls Init and only the
    // first has effect.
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
    // The daily row comes second because UpdateListSong resets its index.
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

// Keeps the same rows.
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
        // Works on the copy, so the caller's list stays whole. With IDs 4, 7, 9 and 7 just played,
        // rows 4 and 9 remain.
        std::erase_if(m_listSongData, [playedID](const SongDataModel& s) { return s.ID == playedID; });
    }
    m_listItemCount = static_cast<int>(m_listSongData.size());
}

void TQ_UISongList::AddSongDaily() {
    const int row = songlist::InsertDailySong(m_listSongData, 0);
    // A negative row means no daily song was inserted; the index stays -1.
    if (row < 0)
        return;
    m_dailySongIndex = row;
    m_listItemCount = static_cast<int>(m_listSongData.size());
}

std::string TQ_UISongList::GetCellTemplate(int index) {
    return songlist::CellTemplate(index, m_dailySongIndex, m_songDailyCellView, m_currentSongCellView,
                                  m_songCellView);
}

void TQ_UISongList::SetCellData(engine::GameObject* cell, int index) {
    songlist::FillCell(cell, m_listSongData, index, m_listItemCount, m_textureSong, m_isCustomSongCover);
}

void TQ_UISongList::Reload() {
    songlist::ReloadAt(m_scroller, m_currentPosition);
}

/*
 * Turns a genre choice or a given song list into the rows of a recycling list view. A genre change
 * runs through SetUp, which records the label and marks the buttons, then UpdateListSong, which
 * copies the songs and settles the daily row, then ReloadAtTop, after which the view reads its
 * rows through the data source methods. The row count and the daily index describe m_listSongData,
 * so all three must agree before a reload.
 */
#include "home/UIHomeSongList.h"

#include <algorithm>

#include "framework/SoundManager.h"
#include "gameplay/SongListRows.h"
#include "home/UIButtonHomeCategory.h"
#include "home/UIMenuHomeController.h"
#include "profile/GameManager.h"

void UIHomeSongList::Start() {
    Init();
    AddButtonCategoryAction();
    SetUp(SongLabel::None);
}

void UIHomeSongList::Init() {
    // Start, both SetUp forms and RefreshView call this, so whichever runs first does the wiring
    // and the others fall through.
    if (m_isInit)
        return;
    m_isInit = true;
    m_currentSongCellView = m_songCellView;
    if (m_scroller != nullptr)
        m_scroller->dataSource = this;
}

void UIHomeSongList::AddButtonCategoryAction() {
    engine::LifetimeToken token = Token();
    for (UIButtonHomeCategory* button : m_btnSongCat) {
        if (button == nullptr)
            continue;
        // The callback may run after the list is gone, so the token is tested before any member is
        // touched.
        button->SetUp([this, token](SongLabel label) {
            if (token.IsAlive())
                OnButtonChangeListSong(label);
        });
    }
}

void UIHomeSongList::SetUp(SongLabel songLabel) {
    Init();
    // UpdateListSong reads this label to decide on the daily row, so it is set first.
    m_currentSongLabel = songLabel;
    for (UIButtonHomeCategory* button : m_btnSongCat) {
        if (button != nullptr)
            button->Active(button->m_SongLabel == songLabel);
    }
    if (const GameManager* gm = GameManager::Instance())
        UpdateListSong(gm->Music_GetListSongLabel(songLabel));
    else
        UpdateListSong({});
    ReloadAtTop();
}

void UIHomeSongList::OnButtonChangeListSong(SongLabel songLabel) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    SetUp(songLabel);
}

void UIHomeSongList::SetUp(const std::vector<SongDataModel>& listSong) {
    Init();
    UpdateListSong(listSong);
    ReloadAtTop();
}

void UIHomeSongList::RefreshView() {
    Init();
    ReloadAtTop();
}

void UIHomeSongList::SetupUIVersion() {
    m_currentSongCellView = m_songCellView;
}

void UIHomeSongList::UpdateListSong(const std::vector<SongDataModel>& listSong) {
    m_listSongData = listSong;
    // Every build starts without a daily row, so a row that held the daily song in an earlier
    // list never shows an ordinary song in the daily cell (which plays without an ownership check).
    m_dailySongIndex = -1;
    if (m_currentSongLabel == SongLabel::None)
        AddSongDaily();
    m_listItemCount = static_cast<int>(m_listSongData.size());
}

void UIHomeSongList::AddSongDaily() {
    const int row = songlist::InsertDailySong(m_listSongData, DAILY_SONG_ROW);
    if (row < 0)
        return;
    // The returned row is kept rather than DAILY_SONG_ROW: a list of one song takes the daily one
    // at index 1, not 2.
    m_dailySongIndex = row;
    m_listItemCount = static_cast<int>(m_listSongData.size());
}

std::string UIHomeSongList::GetCellTemplate(int index) {
    return songlist::CellTemplate(index, m_dailySongIndex, m_songDailyCellView, m_currentSongCellView,
                                  m_songCellView);
}

void UIHomeSongList::SetCellData(engine::GameObject* cell, int index) {
    songlist::FillCell(cell, m_listSongData, index, m_listItemCount, m_textureSongs,
                       UIMenuHomeController::IsSongCustomCover);
}

void UIHomeSongList::ReloadAtTop() {
    songlist::ReloadAt(m_scroller, 0.0f);
}

#include "home/UIHomeSongList.h"

#include <algorithm>

#include "framework/SoundManager.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UISongTextureStore.h"
#include "home/UIButtonHomeCategory.h"
#include "home/UIMenuHomeController.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/ScrollRect.h"
#include "profile/GameManager.h"

void UIHomeSongList::Start() {
    Init();
    AddButtonCategoryAction();
    SetUp(SongLabel::None);
}

void UIHomeSongList::Init() {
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
        button->SetUp([this, token](SongLabel label) {
            if (token.IsAlive())
                OnButtonChangeListSong(label);
        });
    }
}

void UIHomeSongList::SetUp(SongLabel songLabel) {
    Init();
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
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->UI_EnableSongDaily)
        return;
    const SongDataModel* daily = gm->GetSongData(gm->Music_GetRandomDailySong());
    if (daily == nullptr)
        return;
    const int row = std::min(DAILY_SONG_ROW, static_cast<int>(m_listSongData.size()));
    m_listSongData.insert(m_listSongData.begin() + row, *daily);
    m_dailySongIndex = row;
    m_listItemCount = static_cast<int>(m_listSongData.size());
}

std::string UIHomeSongList::GetCellTemplate(int index) {
    if (index == m_dailySongIndex && !m_songDailyCellView.empty())
        return m_songDailyCellView;
    return m_currentSongCellView.empty() ? m_songCellView : m_currentSongCellView;
}

void UIHomeSongList::SetCellData(engine::GameObject* cell, int index) {
    if (cell == nullptr || index < 0 || index >= m_listItemCount)
        return;
    auto* item = cell->GetComponent<TQ_UISongListItem>();
    if (item == nullptr)
        return;
    const SongDataModel& song = m_listSongData[static_cast<size_t>(index)];
    const std::string cover =
        m_textureSongs != nullptr
            ? m_textureSongs->GetSprite(song, index, UIMenuHomeController::IsSongCustomCover)
            : std::string();
    item->SetUp(song, cover, index + 1);
}

void UIHomeSongList::ReloadAtTop() {
    if (m_scroller == nullptr)
        return;
    if (engine::ScrollRect* scroll = m_scroller->scrollRect) {
        scroll->StopMovement();
        scroll->SetScrollOffset(0.0f);
    }
    m_scroller->ReloadData();
}

#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/ui/RecyclingListView.h"
#include "framework/records/SongDataModel.h"

class UIButtonHomeCategory;
class UISongTextureStore;

/// The home scene's song list: the catalogue songs of one genre label in a recycling list view,
/// chosen through a row of genre buttons. The list of label None (the whole catalogue) also
/// shows today's daily free song as its third row, in its own cell template.
class UIHomeSongList : public engine::Component, public engine::IRecyclingListDataSource {
public:
    static constexpr float ROW_HEIGHT = 280.0f;
    /// Row (0-based) of the daily free song in the None list.
    static constexpr int DAILY_SONG_ROW = 2;

    // Scene-set.
    engine::RecyclingListView* m_scroller = nullptr;
    std::vector<UIButtonHomeCategory*> m_btnSongCat;
    /// Template paths of the normal cell and of the daily row's cell (empty: the normal one).
    std::string m_songCellView;
    std::string m_songDailyCellView;
    /// Cover sprites; absent: cells get no cover.
    UISongTextureStore* m_textureSongs = nullptr;

    /// Once: the normal template is the current one and the list view reads this list.
    void Init();
    /// Every genre button calls OnButtonChangeListSong.
    void AddButtonCategoryAction();
    /// Shows the catalogue songs of the label, marks the matching button active and reloads the
    /// list view at the top.
    void SetUp(SongLabel songLabel);
    /// The button sound, then SetUp(songLabel).
    void OnButtonChangeListSong(SongLabel songLabel);
    /// Shows a given list under the current label and reloads at the top.
    void SetUp(const std::vector<SongDataModel>& listSong);
    /// Fills the cells again (ownership, stars and favourites are re-read) and goes to the top.
    void RefreshView();
    void SetupUIVersion();
    /// Copies the list; the daily row is dropped first and, for label None only, added again.
    void UpdateListSong(const std::vector<SongDataModel>& listSong);
    /// When daily songs are on and today's pick is in the catalogue, inserts it as row 3 (or at
    /// the end of a shorter list).
    void AddSongDaily();

    const std::vector<SongDataModel>& Songs() const { return m_listSongData; }
    int DailySongIndex() const { return m_dailySongIndex; }
    SongLabel CurrentSongLabel() const { return m_currentSongLabel; }

    int GetItemCount() override { return m_listItemCount; }
    float GetItemHeight(int) override { return ROW_HEIGHT; }
    std::string GetCellTemplate(int index) override;
    /// Fills the cell of a row with its song, its cover and its 1-based row number.
    void SetCellData(engine::GameObject* cell, int index) override;

protected:
    void Start() override;

private:
    void ReloadAtTop();

    std::string m_currentSongCellView;
    bool m_isInit = false;
    std::vector<SongDataModel> m_listSongData;
    int m_listItemCount = 0;
    int m_dailySongIndex = -1;
    SongLabel m_currentSongLabel = SongLabel::None;
};

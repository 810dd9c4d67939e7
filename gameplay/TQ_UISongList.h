#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/ui/RecyclingListView.h"
#include "framework/records/SongDataModel.h"

class UISongTextureStore;

/// A vertical song list: the data source of a recycling list view whose cells carry a
/// TQ_UISongListItem. On the result scene the song just played is left out of the rows. A list
/// built with the daily free song shows it at row 0 in the daily cell template.
class TQ_UISongList : public engine::Component, public engine::IRecyclingListDataSource {
public:
    static constexpr float ROW_HEIGHT = 280.0f;

    // Scene-set.
    /// The owner sets the list up itself; otherwise the list shows the catalogue at its first frame.
    bool m_isManualSetup = false;
    engine::RecyclingListView* m_scroller = nullptr;
    /// Template paths of the normal cell and of the daily row's cell (empty: the normal one).
    std::string m_songCellView;
    std::string m_songDailyCellView;
    /// Cover sprites; absent: cells keep no cover.
    UISongTextureStore* m_textureSong = nullptr;
    /// Scroll offset (units from the top) each build and refresh reloads the list view at.
    float m_currentPosition = 0.0f;

    /// Once: the normal template becomes the current one, songs may take their own covers,
    /// and the list becomes the list view's data source.
    void Init();
    /// Shows `listSong` (plus the daily song at row 0 when asked) and reloads the list view.
    void SetUp(const std::vector<SongDataModel>& listSong, bool hasDailySong);
    /// Shows the whole catalogue.
    void SetUp();
    /// Fills the cells again (ownership and stars are re-read).
    void RefreshView();
    /// Copies the list without a daily row (on the result scene also without the song just
    /// played).
    void UpdateListSong(const std::vector<SongDataModel>& listSong);
    /// Inserts the daily free song at row 0 when daily songs are on and it is in the catalogue.
    void AddSongDaily();
    /// The normal cell template again, with songs' own covers allowed.
    void SetupUIVersion();

    const std::vector<SongDataModel>& Songs() const { return m_listSongData; }
    int DailySongIndex() const { return m_dailySongIndex; }

    int GetItemCount() override { return m_listItemCount; }
    float GetItemHeight(int) override { return ROW_HEIGHT; }
    std::string GetCellTemplate(int index) override;
    /// Fills the cell of a row with its song, its cover and its 1-based row number.
    void SetCellData(engine::GameObject* cell, int index) override;

protected:
    void Start() override;

private:
    void Reload();

    std::string m_currentSongCellView;
    bool m_isInit = false;
    std::vector<SongDataModel> m_listSongData;
    int m_listItemCount = 0;
    int m_dailySongIndex = -1;
    bool m_isCustomSongCover = false;
};

/*
 * Opens the home scene through a shared fixture and checks which song rows its list holds, which
 * cell template each row gets and what the first frames set off. A test puts its inputs in place
 * (catalogue, daily pick, flags, stars) and then calls OpenHome, since the list is built from what
 * exists at that moment. It then clicks category buttons and reads the outcome from the list and
 * from the cells in view. Tests with several independent cases call Restart first, so that no case
 * inherits the state of the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/GameDataFilePath.h"
#include "framework/ISongCatalogue.h"
#include "framework/UIPopUpManager.h"
#include "gameplay/UISongTextureStore.h"
#include "gameplay/templates/SongCells.h"
#include "home/UIButtonHomeCategory.h"
#include "platform/ui/ScrollRect.h"
#include "tests/home/HomeTestSupport.h"

namespace {

using hometest::HomeTest;
using hometest::CatalogueEntry;

// Keeps catalogue order, so the result can be compared directly with RowIDs wherever no daily row
// is expected.
std::vector<int> CatalogueIDs(const std::vector<CatalogueEntry>& catalogue) {
    std::vector<int> ids;
    for (const CatalogueEntry& s : catalogue)
        ids.push_back(s.id);
    return ids;
}

// Returns null when the scene has no button for the label. The tests dereference the result at
// once, so they may ask only for labels the scene carries; SongLabel::None is the button of the
// list of all songs.
UIButtonHomeCategory* ButtonOf(const HomeSceneObjects& scene, SongLabel label) {
    for (UIButtonHomeCategory* b : scene.categories) {
        if (b->m_SongLabel == label)
            return b;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Genre filtering

TEST_F(HomeTest, GenreButtonShowsOnlyThatLabelsSongsWithoutDailyRow) {
    // Song 3 is expected under both KPop and Rock, so one song can belong to several lists.
    struct Case {
        SongLabel label;
        std::vector<int> ids;
    } cases[] = {
        {SongLabel::KPop, {1, 3, 5}}, {SongLabel::USUK, {2}},    {SongLabel::JPop, {4}},
        {SongLabel::EDM, {6}},        {SongLabel::Rock, {3, 8}},
    };
    // The pick is also the only EDM song, so the EDM case shows that a genre list holding the
    // daily song still gives it an ordinary row.
    FixDailySong(6);
    OpenHome();
    // There is no restart between the cases: each click has to replace the previous list and
    // switch the previous button off.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.label));
        Click(ButtonOf(scene, c.label)->m_button);
        EXPECT_EQ(scene.songList->CurrentSongLabel(), c.label);
        EXPECT_EQ(RowIDs(), c.ids);
        EXPECT_EQ(scene.songList->DailySongIndex(), -1);
        EXPECT_EQ(scene.songList->GetItemCount(), static_cast<int>(c.ids.size()));
        for (int row = 0; row < static_cast<int>(c.ids.size()); ++row)
            EXPECT_EQ(scene.songList->GetCellTemplate(row), SONG_CELL_PATH) << row;
        // Exactly one button is on: the one of the shown label.
        for (UIButtonHomeCategory* b : scene.categories) {
            EXPECT_EQ(b->IsActive(), b->m_SongLabel == c.label) << b->gameObject()->name();
            EXPECT_EQ(b->m_bgOn->activeSelf(), b->m_SongLabel == c.label);
            EXPECT_EQ(b->m_bgOff->activeSelf(), b->m_SongLabel != c.label);
        }
    }
}

// The list of all songs is already shown after opening, so the click on None selects the same
// label again. It must not be skipped as "no change".
TEST_F(HomeTest, SelectingTheActiveLabelAgainRebuildsFromTheCatalogueAndScrollsToTop) {
    OpenHome();
    engine::ScrollRect* scroll = scene.listView->scrollRect;
    scroll->SetScrollOffset(500.0f);
    runtime->Step();
    // Guards the later check for offset 0, which would pass without any reset if the list were too
    // short to scroll.
    ASSERT_GT(scroll->scrollOffset(), 0.0f);

    // A shown list is a copy: a catalogue change shows only once the list is built again.
    gm->ListSong.ListSong.push_back(MakeSong({9, {}, true}));
    EXPECT_EQ(RowIDs(), CatalogueIDs(hometest::DefaultCatalogue()));

    Click(ButtonOf(scene, SongLabel::None)->m_button);
    EXPECT_EQ(scroll->scrollOffset(), 0.0f);
    EXPECT_EQ(RowIDs().back(), 9);
    // Correct data is not enough: the cell of the top row must also be bound to number 1 and song
    // 1 again after the jump back.
    ASSERT_NE(CellOfRow(0), nullptr);
    EXPECT_EQ(CellOfRow(0)->m_txtIndex->text, "1");
    EXPECT_EQ(CellOfRow(0)->SongData()->ID, 1);
}

// ---------------------------------------------------------------------------------------------
// Daily free song

TEST_F(HomeTest, AllListHoldsDailySongAsThirdRowAndAgainAtItsCataloguePlace) {
    FixDailySong(6);
    OpenHome();
    // Eight songs give nine rows. The pick goes in at index 2 and pushes song 3 to index 3, while
    // song 6 also keeps its own place, now index 6.
    EXPECT_EQ(RowIDs(), (std::vector<int>{1, 2, 6, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(scene.songList->DailySongIndex(), 2);
    // The template follows the row and not the song: song 6 gets the daily cell at index 2 but the
    // ordinary one at index 6.
    for (int row = 0; row < scene.songList->GetItemCount(); ++row)
        EXPECT_EQ(scene.songList->GetCellTemplate(row), row == 2 ? DAILY_SONG_CELL_PATH : SONG_CELL_PATH)
            << row;

    // Cells in view show 1-based row numbers, the daily row included.
    ASSERT_GE(scene.listView->VisibleCellCount(), 4);
    // Four rows reach one past the daily row, so the shift is covered too: index 3 must read "4"
    // and hold song 3.
    for (int row = 0; row < 4; ++row) {
        TQ_UISongListItem* cell = CellOfRow(row);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->m_txtIndex->text, std::to_string(row + 1));
        EXPECT_EQ(cell->SongData()->ID, RowIDs()[static_cast<size_t>(row)]);
    }
}

TEST_F(HomeTest, AllListWithoutUsableDailySongIsExactlyTheCatalogue) {
    struct Case {
        const char* name;
        bool dailyOn;
        int pick;  // today's stored pick
    } cases[] = {
        {"daily songs off", false, 6},
        {"pick not in the catalogue", true, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        FixDailySong(c.pick);
        // Written after FixDailySong, so the value of the case stands whatever that helper does to
        // the flag.
        gm->UI_EnableSongDaily = c.dailyOn;
        OpenHome();
        EXPECT_EQ(RowIDs(), CatalogueIDs(hometest::DefaultCatalogue()));
        EXPECT_EQ(scene.songList->DailySongIndex(), -1);
        EXPECT_EQ(scene.songList->GetCellTemplate(2), SONG_CELL_PATH);
    }
}

// The daily row normally sits at index 2. A shorter list takes it at the end: two songs put it at
// index 2, a single song at index 1. At most one song per case is locked, so the choice has one
// possible outcome and needs no fixed pick.
TEST_F(HomeTest, ShortCatalogueGetsTheDailySongAtItsEnd) {
    struct Case {
        std::vector<CatalogueEntry> catalogue;
        std::vector<int> rows;
        int dailyRow;
    } cases[] = {
        {{{1, {}, true}, {2, {}, false}}, {1, 2, 2}, 2},
        {{{5, {}, false}}, {5, 5}, 1},
        {{{1, {}, true}, {2, {}, true}}, {1, 2}, -1},  // nothing locked: no daily song
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        Restart(c.catalogue);
        // On for the last case as well, so its -1 comes from having no locked song and not from
        // the switch.
        gm->UI_EnableSongDaily = true;
        OpenHome();
        EXPECT_EQ(RowIDs(), c.rows);
        EXPECT_EQ(scene.songList->DailySongIndex(), c.dailyRow);
    }
}

// The daily index belongs to the list on screen and must be worked out again for each one. The
// KPop list also has an index 2, so a value left over from the full list would land on song 5.
TEST_F(HomeTest, GenreListAfterTheDailyListHasNoDailyCellAndAllBringsItBack) {
    FixDailySong(6);
    OpenHome();
    ASSERT_EQ(scene.songList->DailySongIndex(), 2);

    Click(ButtonOf(scene, SongLabel::KPop)->m_button);
    // Row 3 of the KPop list is an ordinary, locked song: it must not get the daily cell, which
    // would let it be played without unlocking.
    ASSERT_EQ(RowIDs(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(scene.songList->DailySongIndex(), -1);
    EXPECT_EQ(scene.songList->GetCellTemplate(2), SONG_CELL_PATH);
    ASSERT_NE(CellOfRow(2), nullptr);
    EXPECT_EQ(CellOfRow(2)->SongData()->ID, 5);
    EXPECT_FALSE(CellOfRow(2)->m_btnPlay->activeSelf());

    Click(ButtonOf(scene, SongLabel::None)->m_button);
    EXPECT_EQ(scene.songList->DailySongIndex(), 2);
    EXPECT_EQ(RowIDs()[2], 6);
}

// ---------------------------------------------------------------------------------------------
// Run-wide flags and covers

TEST_F(HomeTest, HomeControllerSetsTheSongViewFlagsAndListsFollowTheCoverFlag) {
    // The songs differ in their last value: 1 selects custom cover 1, while 0 leaves song 2 with
    // its ordinary cover even though the flag is on.
    Restart({{1, {}, true, 1}, {2, {}, true, 0}});
    EXPECT_FALSE(UIMenuHomeController::IsTabSearchEnable);
    EXPECT_FALSE(UIMenuHomeController::IsSongCustomCover);
    OpenHome();

    // The song cells in gameplay read these switches; the controller's names are the same storage.
    EXPECT_TRUE(SongViewFlags::IsTabSearchEnable);
    EXPECT_TRUE(SongViewFlags::IsSongCustomCover);
    ASSERT_NE(CellOfRow(0), nullptr);
    EXPECT_EQ(CellOfRow(0)->m_imgDisk->sprite, SONG_CUSTOM_COVER_SPRITES[1]);
    EXPECT_EQ(CellOfRow(1)->m_imgDisk->sprite, SONG_COVER_SPRITES[1]);

    // Written through one name and read through the other, which two separate flags set together
    // on opening would not survive.
    UIMenuHomeController::IsSongCustomCover = false;
    EXPECT_FALSE(SongViewFlags::IsSongCustomCover);
    // Refreshed before the sprite is read, so the check does not rely on bound cells following the
    // flag by themselves.
    scene.songList->RefreshView();
    EXPECT_EQ(CellOfRow(0)->m_imgDisk->sprite, SONG_COVER_SPRITES[0]);
}

// ---------------------------------------------------------------------------------------------
// Arrival steps and the rate-us prompt

TEST_F(HomeTest, FirstFrameRunsTheArrivalSteps) {
    // Records each lookup. The list is mutable because FindSong is const in the interface.
    struct Catalogue : ISongCatalogue {
        mutable std::vector<int> previewed;
        const SongDataModel* FindSong(int id) const override {
            previewed.push_back(id);
            return nullptr;
        }
        int DailySongToPreview() const override { return 4; }
    } catalogue;
    // Declared after the catalogue and so destroyed before it; the installed service does not
    // outlast the object it refers to.
    services::ScopedService<ISongCatalogue> installed(catalogue);
    const std::vector<int>& previewed = catalogue.previewed;
    // Starts away from Home, so that finding Home afterwards proves a reset.
    UIMenuHomeController::FirstTabShow = HomeTab::PK;

    OpenHome();
    EXPECT_EQ(fakes.ads.bannerShows, 1);
    EXPECT_EQ(fakes.analytics.Count("scene_menuhome_open"), 1);
    EXPECT_EQ(previewed, std::vector<int>{4});
    EXPECT_EQ(UIMenuHomeController::FirstTabShow, HomeTab::Home);
    EXPECT_FALSE(scene.controller->m_boardNavigation->activeSelf());
    EXPECT_EQ(UIMenuHomeController::m_CountOpenHomeScene, 1);
}

// Three conditions must hold together: a second home scene in the run, enough stars and a popup
// that can be created. The counter and the stored daily entry change only once the popup is really
// open, so a failed creation leaves both untouched.
TEST_F(HomeTest, RateUsOpensFromTheSecondHomeSceneAndCountsOnlyWhenOpened) {
    struct Case {
        const char* name;
        bool templateExists;
        int stars;  // the remote minimum is 3
        bool opens;
    } cases[] = {
        {"allowed", true, 3, true},
        {"too few stars", true, 2, false},
        {"popup cannot be made", false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        if (c.templateExists)
            RegisterStandIn(GameDataFilePath::UI_POPUP_RATE_US);
        pm->Music_TakeStar(1, c.stars);
        testsupport::LogCapture log;

        OpenHome();  // the first home scene of the run never asks
        EXPECT_TRUE(scene.popups->Popups().empty());
        EXPECT_EQ(pm->UserData.CountShowRate, 0);

        // No Restart here: the scene counter has to go from 1 to 2 within the same run.
        OpenHome();
        EXPECT_EQ(UIMenuHomeController::m_CountOpenHomeScene, 2);
        const bool opened = std::any_of(scene.popups->Popups().begin(), scene.popups->Popups().end(),
                                        [](engine::GameObject* p) { return p->name() == "UI_PopUp_RateUs"; });
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(pm->UserData.CountShowRate, c.opens ? 1 : 0);
        EXPECT_EQ(engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::DAILY_SHOW_RATE_US).empty(), !c.opens);
        if (!c.templateExists) {
            EXPECT_TRUE(log.Contains("rate-us popup could not be opened", engine::LogLevel::Warning));
        }
    }
}

}  // namespace

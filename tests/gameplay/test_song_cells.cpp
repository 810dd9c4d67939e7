/*
 * Drives the song list and its row cells in a headless runtime and checks what a player would see
 * and trigger: rows, covers, favourites, previews, playing, unlocking and the daily countdown. The
 * base fixture registers scene builders that create a canvas and list on load, then fills the game
 * manager's catalogue and opens the home scene. Tests either fill the list and read its cells by
 * row, or build one free-standing cell and press its buttons. Results are read back from shared
 * managers (profile, sound, scene, events), so state that a test changes there has to be reset or
 * accounted for. Two derived fixtures add a loopback download server and a wall clock set by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/AmazonStorageController.h"
#include "framework/CVEventID.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/StorageManager.h"
#include "framework/VelourinEventID.h"
#include "gameplay/SongViewFlags.h"
#include "gameplay/TQ_UISongList.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UISongListItemDailyFree.h"
#include "gameplay/UISongTextureStore.h"
#include "gameplay/UIStarDisplay.h"
#include "gameplay/templates/SongCells.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIFactory.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using namespace std::chrono_literals;

// The song made current in SetUp. Its ID lies inside the ranges given to the result scene's list,
// so its absence there shows filtering and not a song that was missing from the input.
constexpr int PLAYED_SONG = 2;
constexpr int SONG_COUNT = 12;

/// A catalogue of songs 1 to 12 (1 to 3 free, 4 to 12 locked, each with a built-in preview),
/// a list view in a scene of either kind, fake ads and analytics, and the song-view switches
/// cleared.
class SongCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        runtime = std::make_unique<testsupport::HeadlessRuntime>();
        for (int index : {SceneID::GameResult, SceneID::MenuHome}) {
            // The builder runs when the scene is loaded, not here, and writes the new canvas and
            // list into the fixture. It captures this, so the fixture must outlive the runtime
            // that may call it.
            engine::SceneManager::Register(index, "Scene" + std::to_string(index), [this] {
                engine::GameObject* canvas = engine::ui::MakeCanvas("Canvas", 0);
                this->canvas = canvas;
                list = BuildSongListView(&canvas->transform(), "SongList", {0, 0}, {1080, 1200});
            });
        }
        pm = ProfileManager::Instance();
        pm->Initialize();
        gm = GameManager::Instance();
        gm->UI_EnableSongDaily = true;
        // Starting from an empty catalogue puts song id at index id - 1. Tests that edit an entry
        // rely on this: ListSong[4] is song 5.
        gm->ListSong = {};
        const char* stems[] = {"fur_elise", "canon_in_d", "greensleeves"};
        for (int id = 1; id <= SONG_COUNT; ++id) {
            SongDataModel song;
            song.ID = id;
            song.Name = "song " + std::to_string(id);
            song.Author = "author " + std::to_string(id);
            // Twelve songs share three built-in files by id % 3: song 1 gets canon_in_d, song 2
            // greensleeves, song 3 fur_elise, song 4 canon_in_d again. Two songs can thus have the
            // same audio, so preview checks go by song ID.
            song.SongNameDownload = stems[id % 3];
            song.IsLocal = true;
            song.Price = id <= 3 ? ItemPrice(PriceType::Free, 0) : ItemPrice(PriceType::Ads, 1);
            gm->ListSong.ListSong.push_back(song);
        }
        // A copy, so later edits to the catalogue entry do not reach the current song. It has to
        // come after the loop, because Song() looks the ID up in the filled catalogue.
        gm->CurrentSong = std::make_shared<SongDataModel>(Song(PLAYED_SONG));
        runtime->Step();
        Open(SceneID::MenuHome);
    }
    void TearDown() override {
        // The list and canvas belong to the loaded scene, so the pointers are dropped before the
        // runtime that holds the scene goes.
        list = nullptr;
        canvas = nullptr;
        runtime.reset();
        ResetGlobals();
    }
    // These flags are static and outlive a fixture. Clearing them both before and after a test
    // keeps a switch turned on in one test from changing which buttons or covers the next one
    // sees.
    static void ResetGlobals() {
        SongViewFlags::IsTabSearchEnable = false;
        SongViewFlags::IsSongCustomCover = false;
    }

    // Loads a scene and steps two frames, after which the builder must have set the list. Loading
    // runs the builder again and replaces canvas and list, so cells fetched before the call must
    // not be used after it.
    void Open(int scene) {
        engine::SceneManager::LoadScene(scene);
        runtime->Step(2);
        ASSERT_NE(list, nullptr);
    }
    // Dereferences the lookup result unchecked, so the ID must be in the catalogue, 1 to
    // SONG_COUNT.
    const SongDataModel& Song(int id) const { return *gm->GetSongData(id); }
    // Returns copies for the closed range from..to, so Songs(1, 10) gives ten songs. Edits to the
    // catalogue, such as a difficulty or a background, must be made before this call to reach the
    // list.
    std::vector<SongDataModel> Songs(int from, int to) const {
        std::vector<SongDataModel> out;
        for (int id = from; id <= to; ++id)
            out.push_back(Song(id));
        return out;
    }
    std::vector<int> RowIDs() const {
        std::vector<int> ids;
        for (const SongDataModel& s : list->Songs())
            ids.push_back(s.ID);
        return ids;
    }
    /// The song the play entry made current, when the play scene was asked for; else -1.
    int Played() const {
        // The scene check is needed because a current song exists from SetUp on: without it, a
        // test in which nothing was played would report song 2 and not -1.
        if (CVSceneManager::Instance()->NewTargetScene != SceneID::MainGame || gm->CurrentSong == nullptr)
            return -1;
        return gm->CurrentSong->ID;
    }
    // Gives null when the scroller has no cell for the row. A daily cell is returned through the
    // base type as well, so callers tell the two templates apart by asking for
    // UISongListItemDailyFree.
    TQ_UISongListItem* Cell(int row) const {
        engine::GameObject* cell = list->m_scroller->CellAt(row);
        return cell != nullptr ? cell->GetComponent<TQ_UISongListItem>() : nullptr;
    }
    /// A free-standing cell of either template, filled with the song.
    template <class T = TQ_UISongListItem>
    T* MakeCell(bool daily, int songID) {
        // T must fit the template chosen by daily: asking for UISongListItemDailyFree on an
        // ordinary cell finds no such component, and the SetUp call below would go through a null
        // pointer.
        engine::GameObject* cell =
            daily ? BuildDailySongCell(&canvas->transform()) : BuildSongCell(&canvas->transform());
        auto* item = cell->GetComponent<T>();
        item->SetUp(Song(songID), "Sprites/Covers/cover_4", 1);
        return item;
    }
    // Index of the single active object, -1 when none is active and -2 when several are. The -2
    // matters for recycled cells: if an old marker at 2 stayed on beside a new one at 0, returning
    // the first match would hide it.
    static int ShownIndex(const std::vector<engine::GameObject*>& objects) {
        int shown = -1;
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->activeSelf()) {
                if (shown != -1)
                    return -2;  // more than one
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
    bool Owns(int id) const { return pm->IsOwnedSongPremium(Song(id)); }

    std::unique_ptr<testsupport::HeadlessRuntime> runtime;
    engine::GameObject* canvas = nullptr;
    TQ_UISongList* list = nullptr;
    ProfileManager* pm = nullptr;
    GameManager* gm = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Rows

TEST_F(SongCellsTest, TheResultSceneLeavesOutTheSongJustPlayedAndTheDailySongTakesRowZero) {
    // Ten songs go in each time. The result scene drops song 2, leaving 9, and the daily row
    // brings it back to 10; the home scene keeps all 10. The last case also shows that the filter
    // goes by the scene now open, as it runs after two result scenes.
    struct Case {
        const char* name;
        int scene;
        bool daily;
        size_t rows;
    } cases[] = {
        {"result, no daily", SceneID::GameResult, false, 9},
        {"result, daily", SceneID::GameResult, true, 10},
        {"home, no daily", SceneID::MenuHome, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.scene);
        list->SetUp(Songs(1, 10), c.daily);
        const std::vector<int> ids = RowIDs();
        ASSERT_EQ(ids.size(), c.rows);
        EXPECT_EQ(list->GetItemCount(), static_cast<int>(c.rows));
        // Searches the daily row too, so in the result scene the daily song must not be the song
        // just played either.
        const bool playedShown = std::find(ids.begin(), ids.end(), PLAYED_SONG) != ids.end();
        EXPECT_EQ(playedShown, c.scene != SceneID::GameResult);
        if (c.daily) {
            // Compares with a second call to the picker, so the pick has to stay the same between
            // building the list and this check.
            EXPECT_EQ(ids[0], gm->Music_GetRandomDailySong());
            EXPECT_EQ(list->DailySongIndex(), 0);
            EXPECT_NE(Cell(0)->GetComponent<UISongListItemDailyFree>(), nullptr);
            EXPECT_EQ(Cell(1)->GetComponent<UISongListItemDailyFree>(), nullptr);
        } else {
            EXPECT_EQ(ids[0], 1);
            EXPECT_EQ(list->DailySongIndex(), -1);
        }
    }
}

TEST_F(SongCellsTest, ARebuildWithoutTheDailySongTurnsRowZeroBackIntoAnOrdinaryLockedRow) {
    list->SetUp(Songs(4, 9), true);
    ASSERT_EQ(list->DailySongIndex(), 0);
    ASSERT_NE(Cell(0)->GetComponent<UISongListItemDailyFree>(), nullptr);

    // Same songs, same list, no daily row: row 0 now needs the other template. Reusing the old
    // daily cell would leave a play button on song 4, which is locked.
    list->SetUp(Songs(4, 9), false);
    EXPECT_EQ(list->DailySongIndex(), -1);
    EXPECT_EQ(list->GetCellTemplate(0), SONG_CELL_PATH);
    TQ_UISongListItem* row0 = Cell(0);
    ASSERT_NE(row0, nullptr);
    ASSERT_EQ(row0->GetComponent<UISongListItemDailyFree>(), nullptr);
    EXPECT_EQ(row0->SongData()->ID, 4);
    EXPECT_FALSE(row0->m_btnPlay->activeSelf()) << "a locked song offers only the unlock button";
    EXPECT_TRUE(row0->m_btnPlayAds->activeSelf());
}

TEST_F(SongCellsTest, NoDailyRowWhileDailySongsAreOff) {
    gm->UI_EnableSongDaily = false;
    // The caller asks for a daily row here, yet the game manager's switch wins and the songs keep
    // their plain order.
    list->SetUp(Songs(1, 5), true);
    EXPECT_EQ(RowIDs(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(list->DailySongIndex(), -1);
}

TEST_F(SongCellsTest, CellsShowTheirSongRowNumberFromOneStarsAndDifficulty) {
    // Stars and difficulties are set before Songs() copies the entries and the cells are filled.
    // Song 3 keeps its default difficulty, which the recycling check at the end expects to be
    // Easy.
    pm->Music_TakeStar(1, 2);
    gm->ListSong.ListSong[0].Difficult = SongDifficult::Hard;
    gm->ListSong.ListSong[1].Difficult = SongDifficult::Extreme;
    list->SetUp(Songs(1, 3), true);
    const std::vector<int> ids = RowIDs();
    ASSERT_EQ(ids.size(), 4u);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        TQ_UISongListItem* cell = Cell(row);
        ASSERT_NE(cell, nullptr);
        const SongDataModel& song = Song(ids[static_cast<size_t>(row)]);
        // Rows count from 0 in the list and from 1 on screen, and the daily row is counted: it
        // shows 1, so song 1 below it shows 2.
        EXPECT_EQ(cell->m_txtIndex->text, std::to_string(row + 1));
        EXPECT_EQ(cell->m_txtSongName->text, song.Name);
        EXPECT_EQ(cell->m_txtAuthor->text, song.Author);
        EXPECT_EQ(ShownIndex(cell->m_songDifficult), static_cast<int>(song.Difficult));
    }
    TQ_UISongListItem* first = Cell(1);  // song 1, after the daily row
    ASSERT_EQ(first->SongData()->ID, 1);
    EXPECT_EQ(first->m_uiStar->ShownStars(), 2);
    const UIStarDisplay* stars = first->m_uiStar;
    EXPECT_EQ(stars->imgStar[0]->sprite, stars->spriteStar);
    EXPECT_EQ(stars->imgStar[1]->sprite, stars->spriteStar);
    EXPECT_EQ(stars->imgStar[2]->sprite, stars->spriteStarGray);

    // A recycled cell shows only the new song's marker.
    first->SetUp(Song(3), "", 7);
    EXPECT_EQ(ShownIndex(first->m_songDifficult), static_cast<int>(SongDifficult::Easy));
    EXPECT_EQ(first->m_txtIndex->text, "7");
}

// ---------------------------------------------------------------------------------------------
// Covers

TEST_F(SongCellsTest, CoverIsTheSongsOwnWhenAllowedAndInRangeElseTheNormalOneByRow) {
    // Lists filled after the store was added, as the templates made in code do.
    auto* store = canvas->AddComponent<UISongTextureStore>();
    store->m_listSprite = {"n0", "n1", "n2"};
    store->m_listSpriteCustom = {"c0", "c1", "c2", "c3", "c4"};
    // The normal cover is picked by row modulo the list size: row 4 of 3 covers gives 4 % 3 = 1,
    // so n1, and row 5 gives n2. Background 3 gives c3 only when custom covers are allowed.
    // Backgrounds 0, -1 and 5 (one past the last index, 4) fall back to the row's cover, so c0 is
    // not used for background 0.
    struct Case {
        int background, row;
        bool canCustom;
        std::string cover;
    } cases[] = {
        {3, 0, true, "c3"},  {3, 4, false, "n1"}, {0, 2, true, "n2"},
        {0, 5, false, "n2"}, {5, 1, true, "n1"},  // past the custom covers
        {-1, 0, true, "n0"},
    };
    for (const Case& c : cases) {
        SongDataModel song;
        song.BackgroundID = c.background;
        EXPECT_EQ(store->GetSprite(song, c.row, c.canCustom), c.cover)
            << c.background << " row " << c.row << " custom " << c.canCustom;
    }

    // The list allows songs' own covers and passes each cell its 0-based row.
    gm->ListSong.ListSong[4].BackgroundID = 3;
    list->SetUp(Songs(1, 5), false);
    EXPECT_EQ(Cell(0)->m_imgDisk->sprite, SONG_COVER_SPRITES[0]);
    EXPECT_EQ(Cell(1)->m_imgDisk->sprite, SONG_COVER_SPRITES[1]);
    EXPECT_EQ(Cell(4)->m_imgDisk->sprite, SONG_CUSTOM_COVER_SPRITES[3]);
}

TEST_F(SongCellsTest, AStoreWithoutNormalCoversGivesNoCoverAndSaysSoOnce) {
    // The capture must exist before the first GetSprite call, since the one expected warning comes
    // from it. The second call uses another row to show that the warning is not repeated per row.
    testsupport::LogCapture logs;
    auto* store = canvas->AddComponent<UISongTextureStore>();
    SongDataModel song;
    EXPECT_EQ(store->GetSprite(song, 0, true), "");
    EXPECT_EQ(store->GetSprite(song, 1, true), "");
    EXPECT_EQ(logs.Count("no normal cover", engine::LogLevel::Warning), 1);
}

TEST_F(SongCellsTest, TheDailyRowKeepsItsOwnCover) {
    list->SetUp(Songs(1, 3), true);
    EXPECT_EQ(Cell(0)->m_imgDisk->sprite, DAILY_SONG_COVER_SPRITE);
}

// ---------------------------------------------------------------------------------------------
// Favourite

TEST_F(SongCellsTest, FavouriteButtonNeedsTheSwitchAndOwnershipExceptOnTheDailyRow) {
    // Two rules meet here. The switch hides the button on both templates, while ownership counts
    // just for ordinary cells: locked song 5 shows the button on the daily template and not on the
    // other.
    struct Case {
        const char* name;
        bool tabSearch;
        bool daily;
        int song;
        bool shown;
    } cases[] = {
        {"switch off, owned", false, false, 1, false},
        {"owned", true, false, 1, true},
        {"locked", true, false, 5, false},
        {"daily, locked", true, true, 5, true},
        {"daily, switch off", false, true, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the cell is built, because MakeCell also fills it and the visibility is
        // checked straight afterwards.
        SongViewFlags::IsTabSearchEnable = c.tabSearch;
        TQ_UISongListItem* cell = MakeCell(c.daily, c.song);
        EXPECT_EQ(cell->m_btnFavorite->gameObject()->activeSelf(), c.shown);
    }
}

TEST_F(SongCellsTest, FavouriteButtonTogglesTheProfileAndItsSprite) {
    SongViewFlags::IsTabSearchEnable = true;
    // Song 2 starts as a favourite and song 1 does not, so the loop covers both directions. Two
    // presses bring each song back to its starting state, with sprite 0 for not favourite and
    // sprite 1 for favourite.
    pm->ChangeSongFavoriteStatus(2);  // already a favourite
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        TQ_UISongListItem* cell = MakeCell(false, id);
        const bool before = pm->IsFavoritedSong(id);
        EXPECT_EQ(cell->m_btnFavorite->sprite, FAVORITE_SPRITES[before ? 1 : 0]);
        cell->OnButtonFavorite();
        EXPECT_EQ(pm->IsFavoritedSong(id), !before);
        EXPECT_EQ(cell->m_btnFavorite->sprite, FAVORITE_SPRITES[before ? 0 : 1]);
        cell->OnButtonFavorite();
        EXPECT_EQ(pm->IsFavoritedSong(id), before);
        EXPECT_EQ(cell->m_btnFavorite->sprite, FAVORITE_SPRITES[before ? 1 : 0]);
    }
}

// ---------------------------------------------------------------------------------------------
// Preview

TEST_F(SongCellsTest, PreviewStateFollowsTheSoundManagerInEveryCell) {
    // Song 1 is free and song 4 locked; a preview does not depend on owning the song. In
    // m_objListenStatus, index 0 is shown for Normal, 1 for Listening and 2 for Downloading.
    TQ_UISongListItem* a = MakeCell(false, 1);
    TQ_UISongListItem* b = MakeCell(false, 4);
    SoundManager* sound = SoundManager::Instance();
    EXPECT_EQ(a->CurrentStatus(), UISongStatus::Normal);
    EXPECT_EQ(ShownIndex(a->m_objListenStatus), 0);

    a->OnButtonListening();
    EXPECT_TRUE(sound->IsPlayingSong(1));
    EXPECT_EQ(a->CurrentStatus(), UISongStatus::Listening);
    EXPECT_EQ(ShownIndex(a->m_objListenStatus), 1);
    EXPECT_EQ(b->CurrentStatus(), UISongStatus::Normal);

    // Another cell's preview: the audio-ready event tells the first cell it stopped.
    b->OnButtonListening();
    EXPECT_TRUE(sound->IsPlayingSong(4));
    EXPECT_EQ(b->CurrentStatus(), UISongStatus::Listening);
    EXPECT_EQ(a->CurrentStatus(), UISongStatus::Normal);
    EXPECT_EQ(ShownIndex(a->m_objListenStatus), 0);

    // Pressed again the preview stops, and the button offers to start it again.
    b->OnButtonListening();
    EXPECT_FALSE(sound->IsPlayingSong(4));
    EXPECT_EQ(b->CurrentStatus(), UISongStatus::Normal);
    b->OnButtonListening();
    EXPECT_TRUE(sound->IsPlayingSong(4));
    EXPECT_EQ(b->CurrentStatus(), UISongStatus::Listening);

    // A disabled cell hears nothing; a destroyed one is gone from the bus.
    b->gameObject()->SetActive(false);
    sound->LoadSongListeningPawlette(Song(1), {}, false);
    EXPECT_EQ(b->CurrentStatus(), UISongStatus::Listening);
    EXPECT_EQ(a->CurrentStatus(), UISongStatus::Listening);
    engine::Destroy(a->gameObject());
    // The step lets the destruction take effect before the events are posted. Nothing is asserted
    // afterwards: the check is that posting both events does not call into the destroyed cell.
    runtime->Step();
    EventDispatcher::Instance()->PostEvent(VelourinEventID::UpdateSongPreview);
    EventDispatcher::Instance()->PostEvent(CVEventID::LoadSongMP3Success);

    // "UpdateSongPreview" makes an enabled cell read the state again.
    TQ_UISongListItem* c = MakeCell(false, 4);
    ASSERT_EQ(c->CurrentStatus(), UISongStatus::Normal);
    // Sets up a state the cell has not noticed. Loading and stopping song 4, then refreshing by
    // hand, leaves c at Normal with the song loaded; PlaySong then starts it without telling the
    // cell, so the later change to Listening can come from the posted event alone.
    sound->LoadSongListeningPawlette(Song(4), {}, false);
    sound->StopSong();
    c->SetupPreviewDisplay();
    sound->PlaySong(0.0f);
    EXPECT_EQ(c->CurrentStatus(), UISongStatus::Normal);
    EventDispatcher::Instance()->PostEvent(VelourinEventID::UpdateSongPreview);
    EXPECT_EQ(c->CurrentStatus(), UISongStatus::Listening);
}

/// Song files come from a loopback storage server; the server and the client outlive the runtime.
class SongCellsDownloadTest : public SongCellsTest {
protected:
    // The base TearDown goes first and destroys the runtime while server and client still exist.
    // Left to the destructors the order would be reversed, since members of this class are
    // destroyed before those of the base. The reachability override and the storage path are
    // global and would otherwise carry over into later tests.
    void TearDown() override {
        SongCellsTest::TearDown();
        engine::net::Reachability::SetForTesting(std::nullopt);
        StorageManager::FILE_PATH.clear();
    }
    testsupport::LoopbackHttpServer server;
    engine::net::HttpClient client;
};

TEST_F(SongCellsDownloadTest, APreviewThatMustBeDownloadedShowsDownloadingUntilTheLoadEnds) {
    // Fixes the network state, so the result does not depend on the machine running the test.
    engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::ViaLocalAreaNetwork);
    StorageManager::FILE_PATH.clear();
    StorageManager* storage = StorageManager::Instance();
    storage->Initialize({server.BaseUrl()});
    storage->gameObject()->GetComponent<AmazonStorageController>()->SetHttpClient(&client);
    // The delay keeps the request open long enough for the Downloading state to be seen. The body
    // is not decodable audio, so the download arrives but the load still fails.
    server.ServeSlow("/Music/remote_song.ogg", "not audio", 100ms);

    // Index 5 is song 6. Both fields change before MakeCell passes the song to the cell: the new
    // name matches the path served above, and IsLocal = false makes the sound manager fetch it.
    gm->ListSong.ListSong[5].SongNameDownload = "remote_song";
    gm->ListSong.ListSong[5].IsLocal = false;
    TQ_UISongListItem* cell = MakeCell(false, 6);
    cell->OnButtonListening();
    EXPECT_TRUE(SoundManager::Instance()->IsDownloadSong(6));
    EXPECT_EQ(cell->CurrentStatus(), UISongStatus::Downloading);
    EXPECT_EQ(ShownIndex(cell->m_objListenStatus), 2);

    // Stepping the runtime lets the load finish. The 3 s limit keeps a stuck download from hanging
    // the test, and the check after the loop tells a finished load from a timeout.
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (SoundManager::Instance()->IsDownloadSong(6) && std::chrono::steady_clock::now() < end) {
        runtime->Step();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(SoundManager::Instance()->IsDownloadSong(6));
    cell->SetupPreviewDisplay();
    EXPECT_EQ(cell->CurrentStatus(), UISongStatus::Normal) << "a failed download previews nothing";
}

// ---------------------------------------------------------------------------------------------
// Play and unlock

TEST_F(SongCellsTest, UnlockButtonChangesNothingWithoutAWatchedAdAndPlaysAtOnceAfterOne) {
    // An ad that is not ready leaves the preview playing, while one that is shown stops it even if
    // closed early. Only the watched ad unlocks the song, starts it and logs the event.
    struct Case {
        const char* name;
        bool adReady;
        bool watched;
        bool previewStops;
    } cases[] = {
        {"ad not ready, refused", false, false, false},
        {"ad closed early", true, false, true},
        {"ad watched", true, true, true},
    };
    int songID = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own locked song, 5, 6 and 7, so ownership or playback from one case
        // cannot satisfy the next. Fresh fakes likewise start the ad and analytics records from
        // empty.
        ++songID;
        testsupport::FakeServices fakes;
        fakes.ads.rewardedLoaded = c.adReady;
        fakes.ads.rewardSucceeds = c.watched;
        // Clears the requested scene, so Played() reports a request made in this case and not an
        // earlier one.
        CVSceneManager::Instance()->NewTargetScene = -1;

        TQ_UISongListItem* cell = MakeCell(false, songID);
        ASSERT_TRUE(cell->m_btnPlayAds->activeSelf());
        cell->OnButtonListening();
        ASSERT_TRUE(SoundManager::Instance()->IsPlayingSong(songID));

        cell->OnButtonPlayAds();
        EXPECT_EQ(SoundManager::Instance()->IsPlayingSong(songID), !c.previewStops);
        // The placement is recorded in all three cases, including the refused one, so this checks
        // that the ad was asked for exactly once and not that it was shown.
        EXPECT_EQ(fakes.ads.placements, std::vector<std::string>{"unlock_song"});
        EXPECT_EQ(Owns(songID), c.watched);
        EXPECT_EQ(Played(), c.watched ? songID : -1);
        EXPECT_EQ(fakes.analytics.Count("view_ads_to_pawlette_song"), c.watched ? 1 : 0);
        // The refused case leaves its preview running; stopping it gives the next case a silent
        // start.
        SoundManager::Instance()->StopSong();
    }
}

TEST_F(SongCellsTest, PlayButtonStartsTheSongThroughTheGameManagersEntry) {
    TQ_UISongListItem* cell = MakeCell(false, 3);
    ASSERT_TRUE(cell->m_btnPlay->activeSelf());
    // Goes through the button's click event instead of calling the cell's method, so the wiring
    // made by the template is tested too.
    cell->m_btnPlay->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(Played(), 3);
    EXPECT_TRUE(static_cast<bool>(CVSceneManager::Instance()->LoadingAction()))
        << "the play load runs while loading";
    // The entry records the start: the last song and the front of the recently played list.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID, -1), 3);
    // Fatal on purpose: calling front() on an empty list is undefined behaviour.
    ASSERT_FALSE(gm->LoadRecentlyPlayedSong().empty());
    EXPECT_EQ(gm->LoadRecentlyPlayedSong().front(), 3);
}

TEST_F(SongCellsTest, DailyRowPlaysItsLockedSongWithoutUnlockingAndLogsIt) {
    testsupport::FakeServices fakes;
    list->SetUp(Songs(1, 3), true);
    auto* daily = Cell(0)->GetComponent<UISongListItemDailyFree>();
    ASSERT_NE(daily, nullptr);
    // The daily song is picked by the game manager, so its ID is read from the cell. The test
    // needs it to be locked; with an owned song, the later checks on playing without unlocking
    // would prove nothing.
    const int id = daily->SongData()->ID;
    ASSERT_FALSE(Owns(id));
    EXPECT_TRUE(daily->m_btnPlay->activeSelf()) << "the daily row plays a song it does not own";
    EXPECT_EQ(daily->m_btnPlayAds, nullptr);

    daily->m_btnPlay->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(Played(), id);
    EXPECT_EQ(fakes.analytics.Count("song_start_daily_free"), 1);
    EXPECT_EQ(SoundManager::Instance()->LastSoundPlayed(), SoundManager::BUTTON_SOUND);
    EXPECT_FALSE(Owns(id)) << "playing the daily song does not unlock it";
}

// ---------------------------------------------------------------------------------------------
// Daily countdown

/// A daily row on a wall clock set to a local time of the day (UTC two hours behind).
class DailyCountdownTest : public SongCellsTest {
protected:
    void SetLocalTime(int hour, int minute, int second, int millisecond = 0) {
        const engine::DateTime local =
            *engine::DateTime::FromParts(2026, 3, 14, hour, minute, second, millisecond);
        // The wall clock takes UTC, so the two-hour offset given to it below is subtracted here:
        // 23:00 local is set as 21:00 UTC, and 00:00 local as 22:00 UTC on the day before.
        wall->Set((local - std::chrono::hours(2)).ToTimePoint());
    }
    std::shared_ptr<engine::ManualWallClock> wall = std::make_shared<engine::ManualWallClock>(
        std::chrono::system_clock::time_point{}, std::chrono::hours(2));
};

TEST_F(DailyCountdownTest, CountdownRunsToTheEndOfTheLocalDayAndStopsAtZero) {
    engine::Time::SetWallClock(wall);
    // The texts fit the time left until 23:59:59 less one second. From 23:00:00 that is 59:59 - 1
    // = 00:59:58; from 12:34:56.700 it is 11:25:02.3 - 1, with the fraction cut to 11:25:01. At
    // 23:59:59.5 the result is below zero and the text stays at 00:00:00.
    struct Case {
        int h, m, s, ms;
        std::string text;
    } cases[] = {
        {23, 0, 0, 0, "Refresh in: 00:59:58"},     {0, 0, 0, 0, "Refresh in: 23:59:58"},
        {12, 34, 56, 700, "Refresh in: 11:25:01"}, {23, 59, 58, 0, "Refresh in: 00:00:00"},
        {23, 59, 59, 500, "Refresh in: 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetLocalTime(c.h, c.m, c.s, c.ms);
        auto* cell = MakeCell<UISongListItemDailyFree>(true, 5);
        EXPECT_EQ(cell->m_txtTimeCountDown->text, c.text);
    }
}

TEST_F(DailyCountdownTest, CountdownTicksOncePerFullSecondOfFrameTimeDroppingTheExcess) {
    engine::Time::SetWallClock(wall);
    SetLocalTime(23, 0, 0);
    auto* cell = MakeCell<UISongListItemDailyFree>(true, 5);
    ASSERT_EQ(cell->m_txtTimeCountDown->text, "Refresh in: 00:59:58");
    // The wall clock stands still from here on, so the changes in the text come from frame time
    // alone. If the excess were carried over, 0.2 + 0.9 = 1.1 s would already tick on the seventh
    // frame instead of the eighth.
    runtime->SetFixedDelta(0.3f);
    runtime->Step(3);  // 0.9 s
    EXPECT_EQ(cell->m_txtTimeCountDown->text, "Refresh in: 00:59:58");
    runtime->Step(1);  // 1.2 s: one tick, the 0.2 s over is dropped
    EXPECT_EQ(cell->m_txtTimeCountDown->text, "Refresh in: 00:59:57");
    runtime->Step(3);  // 2.1 s of frames, yet only 0.9 s towards the next tick
    EXPECT_EQ(cell->m_txtTimeCountDown->text, "Refresh in: 00:59:57");
    runtime->Step(1);
    EXPECT_EQ(cell->m_txtTimeCountDown->text, "Refresh in: 00:59:56");

    // Left running past midnight it shows zero, not a negative time.
    SetLocalTime(23, 59, 57);
    // Filling the cell again restarts the countdown from the moved clock: 23:59:57 leaves 2 s,
    // shown as 1.
    cell->SetUp(Song(5), "", 1);
    ASSERT_EQ(cell->m_txtTimeCountDown->text, "Refresh in: 00:00:01");
    runtime->SetFixedDelta(0.25f);
    // Twelve frames of 0.25 s make 3 s, more than the second left. The remaining time itself runs
    // below zero, and just the text is held at 00:00:00, which is why both are checked.
    runtime->Step(12);
    EXPECT_EQ(cell->m_txtTimeCountDown->text, "Refresh in: 00:00:00");
    EXPECT_LT(cell->TimeRemaining().count(), 0);
}

}  // namespace

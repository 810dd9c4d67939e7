/*
 * Checks the song and album queries of the game manager against small catalogues written straight
 * into its song list. Ownership, scores, favourites and tier come from the profile manager's user
 * data, so a test shapes both sides and then compares the returned ids, order included. A manual
 * wall clock and seeded random numbers make the timed and random picks repeatable. The daily song
 * and the recently played list pass through PlayerPrefs, which a test may have to clear or fill
 * between calls. Album lists are read from the assets folder and then kept, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/CVPlayerPrefsDefine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/Headless.h"

namespace {

using namespace std::chrono_literals;

// Keeps the order and any duplicates, so comparing the result checks the sequence and not just the
// membership.
std::vector<int> IdsOf(const std::vector<SongDataModel>& songs) {
    std::vector<int> ids;
    for (const SongDataModel& song : songs)
        ids.push_back(song.ID);
    return ids;
}

// Both ends are included: Range(4, 10) has seven ids. A first id above the last gives an empty
// list.
std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

/// A started profile and game manager under a wall clock at 2026-05-10 12:00, with a
/// catalogue built per test: songs of the given ids, free when listed, else priced by ads.
class SongQueryTest : public ::testing::Test {
protected:
    // The clock is fixed before either manager is fetched, so their start-up already sees the
    // pinned time. The profile is initialized ahead of the game manager, whose queries depend on
    // its user data.
    void SetUp() override {
        profiletest::EnterHomeScene();
        wall = profiletest::FixWallClock();
        pm = ProfileManager::Instance();
        pm->Initialize();
        gm = GameManager::Instance();
        gm->ResetAlbumsForTesting();
        runtime.Step();
    }
    // The random source and the album list would otherwise carry over into later tests.
    void TearDown() override {
        engine::Random::ResetSourceForTesting();
        gm->ResetAlbumsForTesting();
    }
    // Replaces the whole catalogue. A free song counts as owned without an entry in ListSongOwned,
    // so the locked songs are the given ids minus the free ones and minus that list.
    void SetCatalogue(const std::vector<int>& ids, const std::vector<int>& freeIds) {
        gm->ListSong = {};
        for (int id : ids) {
            SongDataModel song;
            song.ID = id;
            song.Name = "song " + std::to_string(id);
            const bool isFree = std::find(freeIds.begin(), freeIds.end(), id) != freeIds.end();
            song.Price = ItemPrice(isFree ? PriceType::Free : PriceType::Ads, isFree ? 0 : 1);
            gm->ListSong.ListSong.push_back(song);
        }
    }
    // An entry in this list is what makes a song count as played. Each id gets score 100 and 1
    // star, and ids left out count as unplayed.
    void SetScored(const std::vector<int>& ids) {
        pm->UserData.ListMusicData.clear();
        for (int id : ids)
            pm->UserData.ListMusicData.push_back(MuiscSongDataModel{id, 100, 1});
    }

    testsupport::HeadlessRuntime runtime;
    std::shared_ptr<engine::ManualWallClock> wall;
    ProfileManager* pm = nullptr;
    GameManager* gm = nullptr;
};

// The expected order is: the first owned song without a score, if there is one besides the current
// song; then locked songs in catalogue order; then, if the count is not reached, the remaining
// songs starting after the current one and wrapping round.
TEST_F(SongQueryTest, ResultScreenNextSongs) {
    struct Row {
        const char* what;
        int size;
        std::vector<int> freeIds;
        int current;  // 0: no current song
        std::vector<int> scored;
        int count;
        std::vector<int> expected;
    };
    // Eleven ids for a count of 10: song 4, owned and unplayed, goes in front without using up a
    // place, and the locked songs 6 to 15 fill the ten.
    std::vector<int> firstTenLocked = {4};
    for (int id = 6; id <= 15; ++id)
        firstTenLocked.push_back(id);
    // Leaves exactly 10, 15 and 20 locked. With song 3 current, those three come first and seven
    // more follow from 4 on; 10 is passed over because it is already in the list, so the last is
    // 11.
    std::vector<int> allButTenFifteenTwenty = Range(1, 20);
    std::erase_if(allButTenFifteenTwenty, [](int id) { return id == 10 || id == 15 || id == 20; });
    const std::vector<Row> rows = {
        {"25 locked: the first 10 locked, an unplayed owned song in front",
         30,
         Range(1, 5),
         1,
         {2, 3},
         10,
         firstTenLocked},
        {"3 locked: then the songs after the current one",
         20,
         allButTenFifteenTwenty,
         3,
         allButTenFifteenTwenty,
         10,
         {10, 15, 20, 4, 5, 6, 7, 8, 9, 11}},
        {"current song last: continue from the start",
         12,
         {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         12,
         {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         10,
         {2, 1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a short catalogue may bring back the current song",
         4,
         Range(1, 4),
         2,
         Range(1, 4),
         10,
         {3, 4, 1, 2}},
        {"no current song", 5, Range(1, 5), 0, Range(1, 5), 10, {1, 2, 3, 4, 5}},
        {"the current song is not put in front even if never scored", 6, Range(1, 4), 1, {2}, 2, {3, 5, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetCatalogue(Range(1, row.size), row.freeIds);
        SetScored(row.scored);
        // Looked up after the catalogue is rebuilt for this row; 0 stands for no current song and
        // passes null.
        const SongDataModel* current = row.current != 0 ? gm->GetSongData(row.current) : nullptr;
        // The last argument 0 asks for the ordered list; the mixed list in the next test passes 1.
        EXPECT_EQ(IdsOf(gm->Music_GetRandomSongResult(current, row.count, 0)), row.expected);
    }
}

TEST_F(SongQueryTest, MixedNextSongsHoldEveryLockedSongShuffled) {
    SetCatalogue(Range(1, 10), {1, 2, 3});
    SetScored({});
    // Collected over all seeds, since a single shuffle may happen to leave the songs in catalogue
    // order.
    bool shuffled = false;
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        engine::Random::InitState(seed);
        const std::vector<int> ids = IdsOf(gm->Music_GetRandomSongResult(gm->GetSongData(1), 3, 1));
        // One owned song in front plus the seven locked ones, 4 to 10, although the count passed
        // is 3.
        ASSERT_EQ(ids.size(), 8u) << "the count does not limit the locked songs";
        EXPECT_EQ(ids.front(), 2) << "the first unplayed owned song other than the current one";
        std::vector<int> locked(ids.begin() + 1, ids.end());
        // The order has to be looked at before the sort below, which then leaves only membership
        // to compare.
        shuffled = shuffled || locked != Range(4, 10);
        std::sort(locked.begin(), locked.end());
        EXPECT_EQ(locked, Range(4, 10));
    }
    EXPECT_TRUE(shuffled);
}

TEST_F(SongQueryTest, DailySongIsDrawnFromLockedSongsFourToTwelve) {
    struct Row {
        int locked;
        int lowest;  // allowed indices among the locked songs
        int highest;
    };
    // Zero-based indices, both ends included. From four locked songs on, the first three are
    // skipped and index 11 is the highest. Below twelve the last locked song is left out unless it
    // is the only candidate: 5 locked allow just index 3, 11 allow 3 to 9, and 12 or 20 allow 3 to
    // 11.
    const std::vector<Row> rows = {{1, 0, 0}, {2, 0, 0},  {3, 0, 1},   {4, 3, 3},
                                   {5, 3, 3}, {11, 3, 9}, {12, 3, 11}, {20, 3, 11}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locked);
        // Two free songs ahead so that locked indices and catalogue positions differ.
        std::vector<int> ids = {1, 2};
        for (int i = 0; i < row.locked; ++i)
            ids.push_back(101 + i);
        SetCatalogue(ids, {1, 2});
        std::set<int> seen;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // A stored pick holds for 24 hours, so without this each seed would get the first
            // seed's song back.
            engine::PlayerPrefs::DeleteAll();
            engine::Random::InitState(seed);
            // Locked ids start at 101, so this gives the index among the locked songs. A free song
            // or the "nothing" result 0 turns negative and fails the lower bound.
            const int index = gm->Music_GetRandomDailySong() - 101;
            EXPECT_GE(index, row.lowest);
            EXPECT_LE(index, row.highest);
            seen.insert(index);
        }
        // Checking the bounds alone would pass if the same song came up each time; the number of
        // distinct indices shows that the full range is used. The widest range has nine values for
        // 40 fixed seeds.
        EXPECT_EQ(static_cast<int>(seen.size()), row.highest - row.lowest + 1)
            << "every allowed index comes up";
    }
}

TEST_F(SongQueryTest, DailySongHoldsFor24HoursThenChanges) {
    SetCatalogue(Range(1, 20), {1});
    engine::Random::InitState(7);
    const int first = gm->Music_GetRandomDailySong();
    ASSERT_NE(first, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::DAILY_SONG_ID), first);
    EXPECT_EQ(engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::DAILY_SONG_DATE_CHECK),
              engine::DateTime::Now().ToStorageText());

    // The pick is no longer locked from here on, so a fresh draw could not return it; getting it
    // again shows that the stored id was used.
    pm->UserData.ListSongOwned.push_back(first);
    wall->Advance(23h + 59min);
    EXPECT_EQ(gm->Music_GetRandomDailySong(), first) << "kept before 24 h, even once unlocked";
    // The clock now stands 24 h 1 min before the moment of the pick. A negative age counts as not
    // yet expired, however large it is.
    wall->Advance(-48h);
    EXPECT_EQ(gm->Music_GetRandomDailySong(), first) << "a clock set back keeps the pick";

    // From 24 h 1 min before the pick to 24 h 59 min after it, which is past the limit. Emptying
    // the owned list makes all songs but the first locked again.
    wall->Advance(49h);
    pm->UserData.ListSongOwned.clear();
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const int previous = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::DAILY_SONG_ID);
        engine::Random::InitState(seed);
        const int next = gm->Music_GetRandomDailySong();
        EXPECT_NE(next, previous) << "a new pick never repeats the previous day's song";
        // Exactly 24 hours is already enough for a new pick, as the next round expects a different
        // song.
        wall->Advance(24h);
    }
}

TEST_F(SongQueryTest, DailySongWithNothingLockedOrAnUnreadableDate) {
    testsupport::LogCapture log;
    SetCatalogue(Range(1, 6), Range(1, 6));
    // With no locked song the result is 0, and no date is written, so a later call is not held to
    // an empty pick.
    EXPECT_EQ(gm->Music_GetRandomDailySong(), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(CVPlayerPrefsDefine::DAILY_SONG_DATE_CHECK)) << "nothing stored";

    SetCatalogue(Range(1, 6), {1, 2});
    // A date that cannot be read counts as no pick at all. Id 99 is not in the catalogue, so it
    // would show up at once if the stored song were still returned.
    engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::DAILY_SONG_DATE_CHECK, "not a date");
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::DAILY_SONG_ID, 99);
    EXPECT_EQ(gm->Music_GetRandomDailySong(), 6) << "four locked: always the fourth";
    EXPECT_TRUE(log.Contains("daily song", engine::LogLevel::Warning));
}

TEST_F(SongQueryTest, PlainQueries) {
    SetCatalogue(Range(1, 6), {1, 2, 3});
    // A reference into the manager's own list, so the edits below are seen by the queries.
    // Position i holds the song with ID i + 1.
    auto& songs = gm->ListSong.ListSong;
    songs[0].Name = "xabcx";
    songs[1].Author = "Abc";
    songs[2].Name = "ab c";
    songs[3].Difficult = SongDifficult::Hard;
    songs[3].SongLabels = {SongLabel::KPop, SongLabel::EDM};
    songs[4].Tags = {SongTag::Hot};
    songs[5].SongLabels = {SongLabel::EDM};

    // Case is ignored and both name and author are searched, but the text has to be contiguous:
    // "ab c" does not match.
    EXPECT_EQ(IdsOf(gm->Music_SearchSong("ABC")), (std::vector<int>{1, 2}));
    EXPECT_TRUE(gm->Music_SearchSong("").empty());
    EXPECT_EQ(IdsOf(gm->Music_SearchSong(SongDifficult::Hard)), (std::vector<int>{4}));
    EXPECT_EQ(IdsOf(gm->Music_GetListSongLabel(SongLabel::EDM)), (std::vector<int>{4, 6}));
    // None means no filter here and returns the whole catalogue, unlike the empty search text
    // above, which finds nothing.
    EXPECT_EQ(IdsOf(gm->Music_GetListSongLabel(SongLabel::None)), Range(1, 6));
    EXPECT_EQ(IdsOf(gm->Music_GetListSongTag(SongTag::Hot)), (std::vector<int>{5}));
    // The result follows the order of the request, and an id missing from the catalogue is
    // dropped.
    EXPECT_EQ(IdsOf(gm->Music_GetListSongByID({5, 99, 2})), (std::vector<int>{5, 2}));

    // Assigning replaces the list: songs 1 to 3 are free and 5 is bought, which makes four owned
    // and leaves 4 and 6 locked.
    pm->UserData.ListSongOwned = {5};
    EXPECT_EQ(IdsOf(gm->Music_GetListSongLocked()), (std::vector<int>{4, 6}));
    EXPECT_EQ(gm->Music_GetNextSongLocked()->ID, 4);
    EXPECT_EQ(gm->CalculateSongOwned(), 4);
    // Song 1 has 3 stars and is complete, song 2 has 2 and is not. Songs 3 and 5 have no entry and
    // still count as uncompleted because they are owned.
    pm->UserData.ListMusicData = {MuiscSongDataModel{1, 900, 3}, MuiscSongDataModel{2, 500, 2},
                                  MuiscSongDataModel{4, 800, 1}};
    EXPECT_EQ(IdsOf(gm->Music_GetListSongUncompleted()), (std::vector<int>{2, 3, 5}))
        << "owned songs with at most 2 stars; locked song 4 is left out";
    pm->UserData.ListSongFavorited = {6, 42, 1};
    EXPECT_EQ(IdsOf(gm->Music_GetListSongFavorite()), (std::vector<int>{6, 1}));

    EXPECT_TRUE(gm->Music_GetListRecentlySongPlayed().empty());
    engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED, R"({"ListIDs": [5, 99, 2]})");
    EXPECT_EQ(IdsOf(gm->Music_GetListRecentlySongPlayed()), (std::vector<int>{5, 2}));
    {
        testsupport::LogCapture log;
        engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED, "[5, 2");
        EXPECT_TRUE(gm->Music_GetListRecentlySongPlayed().empty());
        EXPECT_TRUE(log.Contains("recently played", engine::LogLevel::Warning));
    }

    // The Gold tier makes every song count as owned, so no locked song is left.
    // GetRandomSongResult still lists 4 and 6 first and then fills up to three with song 1.
    pm->UserData.PremiumType = UserPremiumType::Gold;
    EXPECT_TRUE(gm->Music_GetListSongLocked().empty());
    EXPECT_FALSE(gm->Music_GetNextSongLocked());
    EXPECT_EQ(IdsOf(gm->GetRandomSongResult(3)), (std::vector<int>{4, 6, 1}))
        << "that query ignores the tier";

    // The current song is a copy outside the catalogue, so the query cannot find its position by
    // address.
    gm->CurrentSong = std::make_shared<SongDataModel>(songs[4]);
    EXPECT_EQ(gm->GetSongNextSong()->ID, 6);
    gm->CurrentSong = std::make_shared<SongDataModel>(songs[5]);
    EXPECT_FALSE(gm->GetSongNextSong()) << "the last song has no next";
}

TEST_F(SongQueryTest, TheShippedAlbumsCoverTheShippedCatalogue) {
    // Read separately from the manager's catalogue, which this test does not need to touch.
    ListSongServersConfig shipped;
    const std::optional<std::string> text = engine::Resources::LoadText("ListSongServers");
    ASSERT_TRUE(text && engine::FromJsonText(*text, shipped));
    const std::vector<ListSongAlbum>* albums = gm->GetAllSongAlbums();
    ASSERT_NE(albums, nullptr);
    ASSERT_EQ(albums->size(), 3u);
    // A multiset counts repeats, so a song placed in two albums makes the final comparison fail; a
    // plain set would hide it.
    std::multiset<int> albumSongs;
    std::set<int> albumIds;
    for (const ListSongAlbum& album : *albums) {
        SCOPED_TRACE(album.ID);
        albumIds.insert(album.ID);
        EXPECT_FALSE(album.AlbumName.empty());
        EXPECT_EQ(album.Price.Type, Velourin::PriceType::Ads);
        EXPECT_GE(album.Price.Value, 1);
        EXPECT_NE(std::find(album.SongIDs.begin(), album.SongIDs.end(), album.TopicSongID),
                  album.SongIDs.end());
        albumSongs.insert(album.SongIDs.begin(), album.SongIDs.end());
    }
    EXPECT_EQ(albumIds.size(), 3u);
    std::multiset<int> catalogueSongs;
    for (const SongDataModel& song : shipped.ListSong)
        catalogueSongs.insert(song.ID);
    EXPECT_EQ(albumSongs, catalogueSongs) << "each catalogue song in exactly one album";
}

TEST_F(SongQueryTest, TheAlbumPosterCyclesThroughAlbumsNotFullyOwned) {
    const std::optional<std::string> text = engine::Resources::LoadText("ListSongServers");
    // Loaded into the manager itself this time, because whether an album is fully owned depends on
    // its catalogue.
    ASSERT_TRUE(text && engine::FromJsonText(*text, gm->ListSong));
    const std::vector<ListSongAlbum>* albums = gm->GetAllSongAlbums();
    ASSERT_NE(albums, nullptr);
    ASSERT_EQ(albums->size(), 3u);

    pm->UserData.IndexShowAlbumPoster = 4;
    EXPECT_EQ(gm->GetSongAlbumToShow()->ID, (*albums)[1].ID) << "4 mod 3";
    // Buys the songs of the first album only, leaving two albums that can be shown.
    for (const ListSongAlbum& album : *albums) {
        if (&album == &albums->front()) {
            for (int id : album.SongIDs)
                pm->UserData.ListSongOwned.push_back(id);
        }
    }
    // The index wraps over the remaining albums and not over all three: 5 mod 2 is 1, the second
    // one left.
    pm->UserData.IndexShowAlbumPoster = 5;
    EXPECT_EQ(gm->GetSongAlbumToShow()->ID, (*albums)[2].ID) << "the second of the two not fully owned";
    pm->UserData.PremiumType = UserPremiumType::Gold;
    EXPECT_FALSE(gm->GetSongAlbumToShow()) << "everything owned";
}

TEST_F(SongQueryTest, AlbumListFromOtherAssets) {
    testsupport::TempDir assets;
    const auto saved = engine::Paths::AssetsDir();
    engine::Paths::SetAssetsDir(assets.path());
    testsupport::LogCapture log;
    // Song 1 is free and 99 does not exist, which decides below whether the second album counts as
    // fully owned.
    SetCatalogue(Range(1, 3), {1});

    EXPECT_EQ(gm->GetAllSongAlbums(), nullptr) << "no album list";
    // Cut-off JSON gives null like a missing file, but logs an error. Neither failure is
    // remembered, so the valid list written later is picked up.
    engine::files::WriteFileAtomic(assets.path() / "ListAlbumData.json", "[{\"ID\": 1,");
    EXPECT_EQ(gm->GetAllSongAlbums(), nullptr);
    EXPECT_TRUE(log.Contains("album list", engine::LogLevel::Error));

    // An album without songs is never shown; ids missing from the catalogue count as not owned.
    engine::files::WriteFileAtomic(assets.path() / "ListAlbumData.json",
                                   R"([{"ID": 1, "SongIDs": []}, 5, {"ID": 2, "SongIDs": [1, 99]}])");
    const std::vector<ListSongAlbum>* albums = gm->GetAllSongAlbums();
    ASSERT_NE(albums, nullptr) << "a missing list is tried again on the next call";
    EXPECT_EQ(albums->size(), 2u) << "an entry that is not an album is skipped";
    // Only one album qualifies, so the result is the same for any poster index.
    EXPECT_EQ(gm->GetSongAlbumToShow()->ID, 2);

    // The same pointer coming back shows that the file is not read again after a success; the new
    // empty list is ignored until the albums are reset.
    engine::files::WriteFileAtomic(assets.path() / "ListAlbumData.json", "[]");
    EXPECT_EQ(gm->GetAllSongAlbums(), albums) << "kept once read";
    engine::Paths::SetAssetsDir(saved);
}

}  // namespace

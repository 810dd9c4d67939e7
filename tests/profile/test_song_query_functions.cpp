/*
 * Runs the SongQueries functions on small catalogues of numbered songs and checks which ids come
 * back. FixedOwnership states what the player owns and has played, ScriptedDraw replaces chance
 * with a list of indices, and NOON replaces the clock, so the expected ids can be worked out by
 * hand. Some tests also check the ranges asked of the draw, because a wrong range can still give
 * the right song when its low end is taken.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/DateTime.h"
#include "profile/SongQueries.h"
#include "tests/support/Headless.h"

// The song queries over a fixed catalogue, ownership and clock, with no scene or manager.

namespace {

using namespace std::chrono_literals;
using SongQueries::DailySongState;

/// Ownership by a fixed list: the owned ids (with the tier) and those owned without it.
class FixedOwnership : public SongOwnershipView {
public:
    bool IsOwned(const SongDataModel& song) const override { return owned.count(song.ID) > 0; }
    bool IsOwnedWithoutTier(const SongDataModel& song) const override { return ownedWithoutTier.count(song.ID) > 0; }
    int BestStars(int songID) const override { return Lookup(stars, songID); }
    int BestScore(int songID) const override { return Lookup(scores, songID); }

    std::set<int> owned;
    std::set<int> ownedWithoutTier;
    std::map<int, int> stars;
    std::map<int, int> scores;

private:
    // An id missing from the table reads as 0, which the next-songs test relies on: song 2 has no
    // score there and counts as unplayed. operator[] would insert and cannot be called on a const
    // map.
    static int Lookup(const std::map<int, int>& table, int songID) {
        const auto it = table.find(songID);
        return it == table.end() ? 0 : it->second;
    }
};

// Sets nothing but the ID and keeps the order and duplicates of the list, which the test with four
// songs numbered 9 depends on.
std::vector<SongDataModel> Catalogue(const std::vector<int>& ids) {
    std::vector<SongDataModel> songs;
    for (int id : ids) {
        SongDataModel song;
        song.ID = id;
        songs.push_back(song);
    }
    return songs;
}

// Both ends are included: Range(1, 4) gives 1 2 3 4. A last below first gives an empty list.
std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

std::vector<int> IdsOf(const std::vector<SongDataModel>& songs) {
    std::vector<int> ids;
    for (const SongDataModel& song : songs)
        ids.push_back(song.ID);
    return ids;
}

/// A draw that hands out scripted indices and notes each range it was asked for; past the
/// script it returns the range's low end.
struct ScriptedDraw {
    std::vector<int> script;
    std::vector<std::pair<int, int>> ranges;

    SongQueries::RandomRange Fn() {
        // The lambda holds a pointer to this object and writes to its ranges, so the object has to
        // live as long as the function is used. A temporary, as in ScriptedDraw{}.Fn(), lasts to
        // the end of the full expression, which covers the query.
        return [this](int lo, int hi) {
            // Noted before the index is worked out, so the first call sees size 1 and reads
            // script[0].
            ranges.emplace_back(lo, hi);
            const size_t next = ranges.size() - 1;
            return next < script.size() ? script[next] : lo;
        };
    }
};

const engine::DateTime NOON = engine::DateTime::FromTicks(0).AddDays(20000.5);

// The upper end of a range is exclusive: with 3 locked songs {0, 2} can give positions 0 and 1.
// One or two locked songs give the first and four or five give the fourth, without a draw. With 12
// and with 30 the range ends at 12.
TEST(DailySongFunction, TheDrawRangeFollowsTheNumberOfLockedSongs) {
    struct Row {
        int locked;
        std::optional<std::pair<int, int>> range;  // the draw range, none when no draw is made
        int index;                                 // the locked song taken (by the draw's low end)
    };
    const std::vector<Row> rows = {
        {1, std::nullopt, 0},          {2, std::nullopt, 0}, {3, std::pair{0, 2}, 0},   {4, std::nullopt, 3},
        {5, std::nullopt, 3},          {6, std::pair{3, 5}, 3}, {12, std::pair{3, 12}, 3},
        {30, std::pair{3, 12}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locked);
        FixedOwnership ownership;
        ownership.owned = {1, 2};  // two owned songs ahead, so locked and catalogue positions differ
        std::vector<int> ids = {1, 2};
        // The locked song at position k has id 101 + k: the row with 6 locked songs draws 3 and
        // expects song 104.
        for (int i = 0; i < row.locked; ++i)
            ids.push_back(101 + i);
        ScriptedDraw draw;
        const auto pick = SongQueries::DailySong(Catalogue(ids), ownership, {}, NOON, draw.Fn());
        EXPECT_EQ(pick.songID, 101 + row.index);
        if (row.range) {
            // ASSERT ends the test here, before ranges[0] could be read from an empty vector.
            ASSERT_EQ(draw.ranges.size(), 1u);
            EXPECT_EQ(draw.ranges[0], *row.range);
        } else {
            EXPECT_TRUE(draw.ranges.empty());
        }
        ASSERT_TRUE(pick.store);
        EXPECT_EQ(pick.store->songID, pick.songID);
        EXPECT_EQ(pick.store->dateCheck, NOON.ToStorageText());
    }
}

// A pick stored at NOON is replaced once a full 24 hours have passed, and one minute less still
// keeps song 7. A clock set back gives a negative age, which keeps it too.
TEST(DailySongFunction, TheStoredPickHoldsForADayAndANewOneNeverRepeatsIt) {
    const std::vector<SongDataModel> catalogue = Catalogue(Range(1, 20));
    FixedOwnership ownership;
    const DailySongState stored{NOON.ToStorageText(), 7};
    struct Row {
        const char* what;
        engine::DateTime now;
        bool kept;
    };
    const std::vector<Row> rows = {
        {"a minute before a day", NOON + 23h + 59min, true},
        {"a clock set back", NOON - 48h, true},
        {"a whole day", NOON + 24h, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new draw for each row restarts the script. After a full day 6 and 6 give song 7 twice
        // and are turned down, then 9 gives song 10, hence three ranges.
        ScriptedDraw draw{{6, 6, 9}, {}};  // index 6 is song 7, the stored one
        const auto pick = SongQueries::DailySong(catalogue, ownership, stored, row.now, draw.Fn());
        if (row.kept) {
            EXPECT_EQ(pick.songID, 7);
            EXPECT_FALSE(pick.store);
            EXPECT_TRUE(draw.ranges.empty());
        } else {
            EXPECT_EQ(pick.songID, 10) << "drawn again until another song comes out";
            EXPECT_EQ(draw.ranges.size(), 3u);
            ASSERT_TRUE(pick.store);
        }
    }

    ownership.owned = {7};
    EXPECT_EQ(SongQueries::DailySong(catalogue, ownership, stored, NOON + 1h, ScriptedDraw{}.Fn()).songID, 7)
        << "the pick holds even once the song is owned";
}

TEST(DailySongFunction, UnusualStoresAndCataloguesStillEnd) {
    testsupport::LogCapture log;
    FixedOwnership ownership;
    ScriptedDraw draw;
    // Four locked songs lead to position 3, so a new pick is song 4; song 2 would mean that the
    // stored pick had been held.
    const auto fromBadDate =
        SongQueries::DailySong(Catalogue(Range(1, 4)), ownership, {"yesterday", 2}, NOON, draw.Fn());
    EXPECT_EQ(fromBadDate.songID, 4) << "an unreadable date gives a new pick";
    EXPECT_TRUE(log.Contains("daily song", engine::LogLevel::Warning));

    // Every song of the draw range has the stored id: no draw could differ, the low end is taken.
    const auto repeated = SongQueries::DailySong(Catalogue({1, 2, 3, 9, 9, 9, 9}), ownership, {"", 9}, NOON,
                                                 draw.Fn());
    EXPECT_EQ(repeated.songID, 9);

    ownership.owned = {1, 2, 3};
    const auto none = SongQueries::DailySong(Catalogue({1, 2, 3}), ownership, {}, NOON, draw.Fn());
    EXPECT_EQ(none.songID, 0);
    EXPECT_FALSE(none.store) << "nothing locked: nothing stored";
}

// Song 1 is the current song and song 3 has a score, so neither is in the result. Five songs come
// back although the numbers passed are 2 and 1, so neither number cuts off the locked songs.
TEST(NextSongsFunction, MixedLockedSongsFollowTheDrawAndTheCountLimitsOnlyTheFill) {
    FixedOwnership ownership;
    ownership.owned = {1, 2, 3};
    ownership.scores = {{3, 500}};
    ScriptedDraw draw{{2, 0, 1, 0}, {}};
    const std::vector<SongDataModel> catalogue = Catalogue(Range(1, 7));  // locked: 4 5 6 7
    const SongDataModel current = catalogue[0];
    // Each drawn song leaves the pool: index 2 of 4 5 6 7 is 6, index 0 of 4 5 7 is 4, index 1 of
    // 5 7 is 7, and index 0 takes the remaining 5.
    EXPECT_EQ(IdsOf(SongQueries::NextSongsForResult(catalogue, ownership, &current, 2, 1, draw.Fn())),
              (std::vector<int>{2, 6, 4, 7, 5}))
        << "every locked song in drawn order, the unplayed owned song 2 in front";
    EXPECT_EQ(draw.ranges, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}, {0, 1}}));
}

TEST(OtherQueryFunctions, TierLessResultNextSongAndAlbumPoster) {
    FixedOwnership ownership;
    ownership.owned = {1, 2, 3, 4};
    ownership.ownedWithoutTier = {1, 3};
    const std::vector<SongDataModel> catalogue = Catalogue(Range(1, 4));
    // Song 3 is the one passed in and is left out. Songs 2 and 4, owned only through the tier,
    // come before song 1, which is owned without it.
    EXPECT_EQ(IdsOf(SongQueries::RandomSongResult(catalogue, ownership, 3)), (std::vector<int>{2, 4, 1}));
    EXPECT_EQ(SongQueries::NextSong(catalogue, 2)->ID, 3);
    // The last song has no successor, as the search does not wrap round to song 1, and an unknown
    // id gives nothing either.
    EXPECT_FALSE(SongQueries::NextSong(catalogue, 4));
    EXPECT_FALSE(SongQueries::NextSong(catalogue, 99));

    ownership.owned = {1};
    std::vector<ListSongAlbum> albums(4);
    albums[0].ID = 10;
    albums[0].SongIDs = {1};  // fully owned
    albums[1].ID = 11;
    albums[1].SongIDs = {1, 2};
    albums[2].ID = 12;  // no songs
    albums[3].ID = 13;
    albums[3].SongIDs = {1, 99};  // 99 is not in the catalogue and counts as not owned
    // Albums 11 and 13 are the ones with a song still to get, so the poster number chooses between
    // two: 0 and -2 land on the first, 1, 5 and -1 on the second.
    const std::vector<std::pair<int, int>> posterToAlbum = {{0, 11}, {1, 13}, {5, 13}, {-1, 13}, {-2, 11}};
    for (const auto& [poster, album] : posterToAlbum) {
        SCOPED_TRACE(poster);
        EXPECT_EQ(SongQueries::AlbumToShow(albums, catalogue, ownership, poster)->ID, album);
    }
    // Album 13 has to go, because its song 99 would still count as not owned. Those left are fully
    // owned or empty, so there is no album to show.
    ownership.owned = {1, 2, 3, 4};
    albums.pop_back();
    EXPECT_FALSE(SongQueries::AlbumToShow(albums, catalogue, ownership, 0));
}

}  // namespace

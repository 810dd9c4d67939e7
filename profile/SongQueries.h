#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/records/SongDataModel.h"
#include "platform/runtime/DateTime.h"
#include "profile/ListSongAlbum.h"

/// What the song queries read of the player: ownership and recorded best results.
class SongOwnershipView {
public:
    virtual ~SongOwnershipView() = default;
    /// Owned by any rule, the subscription tier included.
    virtual bool IsOwned(const SongDataModel& song) const = 0;
    /// Owned without counting the subscription tier (free, subscribed or unlocked).
    virtual bool IsOwnedWithoutTier(const SongDataModel& song) const = 0;
    /// Best stars recorded for the song (0 when none).
    virtual int BestStars(int songID) const = 0;
    /// Best score recorded for the song (0 when none).
    virtual int BestScore(int songID) const = 0;
};

/// The song lists the screens show, as functions of the catalogue, the player's ownership
/// and, for the daily song, the wall-clock time. Each returns a new list in catalogue order
/// unless said otherwise and never changes the catalogue.
namespace SongQueries {

using Catalogue = std::vector<SongDataModel>;
/// Draws an int uniformly in [lo, hi).
using RandomRange = std::function<int(int lo, int hi)>;
/// engine::Random's draw.
RandomRange EngineRandom();

/// The first song with that id, or null.
const SongDataModel* Find(const Catalogue& catalogue, int songID);
/// The songs of those ids in the order of the ids; ids not in the catalogue are skipped.
std::vector<SongDataModel> ByIDs(const Catalogue& catalogue, const std::vector<int>& ids);
/// Empty for an empty text; else the songs whose lower-cased name, or failing that author,
/// contains the lower-cased text.
std::vector<SongDataModel> SearchByName(const Catalogue& catalogue, std::string_view nameSearch);
std::vector<SongDataModel> ByDifficulty(const Catalogue& catalogue, SongDifficult difficult);
std::vector<SongDataModel> ByTag(const Catalogue& catalogue, SongTag tag);
/// Label None gives the whole catalogue.
std::vector<SongDataModel> ByLabel(const Catalogue& catalogue, SongLabel label);
/// The songs not owned.
std::vector<SongDataModel> Locked(const Catalogue& catalogue, const SongOwnershipView& ownership);
/// The first song not owned, or none.
std::optional<SongDataModel> NextLocked(const Catalogue& catalogue, const SongOwnershipView& ownership);
/// Owned songs whose best stars are at most 2.
std::vector<SongDataModel> Uncompleted(const Catalogue& catalogue, const SongOwnershipView& ownership);
/// How many songs of the list are owned.
int CountOwned(const std::vector<SongDataModel>& songs, const SongOwnershipView& ownership);

/// The result screen's next songs: the locked songs (in order up to `count`, or all of them
/// shuffled when `countMix` > 0), then the songs after `currentSong` (from the start when it
/// is last or absent), then any from the start, up to `count`; then the first owned song
/// other than the current one that is not taken yet and was never scored goes in front, so
/// the result may hold `count` + 1 songs.
std::vector<SongDataModel> NextSongsForResult(const Catalogue& catalogue, const SongOwnershipView& ownership,
                                              const SongDataModel* currentSong, int count, int countMix,
                                              const RandomRange& draw);
/// Songs not owned by the tier-less rule up to `count`, then any others, in order.
std::vector<SongDataModel> RandomSongResult(const Catalogue& catalogue, const SongOwnershipView& ownership,
                                            int count);
/// The song after the one of `songID`; none when it is last or not in the catalogue.
std::optional<SongDataModel> NextSong(const Catalogue& catalogue, int songID);

/// The stored daily-song pick: the date-time text of the pick and the song id.
struct DailySongState {
    std::string dateCheck;
    int songID = 0;
};
struct DailySongPick {
    int songID = 0;
    /// The state to store when a new pick was made.
    std::optional<DailySongState> store;
};
/// The daily free song at `now`: the stored pick while it is less than 24 h old (or the
/// clock reads earlier than it), whatever its ownership now; else a new pick among the locked
/// songs 4 to 12 (the first locked song when fewer than 4 are locked) that differs from the
/// stored one when the range allows; song 0 and nothing to store when nothing is locked.
DailySongPick DailySong(const Catalogue& catalogue, const SongOwnershipView& ownership,
                        const DailySongState& stored, const engine::DateTime& now, const RandomRange& draw);

/// The album list of the built-in document (a JSON array of albums); entries that are not
/// albums are skipped. Nullopt (logged) when the text is not a JSON array.
std::optional<std::vector<ListSongAlbum>> ReadAlbums(std::string_view text);
/// The album for the album poster: among the albums with songs that are not fully owned (the
/// owned count over their songs found in the catalogue is below their number of ids), the
/// one at `posterIndex` modulo their count; none when there is none.
std::optional<ListSongAlbum> AlbumToShow(const std::vector<ListSongAlbum>& albums, const Catalogue& catalogue,
                                         const SongOwnershipView& ownership, int posterIndex);

}  // namespace SongQueries

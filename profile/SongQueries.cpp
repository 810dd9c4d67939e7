/*
 * Answers the screens' questions about songs and albums by scanning the catalogue handed in, with
 * ownership and best results read through SongOwnershipView. Nothing is kept between calls: random
 * draws and the current time come in as arguments, and a new daily pick is handed back for the
 * caller to store. Most queries are plain filters built on Where; the result screen, the daily
 * song and the album poster combine several steps with their own order and limits. Songs are told
 * apart by id, through linear searches.
 */
#include "profile/SongQueries.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Record.h"

namespace SongQueries {

namespace {
constexpr const char* TAG = "[GameManager]";
constexpr std::string_view ALBUM_DOCUMENT = "ListAlbumData";

// Folds one byte at a time, so letters encoded in several bytes are not matched across case as
// whole characters.
std::string Lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// The filter behind most list queries: copies each song that passes the test and keeps catalogue
// order.
template <class Pred>
std::vector<SongDataModel> Where(const Catalogue& songs, Pred pred) {
    std::vector<SongDataModel> found;
    for (const SongDataModel& song : songs) {
        if (pred(song))
            found.push_back(song);
    }
    return found;
}

bool HasSong(const std::vector<SongDataModel>& list, int songID) {
    return std::any_of(list.begin(), list.end(), [songID](const SongDataModel& s) { return s.ID == songID; });
}
}  // namespace

RandomRange EngineRandom() {
    return [](int lo, int hi) { return engine::Random::Range(lo, hi); };
}

// The pointer refers into the catalogue passed in, so it must not outlive it or be kept across a
// change to that vector.
const SongDataModel* Find(const Catalogue& catalogue, int songID) {
    for (const SongDataModel& song : catalogue) {
        if (song.ID == songID)
            return &song;
    }
    return nullptr;
}

std::vector<SongDataModel> ByIDs(const Catalogue& catalogue, const std::vector<int>& ids) {
    std::vector<SongDataModel> result;
    // Walking the ids rather than the catalogue gives the result their order; an id listed twice
    // yields its song twice.
    for (int id : ids) {
        if (const SongDataModel* song = Find(catalogue, id))
            result.push_back(*song);
    }
    return result;
}

std::vector<SongDataModel> SearchByName(const Catalogue& catalogue, std::string_view nameSearch) {
    // Needed because an empty text is found in every string and would match the whole catalogue.
    if (nameSearch.empty())
        return {};
    const std::string wanted = Lower(nameSearch);
    return Where(catalogue, [&wanted](const SongDataModel& song) {
        return Lower(song.Name).find(wanted) != std::string::npos ||
               Lower(song.Author).find(wanted) != std::string::npos;
    });
}

std::vector<SongDataModel> ByDifficulty(const Catalogue& catalogue, SongDifficult difficult) {
    return Where(catalogue, [difficult](const SongDataModel& song) { return song.Difficult == difficult; });
}

std::vector<SongDataModel> ByTag(const Catalogue& catalogue, SongTag tag) {
    return Where(catalogue, [tag](const SongDataModel& song) {
        return std::find(song.Tags.begin(), song.Tags.end(), tag) != song.Tags.end();
    });
}

std::vector<SongDataModel> ByLabel(const Catalogue& catalogue, SongLabel label) {
    if (label == SongLabel::None)
        return catalogue;
    return Where(catalogue, [label](const SongDataModel& song) {
        return std::find(song.SongLabels.begin(), song.SongLabels.end(), label) != song.SongLabels.end();
    });
}

std::vector<SongDataModel> Locked(const Catalogue& catalogue, const SongOwnershipView& ownership) {
    return Where(catalogue, [&ownership](const SongDataModel& song) { return !ownership.IsOwned(song); });
}

std::optional<SongDataModel> NextLocked(const Catalogue& catalogue, const SongOwnershipView& ownership) {
    for (const SongDataModel& song : catalogue) {
        if (!ownership.IsOwned(song))
            return song;
    }
    return std::nullopt;
}

// An owned song that was never played has 0 best stars and so counts as uncompleted.
std::vector<SongDataModel> Uncompleted(const Catalogue& catalogue, const SongOwnershipView& ownership) {
    return Where(catalogue, [&ownership](const SongDataModel& song) {
        return ownership.IsOwned(song) && ownership.BestStars(song.ID) <= 2;
    });
}

int CountOwned(const std::vector<SongDataModel>& songs, const SongOwnershipView& ownership) {
    return static_cast<int>(std::count_if(songs.begin(), songs.end(),
                                          [&ownership](const SongDataModel& song) { return ownership.IsOwned(song); }));
}

// Example without mixing: catalogue ids 1 to 5, current 3, only 5 locked, count 3. The locked step
// gives 5; filling from after song 3 adds 4 and skips 5; filling from the start adds 1. If song 2
// has no score it goes in front, giving 2, 5, 4, 1.
std::vector<SongDataModel> NextSongsForResult(const Catalogue& catalogue, const SongOwnershipView& ownership,
                                              const SongDataModel* currentSong, int count, int countMix,
                                              const RandomRange& draw) {
    // A negative count becomes 0; cast directly to size_t it would turn into a huge limit.
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    std::vector<SongDataModel> locked;
    std::vector<SongDataModel> owned;
    for (const SongDataModel& song : catalogue) {
        // The current song is left out of the owned candidates only; while it is locked it can
        // still be offered.
        if (!ownership.IsOwned(song))
            locked.push_back(song);
        else if (currentSong == nullptr || song.ID != currentSong->ID)
            owned.push_back(song);
    }

    std::vector<SongDataModel> result;
    if (countMix > 0) {
        // Draws without replacement: each turn moves one song out and erases its slot, so the loop
        // ends once all are taken. The count is not checked here, so 10 locked songs give 10
        // results even when 3 were asked for.
        while (!locked.empty()) {
            const int index = draw(0, static_cast<int>(locked.size()));
            result.push_back(std::move(locked[static_cast<size_t>(index)]));
            locked.erase(locked.begin() + index);
        }
    } else {
        for (size_t i = 0; i < locked.size() && result.size() < wanted; ++i)
            result.push_back(locked[i]);
    }

    // Takes songs whatever their ownership and skips ids already in the result, so running it
    // twice over overlapping stretches adds no repeats.
    auto fillFrom = [&](size_t start) {
        for (size_t i = start; i < catalogue.size() && result.size() < wanted; ++i) {
            if (!HasSong(result, catalogue[i].ID))
                result.push_back(catalogue[i]);
        }
    };
    if (result.size() < wanted) {
        size_t start = 0;
        if (currentSong != nullptr) {
            for (size_t i = 0; i < catalogue.size(); ++i) {
                if (catalogue[i].ID == currentSong->ID) {
                    // The position after the current song; after the last one it wraps to 0. An id
                    // missing from the catalogue also leaves the start at 0.
                    start = i + 1 < catalogue.size() ? i + 1 : 0;
                    break;
                }
            }
        }
        fillFrom(start);
    }
    // Picks up the songs before the starting point, which the first pass did not visit. The
    // current song itself can come in here.
    if (result.size() < wanted)
        fillFrom(0);

    // Runs after the list is filled, so the extra song displaces nothing. The break limits it to
    // one.
    for (const SongDataModel& song : owned) {
        if (!HasSong(result, song.ID) && ownership.BestScore(song.ID) == 0) {
            result.insert(result.begin(), song);
            break;
        }
    }
    return result;
}

// Involves no random draw: the same catalogue, ownership and count give the same list.
std::vector<SongDataModel> RandomSongResult(const Catalogue& catalogue, const SongOwnershipView& ownership,
                                            int count) {
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    std::vector<SongDataModel> result;
    for (const SongDataModel& song : catalogue) {
        if (result.size() >= wanted)
            break;
        if (!ownership.IsOwnedWithoutTier(song))
            result.push_back(song);
    }
    // Second pass for when too few songs passed the first test; the id check keeps those already
    // taken from appearing again.
    for (const SongDataModel& song : catalogue) {
        if (result.size() >= wanted)
            break;
        if (!HasSong(result, song.ID))
            result.push_back(song);
    }
    return result;
}

std::optional<SongDataModel> NextSong(const Catalogue& catalogue, int songID) {
    // The bound i + 1 < size stops before the last song, which has no successor, and also copes
    // with an empty catalogue, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < catalogue.size(); ++i) {
        if (catalogue[i].ID == songID)
            return catalogue[i + 1];
    }
    return std::nullopt;
}

DailySongPick DailySong(const Catalogue& catalogue, const SongOwnershipView& ownership,
                        const DailySongState& stored, const engine::DateTime& now, const RandomRange& draw) {
    // The age is elapsed time, not a change of calendar day: a pick made at 23:00 holds until
    // 23:00 the next day. An empty date means no earlier pick and goes on without a warning.
    if (const std::optional<engine::DateTime> picked = engine::DateTime::FromStorageText(stored.dateCheck)) {
        // A clock that reads earlier than the pick keeps the pick too.
        if ((now - *picked).count() < engine::DateTime::TICKS_PER_DAY)
            return {stored.songID, std::nullopt};
    } else if (!stored.dateCheck.empty()) {
        engine::Log::Warning(TAG, "the daily song's date cannot be read; picking a new daily song");
    }

    const std::vector<SongDataModel> locked = Locked(catalogue, ownership);
    // Returns song 0 with no state to store, so the caller has nothing to overwrite the earlier
    // pick with.
    if (locked.empty())
        return {};
    const int n = static_cast<int>(locked.size());
    // Indexes are zero-based and hi is exclusive. With 20 locked songs the range is 3 to 12, so
    // indexes 3 to 11, the 4th to the 12th song. With 5 it is 3 to 4, a single choice, so no draw
    // is made and index stays 3.
    const int lo = n >= 4 ? 3 : 0;
    const int hi = n >= 12 ? 12 : n - 1;
    int index = lo;
    // Draw only when another song than the stored one can come out (the catalogue might
    // repeat an id, and the loop must end).
    const bool canDiffer =
        std::any_of(locked.begin() + lo, locked.begin() + std::max(lo, hi),
                    [&stored](const SongDataModel& song) { return song.ID != stored.songID; });
    if (hi - lo >= 2 && canDiffer) {
        // Draws again while the stored song comes up; canDiffer guarantees that the range holds
        // another id to land on.
        do {
            index = draw(lo, hi);
        } while (locked[static_cast<size_t>(index)].ID == stored.songID);
    }
    const int songID = locked[static_cast<size_t>(index)].ID;
    return {songID, DailySongState{now.ToStorageText(), songID}};
}

std::optional<std::vector<ListSongAlbum>> ReadAlbums(std::string_view text) {
    nlohmann::json document;
    // The parser reports bad input by throwing; catching it here turns that into nullopt for the
    // caller.
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error(TAG, engine::Concat("the album list is not valid JSON (", e.what(), "); no albums"));
        return std::nullopt;
    }
    if (!document.is_array()) {
        engine::Log::Error(TAG, "the album list is not a JSON array; no albums");
        return std::nullopt;
    }
    std::vector<ListSongAlbum> albums;
    for (const nlohmann::json& entry : document) {
        ListSongAlbum album;
        // A bad entry costs only itself: the albums before and after it are kept in document
        // order.
        if (engine::FromJson(entry, album, ALBUM_DOCUMENT))
            albums.push_back(std::move(album));
    }
    return albums;
}

std::optional<ListSongAlbum> AlbumToShow(const std::vector<ListSongAlbum>& albums, const Catalogue& catalogue,
                                         const SongOwnershipView& ownership, int posterIndex) {
    // Pointers avoid copying each candidate album; they refer into albums, which outlives this
    // call, and only the chosen one is copied on return.
    std::vector<const ListSongAlbum*> shown;
    for (const ListSongAlbum& album : albums) {
        if (album.SongIDs.empty())
            continue;
        // Ids missing from the catalogue cannot count as owned, so an album of 3 ids with 2 found
        // and both owned compares 2 with 3 and stays on show.
        if (CountOwned(ByIDs(catalogue, album.SongIDs), ownership) < static_cast<int>(album.SongIDs.size()))
            shown.push_back(&album);
    }
    if (shown.empty())
        return std::nullopt;
    const int count = static_cast<int>(shown.size());
    // Wraps any poster index into the list: with 3 albums, 4 gives 1. In C++ the remainder of a
    // negative number is negative or zero, so -1 gives -1 and the correction below makes it 2.
    int index = posterIndex % count;
    if (index < 0)
        index += count;
    return *shown[static_cast<size_t>(index)];
}

}  // namespace SongQueries

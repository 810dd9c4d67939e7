/*
 * Answers song lookups by scanning ListSong from the front, giving a pointer into the list for a
 * single id and copies for a set of ids or a tag.
 */
#include "profile/ListSongServersConfig.h"

#include <algorithm>

const SongDataModel* ListSongServersConfig::GetSongData(int songID) const {
    for (const SongDataModel& song : ListSong) {
        if (song.ID == songID)
            return &song;
    }
    return nullptr;
}

std::vector<SongDataModel> ListSongServersConfig::GetListSong(const std::vector<int>& listIDs) const {
    std::vector<SongDataModel> result;
    // An id given twice yields two copies, and each id costs a scan of its own.
    for (int id : listIDs) {
        if (const SongDataModel* song = GetSongData(id))
            result.push_back(*song);
    }
    return result;
}

std::vector<SongDataModel> ListSongServersConfig::GetListSong(SongTag tag) const {
    std::vector<SongDataModel> result;
    for (const SongDataModel& song : ListSong) {
        if (std::find(song.Tags.begin(), song.Tags.end(), tag) != song.Tags.end())
            result.push_back(song);
    }
    return result;
}

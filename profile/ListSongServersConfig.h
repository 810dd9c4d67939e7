#pragma once

#include <vector>

#include "platform/runtime/Record.h"
#include "framework/records/SongDataModel.h"

/// The catalogue document: its version, the lowest app catalogue version that may use it,
/// and the songs.
struct ListSongServersConfig {
    int Version = 0;
    int MinVersionSupport = 0;
    std::vector<SongDataModel> ListSong;

    /// The first song with that id, or null. The pointer lives as long as this list.
    const SongDataModel* GetSongData(int songID) const;
    const std::vector<SongDataModel>& GetAllSong() const { return ListSong; }
    /// The songs of those ids in the order given; unknown ids are skipped.
    std::vector<SongDataModel> GetListSong(const std::vector<int>& listIDs) const;
    /// Every song tagged with `tag`, in catalogue order.
    std::vector<SongDataModel> GetListSong(SongTag tag) const;
};
ENGINE_RECORD(ListSongServersConfig, Version, MinVersionSupport, ListSong)

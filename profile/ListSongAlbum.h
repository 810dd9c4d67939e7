#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Record.h"
#include "profile/VelourinItemPrice.h"

/// One album of the built-in list "ListAlbumData": a named group of songs, the song that
/// represents it, and its price in rewarded ads.
struct ListSongAlbum {
    int ID = 0;
    std::string AlbumName;
    int TopicSongID = 0;
    std::vector<int> SongIDs;
    Velourin::ItemPrice Price;

    bool operator==(const ListSongAlbum&) const = default;
};
ENGINE_RECORD(ListSongAlbum, ID, AlbumName, TopicSongID, SongIDs, Price)

#pragma once

#include "platform/runtime/Record.h"

/// Rewarded ads watched so far towards unlocking one album.
struct SongAlbumModel {
    int AlbumID = 0;
    int CountAdsWatched = 0;

    bool operator==(const SongAlbumModel&) const = default;
};
ENGINE_RECORD(SongAlbumModel, AlbumID, CountAdsWatched)

/*
 * Builds the album sprite paths by appending the decimal id to a fixed prefix; every int is
 * accepted, so -1 gives a path ending in "_-1".
 */
#include "framework/GameDataFilePath.h"

namespace {

std::string WithId(std::string_view prefix, int albumID) {
    std::string path(prefix);
    path += std::to_string(albumID);
    return path;
}

}  // namespace

std::string GameDataFilePath::AlbumIconPath(int albumID) {
    return WithId(ALBUM_ICON, albumID);
}
std::string GameDataFilePath::AlbumCoverPath(int albumID) {
    return WithId(ALBUM_COVER, albumID);
}
std::string GameDataFilePath::AlbumPosterPath(int albumID) {
    return WithId(ALBUM_POSTER, albumID);
}

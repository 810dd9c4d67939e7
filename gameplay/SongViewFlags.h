#pragma once

/// Run-wide switches of the song views, set once the first home scene of the run has made its
/// controller and never cleared. Until then song cells show no favourite button and lists use
/// the normal covers only. The home controller exposes them under its own name.
struct SongViewFlags {
    /// Song cells show their favourite button.
    static inline bool IsTabSearchEnable = false;
    /// Lists may pick a song's own cover by its background id.
    static inline bool IsSongCustomCover = false;
};

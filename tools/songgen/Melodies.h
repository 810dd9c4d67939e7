#pragma once

#include <string>
#include <vector>

namespace songgen {

/// One stretch of a song's melody in our notation, moved by `transpose` semitones.
struct MelodyPart {
    std::string notes;
    int transpose = 0;
};

/// A built-in song: its file stem, display name, the length of one unit of the notation in
/// seconds (one standard tile of the chart) and the parts played one after the other.
struct SongDefinition {
    std::string stem;
    std::string name;
    double unitSeconds = 0.5;
    std::vector<MelodyPart> parts;
};

/// Every built-in song, easiest first, then the tutorial version of the first song.
const std::vector<SongDefinition>& BuiltInSongs();

}  // namespace songgen

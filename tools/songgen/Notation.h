#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace songgen {

/// One written note or chord: its onset and length in units (a unit is one standard tile),
/// its MIDI pitches (empty for a rest) and whether it is accented (a big tile).
struct Note {
    double onset = 0.0;
    double length = 1.0;
    std::vector<int> pitches;
    bool accent = false;
};

/// Reads our melody notation: whitespace-separated tokens, "|" bar lines ignored. A token
/// is `[!]PITCH[+PITCH...][:LENGTH]` where PITCH is a letter A-G, an optional # or b and an
/// octave digit (C4 = middle C = MIDI 60), or R for a rest; LENGTH is in units (default 1);
/// "!" marks an accent. Onsets continue from `startUnit`, and every pitch is moved by
/// `transpose` semitones. nullopt, with `error` set, on a malformed token.
std::optional<std::vector<Note>> ParseNotation(std::string_view text, double startUnit, int transpose,
                                               std::string* error);

}  // namespace songgen

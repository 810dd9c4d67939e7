#include "tools/songgen/Melodies.h"

// Public-domain tunes, written out by hand. Lengths are in units of one standard tile, so a
// note of length 1 is a tap tile and anything longer than 1.3 is a hold; a "+" chord is a
// pair of tiles (a duet) and "!" an accented big tile. Harder songs use a shorter unit and
// denser writing.

namespace songgen {

namespace {

// Ode to Joy: quarter-note unit; the dotted cadences are evened out.
const char* ODE_A = "E4 E4 F4 G4 | G4 F4 E4 D4 | C4 C4 D4 E4 | E4 D4 D4:2 |";
const char* ODE_A_END = "E4 E4 F4 G4 | G4 F4 E4 D4 | C4 C4 D4 E4 | D4 C4 C4:2 |";
const char* ODE_B = "D4 D4 E4 C4 | D4 F4 E4 C4 | D4 F4 E4 D4 | C4 D4 G3:2 |";
const char* ODE_B_DUET = "D4+B3 D4 E4 C4 | D4 F4 E4 C4 | !D4 F4 E4 D4 | C4+E3 D4 G3:2 |";
const char* ODE_A_DUET = "E4+C3 E4 F4 G4 | !G4 F4 E4 D4 | C4+E3 C4 D4 E4 | D4 C4 C4+C3:2 |";

// Twinkle, Twinkle.
const char* TWINKLE_A = "C4 C4 G4 G4 | A4 A4 G4:2 | F4 F4 E4 E4 | D4 D4 C4:2 |";
const char* TWINKLE_B = "G4 G4 F4 F4 | E4 E4 D4:2 | G4 G4 F4 F4 | E4 E4 D4:2 |";
const char* TWINKLE_A_DUET = "C4+C3 C4 G4 G4 | A4+F3 A4 !G4:2 | F4+D3 F4 E4 E4 | D4+G3 D4 !C4:2 |";

// Greensleeves, in 3/4, dotted figures evened out.
const char* GREEN_VERSE =
    "A4 | C5:2 D5 | E5 F5 E5 | D5:2 B4 | G4 A4 B4 | C5:2 A4 | A4 G#4 A4 | B4:2 G#4 | E4:2 A4 |"
    "C5:2 D5 | E5 F5 E5 | D5:2 B4 | G4 A4 B4 | C5 B4 A4 | G#4 F#4 G#4 | A4:3 |";
const char* GREEN_CHORUS =
    "G5:3 | G5 F#5 E5 | D5:2 B4 | G4 A4 B4 | C5:2 A4 | A4 G#4 A4 | B4:2 G#4 | E4:3 |"
    "G5:3 | G5 F#5 E5 | D5:2 B4 | G4 A4 B4 | C5 B4 A4 | G#4 F#4 G#4 | A4:3 |";
const char* GREEN_VERSE_DUET =
    "A4 | C5+A3:2 D5 | !E5 F5 E5 | D5+G3:2 B4 | G4 A4 B4 | C5+A3:2 A4 | A4 G#4 A4 | B4+E3:2 G#4 | E4:2 A4 |"
    "C5+A3:2 D5 | !E5 F5 E5 | D5:2 B4 | G4 A4 B4 | C5 B4 A4 | G#4+E3 F#4 G#4 | A4+A3:3 |";

// Fur Elise, the opening theme, sixteenth-note unit; the left hand's arpeggios fill the
// right hand's rests.
const char* ELISE_PICKUP = "E5 D#5 |";
const char* ELISE_A =
    "E5 D#5 E5 B4 D5 C5 | A4+A2 E3 A3 C4 E4 A4 | B4 E3 G#3 E4 G#4 B4 | C5 E3 A3 E4 E5 D#5 |"
    "E5 D#5 E5 B4 D5 C5 | A4+A2 E3 A3 C4 E4 A4 | B4 E3 G#3 E4 C5 B4 | A4:2 E3 A3 E5 D#5 |";
const char* ELISE_A_ACCENT =
    "!E5 D#5 E5 B4 D5 C5 | A4+A2 E3 A3 C4 E4 A4 | !B4 E3 G#3 E4 G#4 B4 | C5+A2 E3 A3 E4 E5 D#5 |"
    "!E5 D#5 E5 B4 D5 C5 | A4+A2 E3 A3 C4 E4 A4 | B4+E2 E3 G#3 E4 C5 B4 | A4:2 E3 A3 B4 C5 D5 |";
const char* ELISE_B =
    "E5:3 G4 F5 E5 | D5:3 F4 E5 D5 | C5:3 E4 D5 C5 | B4:2 E4 E5 E4 E5 | E5 D#5 E5 D#5 E5 D#5 |";
const char* ELISE_END =
    "E5 D#5 E5 B4 D5 C5 | A4+A2 E3 A3 C4 E4 A4 | B4 E3 G#3 E4 G#4 B4 | C5 E3 A3 E4 E5 D#5 |"
    "E5 D#5 E5 B4 D5 C5 | A4+A2 E3 A3 C4 E4 A4 | B4 E3 G#3 E4 C5 B4 | A4+A3:4 |";

// Canon in D: the slow opening line as holds, then the running quarter-note line.
const char* CANON_SLOW = "F#5:2 E5:2 | D5:2 C#5:2 | B4:2 A4:2 | B4:2 C#5:2 |";
const char* CANON_SLOW_DUET = "F#5+D4:2 E5:2 | D5+B3:2 C#5:2 | B4+G3:2 A4:2 | B4+G3:2 C#5+A3:2 |";
const char* CANON_RUN =
    "D5 C#5 B4 A4 | G4 F#4 G4 E4 | D4 F#4 A4 G4 | F#4 D4 F#4 E4 | D4 B3 D4 A4 | G4 B4 A4 G4 |"
    "F#4 D4 E4 C#5 | D5 F#5 A5 A4 | B4 G4 A4 F#4 | D4 D5 D5:2 |";
const char* CANON_RUN_DUET =
    "!D5 C#5 B4 A4 | G4+B3 F#4 G4 E4 | D4 F#4 A4 G4 | F#4+D3 D4 F#4 E4 | !D4 B3 D4 A4 | G4+E3 B4 A4 G4 |"
    "F#4 D4 E4 C#5 | !D5 F#5 A5 A4 | B4+G3 G4 A4 F#4 | D4 D5 D5+D4:2 |";

// Minuet in G, eighth-note unit (a quarter is a short hold).
const char* MINUET_A =
    "D5:2 G4 A4 B4 C5 | D5:2 G4:2 G4:2 | E5:2 C5 D5 E5 F#5 | G5:2 G4:2 G4:2 |"
    "C5:2 D5 C5 B4 A4 | B4:2 C5 B4 A4 G4 | F#4:2 G4 A4 B4 G4 | A4:6 |";
const char* MINUET_A_END =
    "D5:2 G4 A4 B4 C5 | D5:2 G4:2 G4:2 | E5:2 C5 D5 E5 F#5 | G5:2 G4:2 G4:2 |"
    "C5:2 D5 C5 B4 A4 | B4:2 C5 B4 A4 G4 | A4:2 B4 A4 G4 F#4 | G4:6 |";
const char* MINUET_B =
    "B5:2 G5 A5 B5 G5 | A5:2 D5 E5 F#5 D5 | G5:2 E5 F#5 G5 D5 | C#5:2 B4 C#5 A4:2 |"
    "A4 B4 C#5 D5 E5 F#5 | G5:2 F#5:2 E5:2 | F#5:2 A4:2 C#5:2 | D5:6 |";
const char* MINUET_A_DUET =
    "D5+B3:2 G4 A4 B4 C5 | !D5:2 G4:2 G4:2 | E5+C4:2 C5 D5 E5 F#5 | !G5:2 G4:2 G4:2 |"
    "C5+E3:2 D5 C5 B4 A4 | B4+G3:2 C5 B4 A4 G4 | A4+D3:2 B4 A4 G4 F#4 | G4+G3:6 |";

// Swan Lake, the oboe theme, eighth-note unit; the second time with running fills.
const char* SWAN_THEME = "F#5:4 B4 C#5 D5 E5 | F#5:3 D5 F#5:3 D5 | F#5:3 B4 D5 B4 G4 D5 | B4:8 |";
const char* SWAN_FILLS =
    "F#5 E5 F#5 G5 B4 C#5 D5 E5 | F#5:2 E5 D5 F#5:2 E5 D5 | F#5 E5 D5 B4 D5 B4 G4 D5 | B4:4 F#4 G4 A4 A#4 |";
const char* SWAN_THEME_DUET =
    "F#5+B3:4 B4 C#5 D5 E5 | !F#5:3 D5 F#5:3 D5 | F#5+D4:3 B4 D5 B4 G4 D5 | B4+B3:8 |";

// Turkish March, sixteenth-note unit; the short chords are big tiles.
const char* TURKISH_PICKUP = "B4 A4 G#4 A4 |";
const char* TURKISH_A =
    "!C5:2 R:2 D5 C5 B4 C5 | !E5:2 R:2 F5 E5 D#5 E5 | B5 A5 G#5 A5 B5 A5 G#5 A5 | C6:4 A5:2 C6:2 |"
    "B5:2 A5:2 G5:2 A5:2 | B5:2 A5:2 G5:2 A5:2 | B5:2 A5:2 G5:2 F#5:2 | E5:4 B4 A4 G#4 A4 |";
const char* TURKISH_A_DUET =
    "C5+A3:2 R:2 D5 C5 B4 C5 | E5+A3:2 R:2 F5 E5 D#5 E5 | B5 A5 G#5 A5 B5 A5 G#5 A5 | C6+A4:4 A5:2 C6:2 |"
    "B5+E4:2 A5:2 G5:2 A5:2 | B5+E4:2 A5:2 G5:2 A5:2 | B5:2 A5:2 G5:2 F#5:2 | E5+E4:4 B4 A4 G#4 A4 |";
const char* TURKISH_END =
    "!C5:2 R:2 D5 C5 B4 C5 | !E5:2 R:2 F5 E5 D#5 E5 | B5 A5 G#5 A5 B5 A5 G#5 A5 | C6:4 A5:2 C6:2 |"
    "B5:2 A5:2 G5:2 A5:2 | B5:2 A5:2 G5:2 A5:2 | B5:2 A5:2 G5:2 B5:2 | A5+A4:8 |";

// Amazing Grace, 3/4, eighth-note unit; the second verse with passing notes.
const char* GRACE_VERSE =
    "D4:2 | G4:4 B4 G4 | B4:4 A4:2 | G4:4 E4:2 | D4:4 D4:2 | G4:4 B4 G4 | B4:4 A4:2 | D5:6 |"
    "D5:4 B4:2 | D5:3 B4 G4:2 | B4:4 A4:2 | G4:4 E4:2 | D4:4 D4:2 | G4:4 B4 G4 | B4:4 A4:2 | G4:6 |";
const char* GRACE_VERSE_FILLS =
    "D4 E4 | G4+G3:2 A4 B4 A4 G4 | B4:2 C5 B4 A4:2 | G4+E3:2 F#4 G4 E4:2 | D4:2 E4 D4 B3 D4 |"
    "!G4:2 A4 B4 A4 G4 | B4:2 C5 B4 A4 B4 | D5+D4:6 | D5:2 C5 B4 A4 B4 | D5:3 B4 G4 A4 |"
    "B4+G3:2 C5 B4 A4:2 | G4:2 F#4 G4 E4:2 | D4:2 E4 D4 B3 D4 | !G4:2 A4 B4 A4 G4 | B4:2 C5 B4 A4 B4 |"
    "G4+G3:6 |";

// Jingle Bells, quarter-note unit at a quick tempo: chorus, verse, chorus.
const char* JINGLE_CHORUS =
    "E4 E4 E4:2 | E4 E4 E4:2 | E4 G4 C4 D4 | E4:4 | F4 F4 F4 F4 | F4 E4 E4 E4 | E4 D4 D4 E4 | D4:2 G4:2 |"
    "E4 E4 E4:2 | E4 E4 E4:2 | E4 G4 C4 D4 | E4:4 | F4 F4 F4 F4 | F4 E4 E4 E4 | G4 G4 F4 D4 | C4:4 |";
const char* JINGLE_VERSE =
    "G3 E4 D4 C4 | G3:3 G3 | G3 E4 D4 C4 | A3:4 | A3 F4 E4 D4 | B3:4 | G4 G4 F4 D4 | E4:4 |"
    "G3 E4 D4 C4 | G3:4 | G3 E4 D4 C4 | A3:3 A3 | A3 F4 E4 D4 | G4 G4 G4 G4 | A4 G4 F4 D4 | C4:2 G4:2 |";
const char* JINGLE_CHORUS_DUET =
    "!E4 E4 E4+C4:2 | !E4 E4 E4+C4:2 | E4 G4 C4 D4 | E4+C3:4 | !F4 F4 F4 F4 | F4 E4 E4 E4 | E4 D4 D4 E4 | "
    "D4+G3:2 G4:2 |"
    "!E4 E4 E4+C4:2 | !E4 E4 E4+C4:2 | E4 G4 C4 D4 | E4+C3:4 | !F4 F4 F4 F4 | F4 E4 E4 E4 | G4 G4 F4 D4 | "
    "C4+C3:4 |";

std::vector<SongDefinition> MakeSongs() {
    return {
        {"ode_to_joy",
         "Ode to Joy",
         0.6,
         {{ODE_A}, {ODE_A_END}, {ODE_B}, {ODE_A_END}, {ODE_B_DUET}, {ODE_A_DUET}}},
        {"twinkle_twinkle",
         "Twinkle, Twinkle, Little Star",
         0.58,
         {{TWINKLE_A}, {TWINKLE_B}, {TWINKLE_A}, {TWINKLE_A_DUET, 12}, {TWINKLE_B, 12}}},
        {"greensleeves", "Greensleeves", 0.4, {{GREEN_VERSE}, {GREEN_CHORUS}, {GREEN_VERSE_DUET}}},
        {"fur_elise",
         "F\u00fcr Elise",
         0.3,
         {{ELISE_PICKUP}, {ELISE_A}, {ELISE_A_ACCENT}, {ELISE_B}, {ELISE_END}}},
        {"canon_in_d", "Canon in D", 0.42, {{CANON_SLOW}, {CANON_RUN}, {CANON_SLOW_DUET}, {CANON_RUN_DUET}}},
        {"minuet_in_g", "Minuet in G", 0.25, {{MINUET_A}, {MINUET_A_END}, {MINUET_B}, {MINUET_A_DUET}}},
        {"swan_lake",
         "Swan Lake",
         0.24,
         {{SWAN_THEME}, {SWAN_THEME}, {SWAN_FILLS}, {SWAN_FILLS}, {SWAN_THEME_DUET, 12}}},
        {"turkish_march",
         "Turkish March",
         0.16,
         {{TURKISH_PICKUP}, {TURKISH_A}, {TURKISH_A_DUET}, {TURKISH_A, -12}, {TURKISH_END}}},
        {"amazing_grace", "Amazing Grace", 0.24, {{GRACE_VERSE}, {GRACE_VERSE_FILLS}}},
        {"jingle_bells", "Jingle Bells", 0.22, {{JINGLE_CHORUS}, {JINGLE_VERSE}, {JINGLE_CHORUS_DUET}}},
        // The tutorial: the first phrase of Ode to Joy, slow, single tiles only.
        {"ode_to_joy_tutorial", "Ode to Joy (tutorial)", 0.8, {{ODE_A}, {ODE_A_END}}},
    };
}

}  // namespace

const std::vector<SongDefinition>& BuiltInSongs() {
    static const std::vector<SongDefinition> songs = MakeSongs();
    return songs;
}

}  // namespace songgen

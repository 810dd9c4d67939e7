/*
 * Turns melody text into timed notes. ParseNotation blanks out bar lines, splits the text on
 * whitespace and reads each token in the order accent, length, pitches, while a running time gives
 * each note its onset. ParsePitch converts each single pitch name to a MIDI number, and chords
 * call it once per "+" part. The first malformed token ends the parse and drops the notes read so
 * far. Parts of a song are chained by passing the end of one as the start of the next.
 */
#include "tools/songgen/Notation.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace songgen {

namespace {

// F#3 takes base 5, plus 1 for the sharp, plus 12 * (3 + 1), which gives 54.
std::optional<int> ParsePitch(std::string_view p) {
    if (p.size() < 2)
        return std::nullopt;
    static const int BASE[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = p[0];
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    int semitone = BASE[letter - 'A'];
    std::size_t i = 1;
    if (p[i] == '#') {
        ++semitone;
        ++i;
    } else if (p[i] == 'b') {
        // The result may leave the octave: Cb4 gives 59, the same as B3.
        --semitone;
        ++i;
    }
    // Exactly one digit must remain. The size test comes first so that "C#" never reads past its
    // end.
    if (i + 1 != p.size() || !std::isdigit(static_cast<unsigned char>(p[i])))
        return std::nullopt;
    int octave = p[i] - '0';
    return 12 * (octave + 1) + semitone;
}

}  // namespace

std::optional<std::vector<Note>> ParseNotation(std::string_view text, double startUnit, int transpose,
                                               std::string* error) {
    std::vector<Note> notes;
    std::string spaced(text);
    for (char& c : spaced) {
        if (c == '|')
            c = ' ';  // bar lines only help the reader
    }
    std::istringstream in{spaced};
    std::string token;
    double t = startUnit;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "bad token \"" + token + "\": " + why;
        return std::nullopt;
    };
    while (in >> token) {
        Note note;
        note.onset = t;
        std::string_view body = token;
        if (!body.empty() && body[0] == '!') {
            note.accent = true;
            body.remove_prefix(1);
        }
        auto colon = body.find(':');
        std::string_view pitches = body.substr(0, colon);
        if (colon != std::string_view::npos) {
            std::string_view len = body.substr(colon + 1);
            double value = 0.0;
            auto [ptr, ec] = std::from_chars(len.data(), len.data() + len.size(), value);
            // The number must fill the whole field, and writing the test as !(value > 0) also
            // rejects NaN.
            if (ec != std::errc() || ptr != len.data() + len.size() || !(value > 0.0))
                return fail("length");
            note.length = value;
        }
        if (pitches != "R") {
            while (!pitches.empty()) {
                auto plus = pitches.find('+');
                auto one = ParsePitch(pitches.substr(0, plus));
                if (!one)
                    return fail("pitch");
                note.pitches.push_back(*one + transpose);
                if (plus == std::string_view::npos)
                    break;
                pitches.remove_prefix(plus + 1);
            }
            if (note.pitches.empty())
                return fail("pitch");
        } else if (note.accent) {
            return fail("an accented rest");
        }
        // Rests advance the time too.
        t += note.length;
        notes.push_back(std::move(note));
    }
    return notes;
}

}  // namespace songgen

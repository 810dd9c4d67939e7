// velourin_songgen: makes the built-in songs (a chart and a synthesised Ogg each) and the
// sound effects. The output depends only on this source, so running it again rewrites the
// same files.
//
//   velourin_songgen [songs] [--out DIR] [--only STEM]   charts and Oggs (default assets/Music)
//   velourin_songgen effects [--out DIR]                 effect Oggs and effects.json (default assets/Sounds)

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/OggEncoder.h"
#include "platform/runtime/Files.h"
#include "tools/songgen/Melodies.h"
#include "tools/songgen/Notation.h"
#include "tools/songgen/Synth.h"

namespace {

using namespace songgen;

constexpr double LEAD_IN = 1.5;     // seconds of silence before the first note
constexpr double TAIL = 1.2;        // seconds after the last note for its ring-out
constexpr float QUALITY = 0.3f;     // Vorbis VBR quality
// Used only for the hold count in the printed summary; the chart stores start and end times
// instead.
constexpr double HOLD_RATIO = 1.3;  // a span above this many standard tiles is a hold

double Round4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

// Writes text and binary data alike, readable by everyone and writable by the owner. Failures are
// reported here, so callers only pass the result on.
bool WriteBytes(const std::filesystem::path& path, const std::string& data) {
    std::string error;
    if (!engine::files::WriteFileAtomic(
            path, data, &error,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read)) {
        std::fprintf(stderr, "songgen: cannot write %s: %s\n", path.string().c_str(), error.c_str());
        return false;
    }
    return true;
}

bool WriteOgg(const std::filesystem::path& path, const std::vector<float>& pcm, int serial) {
    auto ogg = engine::audio::OggEncoder::EncodeMono(pcm, SAMPLE_RATE, QUALITY, serial);
    // An empty result is how an encoder failure shows.
    if (ogg.empty()) {
        std::fprintf(stderr, "songgen: the encoder failed for %s\n", path.string().c_str());
        return false;
    }
    return WriteBytes(path, std::string(ogg.begin(), ogg.end()));
}

int SerialFor(const std::string& stem) {
    // A stable stream serial per file (FNV-1a of the stem).
    std::uint32_t h = 2166136261u;
    // Reading the bytes as unsigned gives the same hash whether plain char is signed or not.
    for (unsigned char c : stem)
        h = (h ^ c) * 16777619u;
    // Clearing the top bit keeps the serial non-negative as an int.
    return static_cast<int>(h & 0x7fffffff);
}

// Parses all parts first, because the mix needs the total length up front, then builds the chart
// events and the audio from the same notes so that both share one timing. Nothing is written until
// every note has passed the spacing check.
bool MakeSong(const SongDefinition& song, const std::filesystem::path& outDir) {
    std::vector<Note> notes;
    double cursor = 0.0;
    for (const auto& part : song.parts) {
        std::string error;
        auto parsed = ParseNotation(part.notes, cursor, part.transpose, &error);
        if (!parsed) {
            std::fprintf(stderr, "songgen: %s: %s\n", song.stem.c_str(), error.c_str());
            return false;
        }
        for (auto& n : *parsed) {
            // The cursor ends where the last note or rest ends, so the next part follows on
            // directly and a closing rest lengthens the song.
            cursor = n.onset + n.length;
            notes.push_back(std::move(n));
        }
    }

    const double unit = song.unitSeconds;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    // Eight units of 0.5 s make 1.5 + 4.0 + 1.2 = 6.7 s.
    Mix mix(LEAD_IN + cursor * unit + TAIL);
    int tiles = 0, holds = 0, duets = 0, bigs = 0;
    double lastOnset = -1.0;
    for (const auto& n : notes) {
        // A rest has already done its work by moving later onsets; it gets no event and no sound.
        if (n.pitches.empty())
            continue;
        // Compares onsets, not gaps: "C4:0.5 R:0.5 D4" passes because the two notes start one unit
        // apart, while "C4:0.5 D4" fails. The small tolerance absorbs rounding from summed
        // fractional lengths, and the negative start value lets the first note through.
        if (lastOnset >= 0.0 && n.onset - lastOnset < 1.0 - 1e-9) {
            // Tiles one standard length high would overlap.
            std::fprintf(stderr, "songgen: %s: notes closer than one unit at unit %.2f\n", song.stem.c_str(),
                         n.onset);
            return false;
        }
        lastOnset = n.onset;
        double start = LEAD_IN + n.onset * unit;
        double end = start + n.length * unit;
        bool duet = n.pitches.size() >= 2;
        events.push_back({{"StartTime", Round4(start)},
                          {"EndTime", Round4(end)},
                          {"IsDuet", duet},
                          {"IsBig", n.accent},
                          {"NoteCount", static_cast<int>(n.pitches.size())}});
        // A chord counts as two tiles however many pitches it has; a triad is one duet with
        // NoteCount 3.
        tiles += duet ? 2 : 1;
        duets += duet ? 1 : 0;
        bigs += n.accent ? 1 : 0;
        // An accented note is counted as big and never also as a hold.
        holds += (!n.accent && n.length > HOLD_RATIO) ? 1 : 0;
        for (std::size_t i = 0; i < n.pitches.size(); ++i) {
            // A plain chord plays its first pitch at 0.75 and the others at 0.525, so the melody
            // note must be written first.
            float velocity = n.accent ? 1.0f : 0.75f;
            if (i > 0)
                velocity *= 0.7f;  // the partner note of a chord sits under the melody
            mix.AddPiano(start, n.length * unit, n.pitches[i], velocity);
        }
    }

    // One event per line keeps the committed charts easy to read and to diff.
    nlohmann::ordered_json head;
    head["SongName"] = song.name;
    head["DurationNote"] = unit;
    head["TilePerSecond"] = Round4(1.0 / unit);
    std::string text = "{\n";
    // Every header line can end in a comma because the event list always follows.
    for (const auto& [key, value] : head.items())
        text += " \"" + key + "\": " + value.dump() + ",\n";
    text += " \"eventList\": [\n";
    for (std::size_t i = 0; i < events.size(); ++i) {
        // JSON allows no comma after the last element.
        text += "  " + events[i].dump() + (i + 1 < events.size() ? ",\n" : "\n");
    }
    text += " ]\n}\n";

    auto jsonPath = outDir / (song.stem + ".json");
    auto oggPath = outDir / (song.stem + ".ogg");
    // The chart goes first, so if the Ogg fails the new chart is already on disk.
    if (!WriteBytes(jsonPath, text))
        return false;
    if (!WriteOgg(oggPath, mix.Finish(0.8f), SerialFor(song.stem)))
        return false;
    std::printf("%-20s %3d tiles (%d holds, %d duets, %d big)  %.1f s  ogg %ju bytes\n", song.stem.c_str(),
                tiles, holds, duets, bigs, mix.Seconds(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(oggPath)));
    return true;
}

// One sound effect: the key it gets in effects.json, its file stem, the buffer length in seconds
// and the function that adds its tones to a fresh mix.
struct Effect {
    const char* eventPath;
    const char* stem;
    double seconds;
    std::function<void(Mix&)> draw;
};

// Renders each effect into its own Ogg and collects the table from event path to file name. The
// table is written last, so a failed Ogg leaves any earlier effects.json as it was.
bool MakeEffects(const std::filesystem::path& outDir) {
    const std::vector<Effect> effects = {
        {"event:/SoundFX/error_piano", "error_piano", 0.9,
         [](Mix& m) {
             // Held for 0.35 s plus the 0.54 s release, the chord ends at 0.89 s, just inside the
             // 0.9 s buffer.
             for (int midi : {43, 48, 49, 54})
                 m.AddPiano(0.0, 0.35, midi, 1.0f);
         }},
        {"event:/SoundFX/handclap", "handclap", 0.35,
         [](Mix& m) {
             // Two short bursts 11 ms apart lead into a longer one. Different seeds keep the three
             // from repeating the same noise.
             m.AddNoiseBurst(0.000, 0.012, 0.8f, 11u);
             m.AddNoiseBurst(0.011, 0.012, 0.8f, 23u);
             m.AddNoiseBurst(0.022, 0.200, 1.0f, 37u);
         }},
        {"event:/Master/button_sound", "button_sound", 0.12,
         [](Mix& m) { m.AddBlip(0.0, 1318.5, 0.025, 0.12, 0.9f); }},
        {"event:/MiniGame/tq_star_take", "tq_star_take", 0.7,
         [](Mix& m) {
             m.AddPiano(0.00, 0.10, 88, 0.8f);
             m.AddPiano(0.07, 0.20, 95, 0.8f);
         }},
        {"event:/MiniGame/tq_star_1", "tq_star_1", 1.0,
         [](Mix& m) {
             m.AddPiano(0.0, 0.30, 84, 1.0f);
             m.AddPiano(0.0, 0.30, 72, 0.5f);
         }},
        {"event:/MiniGame/tq_star_2", "tq_star_2", 1.1,
         [](Mix& m) {
             m.AddPiano(0.00, 0.30, 84, 1.0f);
             m.AddPiano(0.09, 0.30, 88, 1.0f);
             m.AddPiano(0.00, 0.40, 72, 0.5f);
         }},
        {"event:/MiniGame/tq_star_3", "tq_star_3", 1.3,
         [](Mix& m) {
             // A rising run over a low note. The last one starts at 0.24 s and ends at 0.24 + 0.45
             // + 0.54 = 1.23 s, so 1.3 s holds it all.
             m.AddPiano(0.00, 0.30, 84, 1.0f);
             m.AddPiano(0.08, 0.30, 88, 1.0f);
             m.AddPiano(0.16, 0.30, 91, 1.0f);
             m.AddPiano(0.24, 0.45, 96, 1.0f);
             m.AddPiano(0.00, 0.60, 72, 0.5f);
         }},
    };
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const auto& e : effects) {
        Mix mix(e.seconds);
        e.draw(mix);
        std::string file = std::string(e.stem) + ".ogg";
        if (!WriteOgg(outDir / file, mix.Finish(0.7f), SerialFor(e.stem)))
            return false;
        table[e.eventPath] = file;
        std::printf("%-32s %-18s %ju bytes\n", e.eventPath, file.c_str(),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(outDir / file)));
    }
    return WriteBytes(outDir / "effects.json", table.dump(1) + "\n");
}

void Usage() {
    std::fprintf(stderr,
                 "usage: velourin_songgen [songs] [--out DIR] [--only STEM]\n"
                 "       velourin_songgen effects [--out DIR]\n");
}

}  // namespace

// Exits with 0 on success, 1 when an output fails or no song matches, and 2 on bad arguments.
int main(int argc, char** argv) {
    std::string command = "songs";
    std::string out;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // If both words are given, the last one wins.
        if (arg == "songs" || arg == "effects") {
            command = arg;
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            // An option missing its value also lands here, since both options require a following
            // argument.
            Usage();
            return 2;
        }
    }
    // The default depends on the command, so it can be chosen only after all arguments are read.
    if (out.empty())
        out = command == "effects" ? "assets/Sounds" : "assets/Music";
    std::error_code ec;
    // The error_code form does not throw.
    std::filesystem::create_directories(out, ec);

    if (command == "effects")
        return MakeEffects(out) ? 0 : 1;
    // Tells a mistyped stem apart from a run that made its song.
    bool found = false;
    for (const auto& song : BuiltInSongs()) {
        if (!only.empty() && song.stem != only)
            continue;
        found = true;
        // The first failure stops the run; songs made before it stay written.
        if (!MakeSong(song, out))
            return 1;
    }
    if (!found) {
        std::fprintf(stderr, "songgen: no song named %s\n", only.c_str());
        return 1;
    }
    return 0;
}

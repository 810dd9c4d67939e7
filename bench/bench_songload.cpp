// Song load: SoundManager::LoadSongMode of a built-in three-minute song, from the call to
// "both ready" (event 15): the chart read and checked by the chart parser, the Ogg read, its
// Vorbis headers and length read, and the song put paused into the player. None of the shipped
// songs is that long, so the set-up encodes a three-minute 44.1 kHz Ogg and a matching chart
// into a scratch resource folder. The goal is under 200 ms. BM_SongLoadSavedThreeMinutes loads
// the same song as a file saved in the data folder, as a downloaded song is, which is checked
// whole before it is played.
//
// A downloaded or saved song is checked whole before it is kept or played. BM_SongCheckWhole
// times that check on the same file on disk (headers, first packets, the last page);
// BM_SongDecodeFull decodes the same Ogg to the end, what a check that decoded the whole song
// would pay instead.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/CVEventID.h"
#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OggCheck.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/OggEncoder.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Time.h"

namespace {

namespace fs = std::filesystem;

constexpr int RATE = 44100;
constexpr double SECONDS = 180.0;
constexpr const char* STEM = "bench_three_minutes";

/// A scratch resource folder holding Music/<STEM>.ogg and .json, removed at exit.
struct BenchSong {
    fs::path root;
    std::vector<std::uint8_t> ogg;
    std::size_t chartBytes = 0;

    BenchSong() {
        std::random_device rd;
        root = fs::temp_directory_path() / ("velourin-bench-songload-" + std::to_string(rd()));
        fs::create_directories(root / "Music");

        // A melody of plucked notes, one every 0.35 s, so the encoder has real work.
        const float d = 0.35f;
        std::vector<float> samples(static_cast<std::size_t>(SECONDS * RATE));
        const double notes[] = {261.63, 293.66, 329.63, 349.23, 392.0, 440.0, 493.88, 523.25};
        const std::size_t step = static_cast<std::size_t>(d * RATE);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::size_t note = i / step;
            const double t = static_cast<double>(i % step) / RATE;
            const double f = notes[(note * 5) % 8];
            samples[i] = static_cast<float>(0.4 * std::exp(-4.0 * t) * std::sin(2.0 * M_PI * f * t));
        }
        ogg = engine::audio::OggEncoder::EncodeMono(samples, RATE, 0.3f);

        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        for (float time = 1.0f; time + d < static_cast<float>(SECONDS); time += d)
            events.push_back({{"StartTime", time},
                              {"EndTime", time + d},
                              {"IsDuet", false},
                              {"IsBig", false},
                              {"NoteCount", 1}});
        nlohmann::ordered_json chart = {{"SongName", "Bench"},
                                        {"DurationNote", d},
                                        {"TilePerSecond", 1.0f / d},
                                        {"eventList", std::move(events)}};
        const std::string text = chart.dump();
        chartBytes = text.size();
        engine::files::WriteFileAtomic(root / "Music" / (std::string(STEM) + ".json"), text);
        engine::files::WriteFileAtomic(root / "Music" / (std::string(STEM) + ".ogg"),
                                       std::string(ogg.begin(), ogg.end()));
    }
    ~BenchSong() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

const BenchSong& Song() {
    static const BenchSong song;
    return song;
}

void RunSongLoad(benchmark::State& state, bool builtIn) {
    const BenchSong& files = Song();
    if (files.ogg.empty()) {
        state.SkipWithError("the Ogg encoder failed");
        return;
    }
    engine::Log::SetConsole(false);
    const fs::path assets = engine::Paths::AssetsDir();
    engine::Paths::SetAssetsDir(files.root);
    const fs::path data = files.root / "data";
    engine::Paths::SetDataDir(data);
    if (!builtIn) {
        std::error_code ec;
        fs::create_directories(data / "Music", ec);
        for (const char* extension : {".ogg", ".json"}) {
            const std::string name = std::string(STEM) + extension;
            fs::copy_file(files.root / "Music" / name, data / "Music" / name,
                          fs::copy_options::overwrite_existing, ec);
        }
    }
    auto clock = std::make_shared<engine::ManualClock>();
    engine::Time::SetClock(clock);
    engine::audio::AudioSystem::SetBackend(std::make_shared<engine::audio::NullAudioBackend>());
    engine::Engine::Boot();

    SoundManager* sound = SoundManager::Instance();
    sound->Initialize();
    int ready = 0;
    int failed = 0;
    ListenerToken onReady = EventDispatcher::Instance()->RegisterListener(
        CVEventID::LoadSongSuccess, [&](const EventParam&) { ++ready; });
    ListenerToken onFailed = EventDispatcher::Instance()->RegisterListener(
        CVEventID::LoadSongFailed, [&](const EventParam&) { ++failed; });

    SongDataModel song;
    song.ID = 1;
    song.SongNameDownload = STEM;
    song.IsLocal = builtIn;
    for (auto _ : state) {
        sound->LoadSongMode(song, {});
        if (failed > 0) {
            state.SkipWithError("the load failed");
            break;
        }
        benchmark::DoNotOptimize(sound->SoundLength);
    }
    if (failed == 0 && ready != static_cast<int>(state.iterations()))
        state.SkipWithError("a load ended without event 15");
    state.counters["song_s"] = sound->SoundLength;
    state.counters["ogg_kB"] = static_cast<double>(files.ogg.size()) / 1024.0;
    state.counters["chart_kB"] = static_cast<double>(files.chartBytes) / 1024.0;

    EventDispatcher::Instance()->RemoveListener(onReady);
    EventDispatcher::Instance()->RemoveListener(onFailed);
    engine::Engine::Shutdown();
    engine::audio::AudioSystem::SetBackend(nullptr);
    engine::Time::SetClock(nullptr);
    engine::Time::Reset();
    engine::Paths::SetAssetsDir(assets);
    engine::Paths::SetDataDir(engine::Paths::DefaultDataDir());
}

void BM_SongLoadBuiltInThreeMinutes(benchmark::State& state) {
    RunSongLoad(state, true);
}
BENCHMARK(BM_SongLoadBuiltInThreeMinutes)->Unit(benchmark::kMillisecond);

void BM_SongLoadSavedThreeMinutes(benchmark::State& state) {
    RunSongLoad(state, false);
}
BENCHMARK(BM_SongLoadSavedThreeMinutes)->Unit(benchmark::kMillisecond);

void BM_SongDecodeFull(benchmark::State& state) {
    const BenchSong& files = Song();
    std::vector<std::int16_t> buffer(4096);
    for (auto _ : state) {
        engine::audio::OggDecoder decoder;
        if (!decoder.Open(files.ogg.data(), files.ogg.size())) {
            state.SkipWithError("decoder refused the Ogg");
            break;
        }
        long frames = 0;
        long got = 0;
        while ((got = decoder.Read(buffer.data(), static_cast<long>(buffer.size()))) > 0)
            frames += got;
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_SongDecodeFull)->Unit(benchmark::kMillisecond);

void BM_SongCheckWhole(benchmark::State& state) {
    const BenchSong& files = Song();
    const fs::path file = files.root / "Music" / (std::string(STEM) + ".ogg");
    for (auto _ : state) {
        engine::audio::OggCheckResult result = engine::audio::CheckOggFile(file);
        if (!result.ok) {
            state.SkipWithError("the check refused the Ogg");
            break;
        }
        benchmark::DoNotOptimize(result.totalFrames);
    }
    state.counters["ogg_kB"] = static_cast<double>(files.ogg.size()) / 1024.0;
}
BENCHMARK(BM_SongCheckWhole)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

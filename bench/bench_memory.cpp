// Peak memory of the real game.
//
// Each benchmark runs the game (build/default/app/velourin, next to this binary's folder) as a
// child process on a fresh data folder and reports the child's peak resident set size
// (getrusage's ru_maxrss through wait4) as peak_rss_MB; the time is the child's wall time.
//
// BM_PeakMemoryHeadless: the headless demo (offscreen 540 × 960, start-up, a song on auto-play,
// its result, home). BM_PeakMemoryWindowed: a windowed run of 300 frames (start-up to home) on
// SDL's dummy video driver, which has no GL: the window draws with the software renderer into
// its framebuffer, as it does on a desktop without a graphics device. Goal: 60 MB or less for
// either. BM_PeakMemoryWindowedSoftwareGl is the same run on SDL's offscreen driver with the
// accelerated renderer asked for (VELOURIN_RENDERER=accelerated), which there is Mesa's
// software GL: what the window would cost without the framebuffer path.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path GameBinary() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "app" / "velourin";
}

/// Runs the game with `args` and extra environment `env`; the child's peak RSS in kB, or -1.
long RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env, double& seconds) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    for (const std::string& e : env)
        environment.push_back(e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return usage.ru_maxrss;
}

void PeakMemory(benchmark::State& state, std::vector<std::string> extraArgs, std::vector<std::string> env) {
    const std::filesystem::path game = GameBinary();
    if (!std::filesystem::exists(game)) {
        state.SkipWithError("the game is not built next to the benchmarks");
        return;
    }
    env.push_back(std::string("VELOURIN_ASSETS_DIR=") + VELOURIN_SOURCE_ASSETS_DIR);
    long peak = 0;
    for (auto _ : state) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velourin-bench-memory-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            state.SkipWithError("no temporary folder");
            return;
        }
        std::vector<std::string> args{game.string(), "--data-dir", pattern};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        double seconds = 0.0;
        const long kb = RunChild(args, env, seconds);
        std::error_code ec;
        std::filesystem::remove_all(pattern, ec);
        if (kb < 0) {
            state.SkipWithError("the game did not run to its end");
            return;
        }
        peak = std::max(peak, kb);
        state.SetIterationTime(seconds);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
}

void BM_PeakMemoryHeadless(benchmark::State& state) {
    PeakMemory(state, {"--headless"}, {});
}
BENCHMARK(BM_PeakMemoryHeadless)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryWindowed(benchmark::State& state) {
    PeakMemory(state, {"--frames", "300"}, {"SDL_VIDEODRIVER=dummy", "VELOURIN_AUDIO=null"});
}
BENCHMARK(BM_PeakMemoryWindowed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryWindowedSoftwareGl(benchmark::State& state) {
    PeakMemory(state, {"--frames", "300"},
               {"SDL_VIDEODRIVER=offscreen", "VELOURIN_RENDERER=accelerated", "VELOURIN_AUDIO=null"});
}
BENCHMARK(BM_PeakMemoryWindowedSoftwareGl)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

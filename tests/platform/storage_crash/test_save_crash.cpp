// Kills a process that saves generation after generation (a sealed save file and the
// preferences) with SIGKILL at random instants, and checks after every kill that the next
// start finds the old generation or the new one, whole, and no temporary left behind.
//
// VELOURIN_CRASH_SEED replays a run (the seed is printed); VELOURIN_CRASH_KILLS sets the
// number of kills.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/storage/SaveFileStore.h"
#include "tests/platform/storage_crash/Generation.h"

namespace {

namespace fs = std::filesystem;
using namespace save_crash;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
constexpr int DEFAULT_KILLS = 150;  // every start and check costs four to five times more there
#else
constexpr int DEFAULT_KILLS = 300;
#endif
/// A kill waits for 0..MAX_WHOLE_GENERATIONS generations to be reported, then up to one and a
/// half generations more (by the pace measured so far), so it lands inside a write however
/// fast or slow the machine (or the sanitizer build) is.
constexpr int MAX_WHOLE_GENERATIONS = 2;
constexpr double FIRST_GENERATION_GUESS_US = 20000.0;
/// Some kills land during start-up instead (secret creation, the first open and its sweep).
constexpr int EARLY_KILL_ONE_IN = 8;
constexpr auto MAX_EARLY_DELAY = 15ms;
constexpr int READY_TIMEOUT_MS = 30000;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

/// A running writer and what it has reported.
class Writer {
public:
    Writer(const fs::path& dir, int64_t lastOnDisk) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string from = std::to_string(lastOnDisk);
        // posix_spawn rather than fork: a sanitizer build's parent maps so much memory that
        // copying its page tables would dominate the run.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        char* const argv[] = {const_cast<char*>(VELOURIN_SAVE_CRASH_WRITER), const_cast<char*>(dir.c_str()),
                              const_cast<char*>(from.c_str()), nullptr};
        if (::posix_spawn(&m_pid, VELOURIN_SAVE_CRASH_WRITER, &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_fd = fds[0];
    }
    ~Writer() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool started() const { return m_pid > 0 && m_fd >= 0; }

    /// Waits for "ready" and then for `generations` reports; false when the writer ended or
    /// the time ran out first. Records when each report arrived.
    bool WaitFor(int generations) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(READY_TIMEOUT_MS);
        while (m_output.find("ready\n") == std::string::npos || Reports() < generations) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0 || !ReadSome())
                return false;
            const int reports = Reports();
            while (static_cast<int>(m_reportTimes.size()) < reports)
                m_reportTimes.push_back(std::chrono::steady_clock::now());
        }
        return true;
    }

    /// Times between consecutive reports seen while waiting, in microseconds.
    std::vector<double> Paces() const {
        std::vector<double> paces;
        for (std::size_t i = 1; i < m_reportTimes.size(); ++i)
            paces.push_back(
                std::chrono::duration<double, std::micro>(m_reportTimes[i] - m_reportTimes[i - 1]).count());
        return paces;
    }

    /// SIGKILL, reaped, and the rest of its output read. Returns the wait status.
    int Kill() {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        while (ReadSome()) {
        }
        return status;
    }

    /// The last generation the writer reported as completely written; nullopt for none.
    std::optional<int64_t> LastReported() const {
        std::optional<int64_t> last;
        std::size_t start = 0;
        for (std::size_t end; (end = m_output.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = m_output.substr(start, end - start);
            if (!line.empty() && line != "ready")
                last = std::strtoll(line.c_str(), nullptr, 10);
        }
        return last;
    }

private:
    int Reports() const {
        int count = 0;
        std::size_t start = 0;
        for (std::size_t end; (end = m_output.find('\n', start)) != std::string::npos; start = end + 1)
            count += m_output.compare(start, end - start, "ready") != 0 ? 1 : 0;
        return count;
    }

    bool ReadSome() {
        char buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_reaped = false;
    std::string m_output;
    std::vector<std::chrono::steady_clock::time_point> m_reportTimes;
};

/// What a fresh start of the game finds: the generation of each store, nullopt when what
/// it holds is not one whole generation (0 when nothing was written yet).
struct Found {
    std::optional<int64_t> store;
    std::optional<int64_t> prefs;
    std::string problem;
};

Found Reopen() {
    Found found;
    engine::SaveFileStore::ResetForTesting();
    engine::PlayerPrefs::ResetForTesting();

    const engine::LoadResult loaded =
        engine::SaveFileStore::Load(std::string(STORE_KEY), std::string(STORE_FILE), engine::SaveSettings{});
    if (loaded.status == engine::LoadStatus::MissingFile) {
        found.store = 0;
    } else if (!loaded.Ok()) {
        found.problem += "save file: " + std::string(engine::ToString(loaded.status)) + "; ";
    } else if (std::optional<int64_t> g = GenerationOf(loaded.value); g && loaded.value == StorePayload(*g)) {
        found.store = g;
    } else {
        found.problem += "save file holds a mixed or cut value; ";
    }

    if (!engine::PlayerPrefs::HasKey(PREF_GENERATION)) {
        if (engine::PlayerPrefs::HasKey(PREF_PAYLOAD) || engine::PlayerPrefs::HasKey(PREF_HALF))
            found.problem += "preferences hold part of a generation; ";
        else
            found.prefs = 0;
    } else {
        const int64_t g = engine::PlayerPrefs::GetInt(PREF_GENERATION);
        if (engine::PlayerPrefs::GetString(PREF_PAYLOAD) == PrefsPayload(g) &&
            engine::PlayerPrefs::GetFloat(PREF_HALF, -1.0f) == Half(g))
            found.prefs = g;
        else
            found.problem += "preferences mix generations; ";
    }
    return found;
}

/// Names in the folder that a finished start should not leave: temporaries, and files moved
/// aside as unreadable.
std::vector<std::string> Leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos || name.find(".new.") != std::string::npos ||
            name.find(".corrupt-") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

class SaveCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velourin-crash-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        engine::Paths::SetDataDir(m_dir);
        engine::Log::SetEnabled(false);  // the sweeps' information lines, hundreds of them
    }
    void TearDown() override {
        engine::Log::SetEnabled(true);
        engine::SaveFileStore::ResetForTesting();
        engine::PlayerPrefs::ResetForTesting();
        engine::Paths::SetDataDir(engine::Paths::DefaultDataDir());
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(m_dir, ec);
        }
    }
    fs::path m_dir;
};

TEST_F(SaveCrashTest, EveryKillLeavesTheOldOrTheNewGenerationAndNoTemporary) {
    const uint64_t seed = EnvNumber("VELOURIN_CRASH_SEED", std::random_device{}());
    const int kills = static_cast<int>(EnvNumber("VELOURIN_CRASH_KILLS", DEFAULT_KILLS));
    std::printf("save crash test: seed %llu, %d kills (VELOURIN_CRASH_SEED=%llu replays it)\n",
                static_cast<unsigned long long>(seed), kills, static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 random(seed);

    // What each store held before the writer ran; the writer goes on from the newer one.
    int64_t storeBefore = 0;
    int64_t prefsBefore = 0;
    int caughtBetween = 0;  // kills after the save file took a generation the writer had not reported
    double pace = FIRST_GENERATION_GUESS_US;  // time one generation takes, in microseconds
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        const bool early = random() % EARLY_KILL_ONE_IN == 0;
        const int whole = static_cast<int>(random() % (MAX_WHOLE_GENERATIONS + 1));
        const double fraction = std::uniform_real_distribution<double>(0.0, 1.5)(random);
        const auto earlyDelay = std::chrono::microseconds(
            random() % static_cast<uint64_t>(std::chrono::microseconds(MAX_EARLY_DELAY).count() + 1));
        const int64_t from = std::max(storeBefore, prefsBefore);
        std::optional<int64_t> reported;
        {
            Writer writer(m_dir, from);
            ASSERT_TRUE(writer.started());
            if (early) {
                std::this_thread::sleep_for(earlyDelay);
            } else {
                ASSERT_TRUE(writer.WaitFor(whole)) << "the writer did not start or stopped reporting";
                std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(fraction * pace)));
            }
            const int status = writer.Kill();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the writer ended on its own (status " << status << ")";
            reported = writer.LastReported();
            for (double observed : writer.Paces())
                pace = 0.8 * pace + 0.2 * observed;
        }

        const Found found = Reopen();
        ASSERT_EQ(found.problem, "");
        ASSERT_TRUE(found.store && found.prefs);
        // Both writes of a reported generation returned; the generation after it (the first
        // one, when none was reported) may or may not have landed.
        const int64_t next = reported.value_or(from) + 1;
        const int64_t storeOld = reported.value_or(storeBefore);
        const int64_t prefsOld = reported.value_or(prefsBefore);
        EXPECT_TRUE(*found.store == storeOld || *found.store == next)
            << "save file holds generation " << *found.store << ", expected " << storeOld << " or " << next;
        EXPECT_TRUE(*found.prefs == prefsOld || *found.prefs == next)
            << "preferences hold generation " << *found.prefs << ", expected " << prefsOld << " or " << next;
        EXPECT_LE(*found.prefs, *found.store) << "the preferences are written after the save file";
        EXPECT_EQ(Leftovers(m_dir), std::vector<std::string>{}) << "left after the next start";
        if (HasFailure())
            return;
        caughtBetween += *found.store == next && *found.prefs != next ? 1 : 0;
        storeBefore = *found.store;
        prefsBefore = *found.prefs;
    }
    const int64_t onDisk = std::max(storeBefore, prefsBefore);
    std::printf(
        "save crash test: %lld generations written; %d kills fell between the two writes "
        "of a generation\n",
        static_cast<long long>(onDisk), caughtBetween);
    // Otherwise the kills never reached the writes and the checks above proved nothing.
    EXPECT_GT(onDisk, 0);
    EXPECT_GT(caughtBetween, 0);
}

}  // namespace

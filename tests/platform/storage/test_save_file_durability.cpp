/*
 * Checks that save files and the secret survive interrupted and overlapping writes. Interruption
 * is real: a forked child exits in the middle of a save, and the parent then inspects the folder
 * it left behind. The pid inside a temporary's name decides its fate, so the tests plant names
 * with the pid of a dead process and of a live one. The last test has several threads save to one
 * file at once.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Files.h"
#include "platform/storage/SaveFileStore.h"
#include "tests/platform/storage/SaveStoreFixture.h"

namespace storage_test {
namespace {

namespace fs = std::filesystem;

// No password is set here and none is configured, so these saves depend on the secret in .savekey.
const SaveSettings AES{};

class SaveFileDurabilityTest : public SaveStoreFixture {
protected:
    /// Temporaries WriteFileAtomic left for `file` (named "<file>.tmp.<pid>...").
    std::vector<std::string> TemporariesOf(const std::string& file) const {
        std::vector<std::string> found;
        for (const std::string& name : ListDir()) {
            // rfind with position 0 can only match at the start, which makes this a prefix test.
            // The ".tmp." part keeps a name like "user_data_backup" out.
            if (name.rfind(file + ".tmp.", 0) == 0)
                found.push_back(name);
        }
        return found;
    }

    /// Runs a Save of `value` in a child process that is killed right before its rename.
    void SaveInKilledChild(const std::string& file, const std::string& value) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The hook is set after the fork, so it exists only in the child. Exit code 0
            // therefore means that the write got as far as the rename. _exit skips destructors and
            // exit handlers, so the child cannot run the parent's test clean-up.
            files::SetBeforeRenameHookForTesting([](const fs::path&) { ::_exit(0); });
            SaveFileStore::Save("MyData", value, file, AES);
            ::_exit(3);  // reached only when the write was not interrupted
        }
        int status = 0;
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the child's write did not reach the rename";
    }
};

TEST_F(SaveFileDurabilityTest, WriteKilledBeforeRenameKeepsThePreviousFile) {
    // Runs once with an earlier file to keep and once with none, where the interrupted write must
    // not make the file appear.
    for (bool hadFile : {true, false}) {
        const std::string file = hadFile ? "user_data" : "fresh_file";
        SCOPED_TRACE(file);
        if (hadFile) {
            ASSERT_TRUE(SaveFileStore::Save("MyData", "old", file, AES));
        }
        const std::string before = hadFile ? ReadBytes(PathIn(file)) : "";

        SaveInKilledChild(file, "new");
        ASSERT_EQ(TemporariesOf(file).size(), 1u) << "the child died holding a complete temporary";
        ASSERT_EQ(fs::exists(PathIn(file)), hadFile);

        // This Load is also what sweeps the child's temporary, so the check for leftovers has to
        // come after it. It sweeps even when it reports MissingFile.
        const LoadResult loaded = SaveFileStore::Load("MyData", file, AES);
        if (hadFile) {
            EXPECT_EQ(loaded.status, LoadStatus::Ok);
            EXPECT_EQ(loaded.value, "old");
            EXPECT_EQ(ReadBytes(PathIn(file)), before);
        } else {
            EXPECT_EQ(loaded.status, LoadStatus::MissingFile);
        }
        EXPECT_TRUE(TemporariesOf(file).empty()) << "the dead writer's temporary is swept";

        ASSERT_TRUE(SaveFileStore::Save("MyData", "newer", file, AES));
        EXPECT_EQ(SaveFileStore::Load("MyData", file, AES).value, "newer");
        EXPECT_TRUE(TemporariesOf(file).empty());
    }
}

TEST_F(SaveFileDurabilityTest, TemporaryOfALiveWriterIsLeftAlone) {
    ASSERT_TRUE(SaveFileStore::Save("MyData", "v", "user_data", AES));
    // Our parent (the test runner's launcher) is alive, so its temporary may still be in use.
    const std::string live = "user_data.tmp." + std::to_string(::getppid()) + ".0.abc";
    // Planted after the first Save, so that both a Load and a further Save get the chance to
    // remove it.
    WriteBytes(PathIn(live), "partial");
    EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).value, "v");
    ASSERT_TRUE(SaveFileStore::Save("MyData", "w", "user_data", AES));
    EXPECT_EQ(ReadBytes(PathIn(live)), "partial");
    // A similar name that is not a temporary of this file is not touched either.
    WriteBytes(PathIn("user_data_backup"), "keep");
    ASSERT_TRUE(SaveFileStore::Save("MyData", "x", "user_data", AES));
    EXPECT_EQ(ReadBytes(PathIn("user_data_backup")), "keep");
}

TEST_F(SaveFileDurabilityTest, SecretCreationKilledBeforeItsLinkLeavesNothingAfterTheNextStart) {
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    // Collecting the child matters: until it is waited for, an exited process still occupies its
    // pid and would not look gone.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string deadTemp = ".savekey.tmp." + std::to_string(dead) + ".0123456789abcdef";
    const std::string liveTemp = ".savekey.tmp." + std::to_string(::getppid()) + ".0123456789abcdef";
    // 64 hex digits plus the newline added when it is written make a well-formed secret.
    const std::string secret(64, 'a');
    // The round without a secret comes first. Both rounds plant the two temporaries again, since
    // the dead one is swept each time.
    for (bool hadSecret : {false, true}) {
        SCOPED_TRACE(hadSecret ? "a secret in place" : "no secret yet");
        if (hadSecret)
            WriteBytes(PathIn(".savekey"), secret + "\n");
        WriteBytes(PathIn(deadTemp), std::string(64, 'b') + "\n");
        WriteBytes(PathIn(liveTemp), std::string(64, 'c') + "\n");
        SaveFileStore::ResetForTesting();  // a new start
        // Even a start that finds no save file, and so never needs the secret, sweeps it.
        EXPECT_EQ(SaveFileStore::Load("MyData", "user_data", AES).status, LoadStatus::MissingFile);
        EXPECT_FALSE(fs::exists(PathIn(deadTemp)));
        EXPECT_TRUE(fs::exists(PathIn(liveTemp))) << "a writer still alive keeps its temporary";
        // Sweeping must neither create a secret nor take the existing one away.
        EXPECT_EQ(fs::exists(PathIn(".savekey")), hadSecret);
        ASSERT_TRUE(SaveFileStore::Save("MyData", "v", "user_data", AES));
        if (hadSecret) {
            EXPECT_EQ(ReadBytes(PathIn(".savekey")), secret + "\n");
        }
        // Both files go, so that the next Load finds no save file and the next round decides for
        // itself whether a secret is in place.
        fs::remove(PathIn("user_data"));
        fs::remove(PathIn(".savekey"));
    }
}

TEST_F(SaveFileDurabilityTest, ConcurrentSavesToOneFileLoseNoKey) {
    constexpr int THREADS = 4;
    constexpr int SAVES_PER_THREAD = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop changes it while the threads run. The workers
        // only count failures, and the main thread asserts once they are joined.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < SAVES_PER_THREAD; ++i) {
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                if (!SaveFileStore::Save(key, key + "=v", "shared", AES))
                    failures++;
                // A save rewrites the whole file. If two threads both read n keys and each wrote
                // back n + 1, one key would be lost, so saves to one file have to take turns.
                if (SaveFileStore::Load(key, "shared", AES).value != key + "=v")
                    failures++;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    // The check inside the threads cannot see a key dropped by a later save. This pass looks for
    // all 4 * 8 = 32 keys after the last write.
    for (int t = 0; t < THREADS; ++t) {
        for (int i = 0; i < SAVES_PER_THREAD; ++i) {
            const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
            EXPECT_EQ(SaveFileStore::Load(key, "shared", AES).value, key + "=v");
        }
    }
    EXPECT_TRUE(TemporariesOf("shared").empty());
}

}  // namespace
}  // namespace storage_test

/*
 * Runs whole launches of the game on a temporary data folder to check what happens when the saved
 * profile or its key cannot be read. The rule under test is that such a run turns saving off and
 * leaves the files as they are, so that nothing is lost if the key comes back. Each launch builds
 * a runtime on the folder, loads the profile, runs the test's steps and quits, and state passes
 * between launches through the files alone. The checks therefore look at the raw files as well as
 * at the manager.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/CVGameConfig.h"
#include "platform/runtime/Files.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/Headless.h"

namespace {

namespace fs = std::filesystem;

/// Names in the data folder other than the profile, the key and the store's temporaries.
std::vector<std::string> OtherFiles(const fs::path& dir) {
    // A profile that was set aside would show up here under its new name, so an empty result means
    // nothing was moved or left behind.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The rfind call with position 0 is a prefix test: it skips any name that begins with
        // user_data.tmp, whatever suffix follows.
        if (name != "user_data" && name != ".savekey" && name.rfind("user_data.tmp", 0) != 0)
            found.push_back(name);
    }
    return found;
}

/// One launch of the game on `dir`: the profile manager loads, `play` runs on it, and the
/// launch ends with the quit sequence (which flushes what is waiting).
void Launch(const fs::path& dir,
            const std::function<void(ProfileManager&, testsupport::HeadlessRuntime&)>& play) {
    // Must be created before the manager is used, because it points the game at this folder. It is
    // a local, so leaving the function is what triggers the quit sequence.
    testsupport::HeadlessRuntime runtime(1.0f / 60.0f, dir);
    profiletest::EnterHomeScene();
    ProfileManager* pm = ProfileManager::Instance();
    pm->Initialize();
    runtime.Step();
    play(*pm, runtime);
}

// Three launches per case: one writes a profile with its key, one runs with the key spoiled, and
// one runs with the original key restored and must find the first profile unchanged.
TEST(ProfileSaveKey, AnUnreadableKeyLeavesTheProfileAloneUntilTheKeyIsBack) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& key)> spoil;
    };
    const std::vector<Case> cases = {
        {"a key of the wrong length",
         [](const fs::path& key) { engine::files::WriteFileAtomic(key, "0123abcd\n"); }},
        {"a folder in place of the key",
         [](const fs::path& key) {
             // The key file has to go first, since a folder cannot be created over an existing
             // file.
             fs::remove(key);
             fs::create_directory(key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a spoiled key cannot carry over to the next one.
        testsupport::TempDir device;
        const fs::path dir = device.path() / "data";
        fs::create_directories(dir);
        const fs::path profile = dir / "user_data";
        const fs::path key = dir / ".savekey";

        Launch(dir, [](ProfileManager& pm, testsupport::HeadlessRuntime&) {
            pm.UserData.Name = "keeper";
            pm.UserData.Coin = 77;
            pm.SaveLocalUserData(true);
        });
        // The raw bytes are kept, not the decoded record, so that even a rewrite with the same
        // content would be noticed if it changed the file.
        const std::optional<std::string> profileBytes = engine::files::ReadFile(profile);
        const std::optional<std::string> keyBytes = engine::files::ReadFile(key);
        ASSERT_TRUE(profileBytes);
        ASSERT_TRUE(keyBytes);

        c.spoil(key);
        // Starts after the first launch and before the second, so the message it finds comes from
        // loading with the spoiled key.
        testsupport::LogCapture log;
        Launch(dir, [&](ProfileManager& pm, testsupport::HeadlessRuntime& runtime) {
            EXPECT_TRUE(log.Contains("[ProfileManager] saving is disabled for this run: the save secret",
                                     engine::LogLevel::Error));
            EXPECT_TRUE(pm.IsSavingDisabled());
            // The reason has to name the key file, so whoever reads it knows which file to
            // restore.
            EXPECT_NE(pm.SavingDisabledReason().find(".savekey"), std::string::npos)
                << pm.SavingDisabledReason();
            EXPECT_NE(pm.UserData.Name, "keeper") << "the saved profile could not be opened";
            // Play on: every kind of save request, a flush, then the quit.
            pm.UserData.Coin = 1;
            pm.SaveLocalUserData();
            // Thirteen frames of 1/60 s are about 0.217 s, just past the 0.2 s save interval, so a
            // write that was going to happen would have happened by now.
            runtime.Step(13);
            pm.SaveLocalUserData(true);
            runtime.Step(13);
            // False reports that the change is still unwritten, rather than pretending there was
            // nothing to do.
            EXPECT_FALSE(pm.FlushPendingSave());
            // Wrapping the comparison in EXPECT_TRUE keeps a mismatch from printing the raw file
            // contents.
            EXPECT_TRUE(engine::files::ReadFile(profile) == profileBytes) << "not overwritten";
            EXPECT_TRUE(OtherFiles(dir).empty())
                << "nothing moved aside: " << testing::PrintToString(OtherFiles(dir));
        });
        // Checked again outside the launch because quitting flushes once more.
        EXPECT_TRUE(engine::files::ReadFile(profile) == profileBytes) << "not overwritten at quit";

        // Works for both cases, as the key path is a file in one and a folder in the other.
        fs::remove_all(key);
        ASSERT_TRUE(engine::files::WriteFileAtomic(key, *keyBytes));
        // Sets the restored key to read and write for its owner alone, replacing the mode the new
        // file was created with.
        fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        Launch(dir, [](ProfileManager& pm, testsupport::HeadlessRuntime&) {
            EXPECT_FALSE(pm.IsSavingDisabled());
            EXPECT_EQ(pm.UserData.Name, "keeper");
            EXPECT_EQ(pm.UserData.Coin, 77);
        });
    }
}

// Here no earlier launch has left a profile, so the manager starts a new player, yet it must still
// not write: a fresh profile could replace data that merely could not be read.
TEST(ProfileSaveKey, SavingIsDisabledWhenTheProfileOrTheKeyCannotBeReadEvenOnAFirstLaunch) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> prepare;
        std::string_view reason;
    };
    const std::vector<Case> cases = {
        {"a folder in place of the profile",
         [](const fs::path& dir) { fs::create_directory(dir / "user_data"); },
         ProfileStore::FILE_UNREADABLE_REASON},
        {"no profile and a malformed key",
         [](const fs::path& dir) { engine::files::WriteFileAtomic(dir / ".savekey", "not a key\n"); },
         ProfileStore::SECRET_UNREADABLE_REASON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir device;
        const fs::path dir = device.path() / "data";
        fs::create_directories(dir);
        c.prepare(dir);
        Launch(dir, [&](ProfileManager& pm, testsupport::HeadlessRuntime& runtime) {
            // The exact reason separates the two cases: an unreadable profile and an unreadable
            // key are reported differently.
            EXPECT_EQ(pm.SavingDisabledReason(), c.reason);
            // Changing the name requests an ordinary save, and the steps after it give that save
            // time to be written if it were allowed.
            pm.SetName("new player");
            runtime.Step(13);
        });
        EXPECT_TRUE(OtherFiles(dir).empty()) << testing::PrintToString(OtherFiles(dir));
        std::error_code ec;
        // Testing for a regular file suits both cases, since in the first one the path exists as a
        // folder. The error code overload returns false for a missing path without throwing.
        EXPECT_FALSE(fs::is_regular_file(dir / "user_data", ec)) << "no profile file was written";
    }
}

}  // namespace

/*
 * Checks how deployment settings are read from a JSON file and what remains when the file or one
 * field is unusable. Read returns the settings together with a problem code and a message; Load
 * returns only settings and reports trouble through the log. In both, values that cannot be used
 * leave the built-in defaults in place, so callers get complete settings either way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/DeploymentSettings.h"
#include "platform/runtime/Files.h"
#include "tests/support/Headless.h"

namespace {

using Problem = DeploymentSettings::Problem;

TEST(DeploymentSettingsTest, AnUnusableFileSaysWhatIsWrongAndGivesTheDefaults) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::filesystem::path file;
        const char* content;  // null: not written
        Problem problem;
        std::string says;
    };
    // A folder under a .json name, made before the loop because its row writes no content.
    std::filesystem::create_directories(dir.path() / "folder.json");
    const std::vector<Case> cases{
        {"missing", dir.path() / "nothing.json", nullptr, Problem::Missing, "no such file"},
        {"a folder", dir.path() / "folder.json", nullptr, Problem::IsFolder, "is a folder"},
        {"a read that fails", "/proc/self/mem", nullptr, Problem::Unreadable, "cannot be read"},
        {"empty", dir.path() / "empty.json", "  \n", Problem::InvalidJson, "is empty"},
        {"broken on the third line", dir.path() / "broken.json",
         "{\n  \"SaveFilePassword\": \"x\",\n  \"GameConfig\": {\"FirstSongID\": 2,,}\n}",
         Problem::InvalidJson, "not valid JSON at line 3, column 35"},
        {"cut short", dir.path() / "short.json", "{\"GameConfig\": {", Problem::InvalidJson,
         "not valid JSON at line 1, column 17"},
        {"an array", dir.path() / "array.json", "[1, 2]", Problem::NotAnObject, "holds a JSON array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content != nullptr) {
            ASSERT_TRUE(engine::files::WriteFileAtomic(c.file, c.content));
        }
        DeploymentSettings::ReadResult read = DeploymentSettings::Read(c.file);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.problem, c.problem);
        // rfind limited to position 0 is a starts-with test: the message must begin with the
        // file's path.
        EXPECT_EQ(read.message.rfind(c.file.string() + ": ", 0), 0u) << read.message;
        EXPECT_NE(read.message.find(c.says), std::string::npos) << read.message;
        EXPECT_EQ(read.settings.GameConfig.FirstSongID, DeploymentSettings::DefaultGameConfig().FirstSongID);
        EXPECT_TRUE(read.settings.SaveFilePassword.empty());
    }
}

TEST(DeploymentSettingsTest, AReadableFileOverlaysTheDefaultsAndABadFieldKeepsItsDefault) {
    // A value of the wrong type, and a number beyond even the double range (which the JSON
    // library refuses with an exception of its own), each keep only their field's default.
    for (const char* wait : {R"("soon")", "1e400"}) {
        SCOPED_TRACE(wait);
        testsupport::TempDir dir;
        const std::filesystem::path file = dir.path() / "settings.json";
        ASSERT_TRUE(engine::files::WriteFileAtomic(
            file, std::string(R"({"SaveFilePassword": "pw", "GameConfig": {"FirstSongID": 7, "TimeWaitLoadRemoteConfig": )") +
                      wait + "}}"));
        DeploymentSettings::ReadResult read = DeploymentSettings::Read(file);
        ASSERT_TRUE(read.ok()) << read.message;
        // A bad field is not a problem of the file: the read stays ok with no message, and the
        // neighbouring fields keep the values from the file.
        EXPECT_TRUE(read.message.empty());
        EXPECT_EQ(read.settings.SaveFilePassword, "pw");
        EXPECT_EQ(read.settings.GameConfig.FirstSongID, 7);
        EXPECT_FLOAT_EQ(read.settings.GameConfig.TimeWaitLoadRemoteConfig, 5.0f);
    }
}

TEST(DeploymentSettingsTest, TheSettingsFolderFileWarnsOnlyWhenPresentButUnusable) {
    testsupport::TempDir dir;
    {
        testsupport::LogCapture log;
        DeploymentSettings::Load(dir.path() / "settings.json");
        // The file's name contains "settings" too, so a warning that merely mentions the path
        // would also fail this check.
        EXPECT_FALSE(log.Contains("settings", engine::LogLevel::Warning)) << "no file is the usual case";
    }
    ASSERT_TRUE(engine::files::WriteFileAtomic(dir.path() / "settings.json", "{oops"));
    testsupport::LogCapture log;
    DeploymentSettings settings = DeploymentSettings::Load(dir.path() / "settings.json");
    // Column 1 is the brace; column 2 is the "o" where a quoted key or a closing brace was
    // expected.
    EXPECT_TRUE(log.Contains("not valid JSON at line 1, column 2", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("using the built-in defaults", engine::LogLevel::Warning));
    EXPECT_EQ(settings.GameConfig.FirstSongID, DeploymentSettings::DefaultGameConfig().FirstSongID);
}

}  // namespace

/*
 * Checks how a resource name is turned into a file under the assets folder: which extension wins,
 * what a miss returns and logs, and which names are turned down. Tests write real files through
 * the fixture and then ask the static Resources calls for them. The assets folder is static state
 * shared by the tests, so the fixture redirects it before a test and puts the old one back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Resources.h"
#include "tests/support/Headless.h"

namespace {

using engine::LogLevel;
using engine::Resources;

// A private assets folder inside a scratch folder, so a file beside the assets folder can
// stand for something a climbing path must not reach.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the redirect below, or TearDown would restore the scratch folder
        // instead of the old one.
        m_previousAssets = engine::Paths::AssetsDir();
        m_assets = m_root.path() / "assets";
        std::filesystem::create_directories(m_assets);
        engine::Paths::SetAssetsDir(m_assets);
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        engine::Log::SetConsole(true);
        engine::Paths::SetAssetsDir(m_previousAssets);
    }

    // Makes the parent folders first, because an ofstream does not create them and would fail to
    // open. Binary mode keeps the bytes exactly as given.
    void Write(const std::filesystem::path& file, std::string_view bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteAsset(std::string_view relative, std::string_view bytes) { Write(m_assets / relative, bytes); }

    testsupport::TempDir m_root;
    std::filesystem::path m_assets;
    std::filesystem::path m_previousAssets;
};

TEST_F(ResourcesTest, TextExtensionsAreTriedInOrderThenTheBarePath) {
    WriteAsset("Data/table.json", "json");
    WriteAsset("Data/table.txt", "txt");
    WriteAsset("Data/table.csv", "csv");
    WriteAsset("Data/table.bytes", "bytes");
    WriteAsset("Data/table", "bare");
    // Removing the winner each time shows the next one in line.
    for (std::string_view ext : {".json", ".txt", ".csv", ".bytes", ""}) {
        // Drops the dot, so ".json" expects "json", the text written to that file. The empty
        // extension needs its own branch, since substr(1) on an empty view throws.
        std::string expected = ext.empty() ? "bare" : std::string(ext.substr(1));
        EXPECT_EQ(Resources::LoadText("Data/table"), expected);
        std::filesystem::path winner = m_assets / "Data" / ("table" + std::string(ext));
        std::filesystem::remove(winner);
    }
    EXPECT_EQ(Resources::TryLoadText("Data/table"), std::nullopt);
}

TEST_F(ResourcesTest, TextLoadIgnoresOtherExtensionsButBytesFindThem) {
    // The explicit length keeps the embedded zero byte; without it the string would end after
    // "Og".
    const std::string audio("Og\0gS\xff\x01", 7);
    WriteAsset("Music/ode_to_joy.ogg", audio);

    EXPECT_EQ(Resources::TryLoadText("Music/ode_to_joy"), std::nullopt);
    auto bytes = Resources::LoadBytes("Music/ode_to_joy");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), audio);

    // With a chart beside the audio, the text extensions still come first, and asking for
    // one extension picks exactly that file.
    WriteAsset("Music/ode_to_joy.json", "{}");
    EXPECT_EQ(Resources::Resolve("Music/ode_to_joy")->filename(), "ode_to_joy.json");
    EXPECT_EQ(Resources::Resolve("Music/ode_to_joy", {".ogg"})->filename(), "ode_to_joy.ogg");
    EXPECT_EQ(Resources::Resolve("Music/ode_to_joy", {".wav"}), std::nullopt);
}

TEST_F(ResourcesTest, MissingResourceWarnsOnlyOnTheLoadingForm) {
    testsupport::LogCapture log;
    EXPECT_EQ(Resources::TryLoadText("Database/Nothing"), std::nullopt);
    EXPECT_EQ(Resources::TryLoadBytes("Database/Nothing"), std::nullopt);
    EXPECT_FALSE(Resources::Exists("Database/Nothing"));
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(Resources::LoadText("Database/Nothing"), std::nullopt);
    EXPECT_EQ(Resources::LoadBytes("Database/Nothing"), std::nullopt);
    // One warning from each of the two loading calls above; the Try forms and Exists added none.
    EXPECT_EQ(log.Count("Database/Nothing", LogLevel::Warning), 2);
}

TEST_F(ResourcesTest, AFolderIsNotAResource) {
    // Writing the file also creates the folder Data/inner, so the bare path exists on disk but is
    // a directory.
    WriteAsset("Data/inner/file.txt", "x");
    EXPECT_EQ(Resources::TryLoadText("Data/inner"), std::nullopt);
    EXPECT_FALSE(Resources::Exists("Data/inner"));
    EXPECT_EQ(Resources::TryLoadText("Data/inner/file"), "x");
}

TEST_F(ResourcesTest, PathsOutsideTheResourcesAreRefused) {
    // Real files that the refused paths would reach if they were followed.
    Write(m_root.path() / "secret.txt", "secret");
    WriteAsset("Data/ok.txt", "ok");
    // Has no extension, like the other names, so trying ".txt" on it would hit the real file.
    std::string absolute = (m_root.path() / "secret").string();

    // The first three lead to secret.txt beside the assets folder. "Data/../Data/ok" would end
    // inside it and is still refused, so a ".." part is enough for refusal wherever the path ends.
    for (std::string path : {std::string("../secret"), std::string("Data/../../secret"), absolute,
                             std::string("Data/../Data/ok"), std::string("")}) {
        SCOPED_TRACE(path);
        // A fresh capture for each path, so a warning for one path cannot satisfy the check for
        // the next.
        testsupport::LogCapture log;
        EXPECT_EQ(Resources::TryLoadText(path), std::nullopt);
        EXPECT_EQ(Resources::LoadBytes(path), std::nullopt);
        EXPECT_FALSE(Resources::Exists(path));
        EXPECT_EQ(Resources::Resolve(path), std::nullopt);
        EXPECT_GE(log.Count("Refused", LogLevel::Warning), 1);
    }
    // A dot inside a name is no climb.
    WriteAsset("Data/v1..2.txt", "dots");
    EXPECT_EQ(Resources::TryLoadText("Data/v1..2"), "dots");
}

}  // namespace

/*
 * Checks that ScreenshotWriter counts a picture only when a whole PNG is really on disk. The
 * writer is given a folder and a save function, and tests pass either the offscreen renderer's
 * function or one that damages the file and still claims success. Results are read from the return
 * value, the counters, the summary, the log and the folder itself, with ReadWholePng as the
 * independent check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/scenes/Screenshots.h"
#include "platform/render/SdlRenderer.h"
#include "platform/runtime/Files.h"
#include "tests/support/Headless.h"

namespace {

/// An offscreen renderer with a frame drawn, and a scratch folder for its screenshots.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::SdlRenderer::CreateOffscreen(120, 200);
        // A fatal failure in SetUp also skips the test body, so no test goes on with a null
        // renderer.
        ASSERT_NE(renderer, nullptr);
        renderer->DrawFrame();
    }
    ScreenshotWriter Writer(const std::filesystem::path& folder) {
        // The lambda holds a plain pointer, so a writer must not be used after the fixture has
        // released its renderer.
        engine::SdlRenderer* r = renderer.get();
        return ScreenshotWriter(folder, [r](const std::filesystem::path& file) { return r->SaveScreenshot(file); });
    }
    testsupport::HeadlessRuntime runtime;
    testsupport::TempDir dir;
    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(ScreenshotTest, AWrittenScreenshotIsCountedWithTheRenderersSize) {
    // The "shots" folder does not exist yet; Save has to create it.
    ScreenshotWriter shots = Writer(dir.path() / "shots");
    EXPECT_TRUE(shots.Save("home.png"));
    EXPECT_EQ(shots.Written(), 1);
    EXPECT_EQ(shots.Failed(), 0);
    std::optional<PngSize> size = ReadWholePng(dir.path() / "shots" / "home.png");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 120);
    EXPECT_EQ(size->height, 200);
    EXPECT_EQ(shots.Summary(), "1 screenshot in " + (dir.path() / "shots").string());
}

TEST_F(ScreenshotTest, AScreenshotThatCannotBeWrittenIsNeitherCountedNorLeftBehind) {
    // A folder that cannot be made: its parent is a file.
    ASSERT_TRUE(engine::files::WriteFileAtomic(dir.path() / "file", "x"));
    {
        testsupport::LogCapture log;
        ScreenshotWriter shots = Writer(dir.path() / "file" / "shots");
        EXPECT_FALSE(shots.Save("home.png"));
        EXPECT_EQ(shots.Written(), 0);
        EXPECT_EQ(shots.Failed(), 1);
        EXPECT_EQ(shots.Summary(), "1 screenshot could not be written to " + (dir.path() / "file" / "shots").string());
        EXPECT_TRUE(log.Contains("cannot write the screenshot", engine::LogLevel::Warning));
    }
    // A full disk: the file is a link to a device that has no room for anything.
    std::error_code ec;
    std::filesystem::create_directories(dir.path() / "full");
    // On Linux, /dev/full can be opened but refuses writes with "no space left", so the failure
    // comes during writing and not at opening.
    std::filesystem::create_symlink("/dev/full", dir.path() / "full" / "home.png", ec);
    ASSERT_FALSE(ec) << ec.message();
    ScreenshotWriter full = Writer(dir.path() / "full");
    EXPECT_FALSE(full.Save("home.png"));
    EXPECT_EQ(full.Written(), 0);
    EXPECT_EQ(full.Failed(), 1);
    EXPECT_EQ(full.Summary().find("screenshots in"), std::string::npos) << full.Summary();
}

TEST_F(ScreenshotTest, AWriterThatReportsSuccessForACutShortFileIsNotBelieved) {
    // A picture from an earlier run stands under the name; the new write is cut short.
    ASSERT_TRUE(Writer(dir.path()).Save("result.png"));
    // Makes sure the file starts out whole, so a failure later can only come from the cut.
    ASSERT_TRUE(ReadWholePng(dir.path() / "result.png").has_value());
    // Halves the picture left by the first save and reports success. A PNG ends with a closing
    // chunk, which the cut removes. The earlier file must still be there when this runs, as its
    // size is read through an unchecked optional.
    ScreenshotWriter cut(dir.path(), [](const std::filesystem::path& file) {
        const std::optional<std::string> whole = engine::files::ReadFile(file);
        std::filesystem::resize_file(file, whole->size() / 2);
        return true;
    });
    testsupport::LogCapture log;
    EXPECT_FALSE(cut.Save("result.png"));
    EXPECT_EQ(cut.Written(), 0);
    EXPECT_EQ(cut.Failed(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "result.png")) << "no half picture is left";
    EXPECT_TRUE(log.Contains("was not written whole", engine::LogLevel::Warning));
}

// Covers text without a PNG signature, a missing path and a folder; all of them give an empty
// result.
TEST(ReadWholePngTest, OnlyAWholePngFileHasASize) {
    testsupport::TempDir dir;
    ASSERT_TRUE(engine::files::WriteFileAtomic(dir.path() / "text.png", std::string(100, 'x')));
    EXPECT_FALSE(ReadWholePng(dir.path() / "text.png").has_value());
    EXPECT_FALSE(ReadWholePng(dir.path() / "missing.png").has_value());
    EXPECT_FALSE(ReadWholePng(dir.path()).has_value());
}

}  // namespace

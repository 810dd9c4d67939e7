#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "platform/runtime/Component.h"

/// Width and height of a PNG file.
struct PngSize {
    int width = 0;
    int height = 0;
};

/// The size of a PNG file that is whole: a regular file with the PNG signature, its header
/// chunk first and its end chunk last. nullopt for anything else (missing, cut short, not PNG).
std::optional<PngSize> ReadWholePng(const std::filesystem::path& file);

/// Writes named screenshots into one folder through `save` (the renderer's PNG writer) and
/// counts only those that are on disk whole afterwards: a writer can report success for a
/// file the disk had no room for, so each file is read back. After a failed write nothing is
/// left under the name (neither a cut-short file nor an earlier run's picture).
class ScreenshotWriter {
public:
    using SaveFunction = std::function<bool(const std::filesystem::path& file)>;

    ScreenshotWriter(std::filesystem::path folder, SaveFunction save);

    /// True when `name` is now in the folder, whole; else false with a warning in the log.
    bool Save(const std::string& name);

    const std::filesystem::path& Folder() const { return m_folder; }
    int Written() const { return m_written; }
    int Failed() const { return m_failed; }
    /// The run's report: how many were written where, and how many could not be; empty when
    /// none was asked for.
    std::string Summary() const;

private:
    std::filesystem::path m_folder;
    SaveFunction m_save;
    int m_written = 0;
    int m_failed = 0;
};

/// Two screenshot stages of the home scene, "leaderboard_global" and "leaderboard_local": the
/// leaderboard popup showing each of its pages. The pages come from a stand-in game server
/// installed while the stage runs (ready, with made-up players); the popup's star gate is
/// opened for the moment the popup opens only, and both leaderboard cache files are put back
/// as they were afterwards, so neither the profile nor the cache keeps anything of the stage.
/// Add it on the home scene; it closes the popup and calls Finished when done.
class LeaderboardScreenshotStage : public engine::Component {
public:
    /// Frames each page is shown before its screenshot.
    static constexpr int PAGE_FRAMES = 30;

    std::function<void(const std::string& stage)> Screenshot;
    std::function<void()> Finished;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct State;
    void Begin();
    void End();

    std::shared_ptr<State> m_state;
    int m_frame = 0;
    bool m_done = false;
};

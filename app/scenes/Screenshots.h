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
/// leaderboard popup showing each of its pages. The pages come from the installed game-server
/// service when it is ready, or becomes ready while its sign-in runs (up to SERVER_WAIT_SECONDS
/// of real time); otherwise from a stand-in game server installed while the stage runs (ready,
/// with made-up players). Each screenshot waits for the popup's pages (up to PAGE_WAIT_SECONDS
/// of real time, and at least PAGE_FRAMES frames). The popup's star gate is opened for the
/// moment the popup opens only, and both leaderboard cache files are put back as they were
/// afterwards, so neither the profile nor the cache keeps anything of the stage.
/// Add it on the home scene; it closes the popup and calls Finished when done.
class LeaderboardScreenshotStage : public engine::Component {
public:
    /// Frames each page is shown before its screenshot, at the least.
    static constexpr int PAGE_FRAMES = 30;
    /// Longest real-time waits for the service's sign-in and for the popup's pages.
    static constexpr double SERVER_WAIT_SECONDS = 5.0;
    static constexpr double PAGE_WAIT_SECONDS = 5.0;

    std::function<void(const std::string& stage)> Screenshot;
    std::function<void()> Finished;

    /// Whether the pages come from the installed service (known once the popup is open).
    bool UsesInstalledServer() const { return m_usesInstalledServer; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct State;
    enum class Phase { WaitServer, GlobalPage, LocalPage, Done };
    void Begin(bool useInstalled);
    void End();
    /// The popup has its pages, or has waited long enough for them.
    bool PageReady() const;

    std::shared_ptr<State> m_state;
    Phase m_phase = Phase::WaitServer;
    int m_frame = 0;
    int m_phaseFrame = 0;
    double m_phaseStart = 0.0;
    bool m_usesInstalledServer = false;
    bool m_done = false;
};

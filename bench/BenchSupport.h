#pragma once

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "platform/render/SdlRenderer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIEventSystem.h"

namespace benchsupport {

/// A fresh data folder for one benchmark, restored and removed when it goes. With
/// `durable` off, atomic writes skip their fsyncs while it exists.
class ScratchDataDir {
public:
    explicit ScratchDataDir(const char* name, bool durable = true) : m_durable(durable) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("velourin-bench-") + name + "-XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_dir = pattern;
        m_previous = engine::Paths::DataDir();
        engine::Paths::SetDataDir(m_dir);
        engine::SaveFileStore::ResetForTesting();
        engine::files::SetDurableWrites(durable);
    }
    ~ScratchDataDir() {
        engine::files::SetDurableWrites(true);
        engine::SaveFileStore::ResetForTesting();
        engine::Paths::SetDataDir(m_previous);
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;
    bool Ok() const { return !m_dir.empty(); }
    const std::filesystem::path& path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
    bool m_durable;
};

/// Boots the runtime on a manual clock (with the UI pumps) for one benchmark and shuts it
/// down after; Step advances one 60 Hz frame.
class BenchRuntime {
public:
    BenchRuntime() {
        engine::Log::SetConsole(false);
        clock = std::make_shared<engine::ManualClock>();
        engine::Time::SetClock(clock);
        engine::Templates::ClearForTesting();
        engine::PlayerPrefs::ResetForTesting();
        engine::Tweens::ResetForTesting();
        engine::UIEventSystem::Install();
        engine::Engine::Boot();
    }
    ~BenchRuntime() {
        engine::Engine::Shutdown();
        engine::Engine::SetHooks({});
        engine::UIEventSystem::Uninstall();
        engine::Tweens::ResetForTesting();
        engine::Templates::ClearForTesting();
        engine::Time::SetClock(nullptr);
        engine::Screen::SetSize(1080, 1920);
    }
    void Step() {
        clock->Advance(1.0 / 60.0);
        engine::Engine::Step();
    }
    std::shared_ptr<engine::ManualClock> clock;
};

/// An offscreen renderer (540 × 960 unless given; other shapes are boxed) that draws at the end
/// of every frame while it lives (the frame hooks are cleared by BenchRuntime's shutdown).
/// Null, with the benchmark skipped, when no renderer can be made.
inline std::unique_ptr<engine::SdlRenderer> DrawEveryFrame(benchmark::State& state, int width = 540,
                                                           int height = 960) {
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::CreateOffscreen(width, height);
    if (renderer == nullptr) {
        state.SkipWithError("no offscreen renderer");
        return nullptr;
    }
    engine::SdlRenderer* r = renderer.get();
    engine::Engine::SetHooks({{}, [r] { r->DrawFrame(); }});
    return renderer;
}

/// Saves the renderer's last frame as NAME.png in $VELOURIN_BENCH_SCREENSHOT_DIR, when set.
inline void MaybeScreenshot(engine::SdlRenderer& renderer, const std::string& name) {
    if (const char* dir = std::getenv("VELOURIN_BENCH_SCREENSHOT_DIR"))
        renderer.SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
}

}  // namespace benchsupport

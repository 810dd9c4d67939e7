// Velourin: starts the game in a window, or headless (offscreen) for a bounded run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/scenes/BuildList.h"
#include "app/scenes/HeadlessDemo.h"
#include "app/scenes/Screenshots.h"
#include "app/settings/DeploymentSettings.h"
#include "app/startup/AppServices.h"
#include "framework/SceneID.h"
#include "platform/audio/AudioSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/ui/UIEventSystem.h"

namespace {

// A headless demo ends after the first song's outcome; this bounds it if that never comes.
constexpr int DEFAULT_HEADLESS_FRAMES = 20000;

// The 20000, 120 and 540x960 in this text are typed out by hand, so a change to
// DEFAULT_HEADLESS_FRAMES, SCREENSHOT_EVERY or the defaults in Options has to be repeated here.
void PrintHelp() {
    std::puts(
        "usage: velourin [options]\n"
        "  --headless        run without a window (also the default when no display is found)\n"
        "  --frames N        stop after N frames (headless: after the first song, at most 20000)\n"
        "  --data-dir DIR    where saves, preferences and downloads go\n"
        "                    (default: $XDG_DATA_HOME/velourin or ~/.local/share/velourin)\n"
        "  --config FILE     deployment settings (default: settings.json in\n"
        "                    $XDG_CONFIG_HOME/velourin or ~/.config/velourin); a named\n"
        "                    file that cannot be used stops the game with the reason\n"
        "  --size WxH        the window's size, or the picture's size in a headless run\n"
        "                    (default 540x960)\n"
        "  --screenshot DIR  write PNG screenshots there: in a window every 120 frames and\n"
        "                    the last; headless, one per stage (loading, play, result,\n"
        "                    home), by default in the data folder's screenshots/\n"
        "  --help            this text");
}

// What the command line asked for. A negative frames means no count was given, which ParseInt can
// never produce, so an explicit --frames 0 stays distinct from it. An empty path likewise means
// the option was not given.
struct Options {
    bool headless = false;
    int frames = -1;
    std::filesystem::path dataDir;
    std::filesystem::path config;
    std::filesystem::path screenshots;
    int width = 540;
    int height = 960;
};

// A windowed run of 300 frames saves frames 120 and 240, then 300 once the run is over; one of 240
// frames gets no extra shot at the end.
constexpr int SCREENSHOT_EVERY = 120;
constexpr double HEADLESS_FRAME_SECONDS = 1.0 / 60.0;

// Accepts the text only if strtol consumes all of it: "12" passes, while "12x" and "" fail. The
// upper bound keeps the cast to int in range and also rejects overflow, which strtol reports as
// LONG_MAX. On failure out is left untouched.
bool ParseInt(std::string_view text, int& out) {
    char* end = nullptr;
    // strtol needs a terminated string, and a view cut from the middle of "540x960" has no
    // terminator of its own.
    std::string s(text);
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || v < 0 || v > 100'000'000)
        return false;
    out = static_cast<int>(v);
    return true;
}

/// "WxH" with both sides from MIN_SIDE to MAX_SIDE pixels.
bool ParseSize(std::string_view text, int& width, int& height) {
    constexpr int MIN_SIDE = 16;
    constexpr int MAX_SIDE = 8192;
    // The split is at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails because
    // ParseInt refuses "960x2".
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    int w = 0;
    int h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h))
        return false;
    if (w < MIN_SIDE || h < MIN_SIDE || w > MAX_SIDE || h > MAX_SIDE)
        return false;
    // Written only once both sides have passed, so a refused size never leaves one side changed.
    width = w;
    height = h;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i then
        // steps past the value. Ends the process with code 2 when nothing follows.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velourin: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        // Help is acted on as soon as it is reached; options after it are not looked at.
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!ParseInt(value("--frames"), options.frames)) {
                std::fprintf(stderr, "velourin: --frames takes a whole number\n");
                return 2;
            }
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--config") {
            options.config = value("--config");
        } else if (arg == "--size") {
            if (!ParseSize(value("--size"), options.width, options.height)) {
                std::fprintf(stderr, "velourin: --size takes WIDTHxHEIGHT in pixels, each 16 to 8192 (as 540x960)\n");
                return 2;
            }
        } else if (arg == "--screenshot") {
            options.screenshots = value("--screenshot");
        } else {
            std::fprintf(stderr, "velourin: unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
    }

    if (!options.dataDir.empty())
        engine::Paths::SetDataDir(options.dataDir);
    DeploymentSettings settings;
    if (options.config.empty()) {
        settings = DeploymentSettings::Load(engine::Paths::ConfigDir() / "settings.json");
    } else {
        // A file named on the command line is used or nothing is: running on other settings
        // than asked for would reach other servers and read the saves with another password.
        DeploymentSettings::ReadResult read = DeploymentSettings::Read(options.config);
        if (!read.ok()) {
            std::fprintf(stderr, "velourin: cannot use the settings file %s\n", read.message.c_str());
            return 1;
        }
        settings = std::move(read.settings);
    }
    if (!settings.SaveFilePassword.empty())
        engine::SaveFileStore::ConfigureDefaultPassword(settings.SaveFilePassword);

    // Stays null when --headless was given, when there is no display, or when Open returns null.
    // All three cases take the offscreen branch below.
    std::unique_ptr<engine::SdlWindow> window;
    if (!options.headless && engine::HasDisplay())
        window = engine::SdlWindow::Open("Velourin", options.width, options.height);
    std::unique_ptr<engine::SdlRenderer> renderer;
    if (window != nullptr) {
        renderer = std::make_unique<engine::SdlRenderer>(window->renderer());
    } else {
        // Also covers the fallback from a windowed start, so from here on headless is true exactly
        // when window is null. The default bound of 20000 frames is about 333 seconds of game time
        // at a sixtieth each.
        options.headless = true;
        if (options.frames < 0)
            options.frames = DEFAULT_HEADLESS_FRAMES;
        renderer = engine::SdlRenderer::CreateOffscreen(options.width, options.height);
        if (options.screenshots.empty())
            options.screenshots = engine::Paths::DataDir() / "screenshots";
    }
    int frame = 0;
    // A plain pointer for the screenshot callback, which does not own the renderer; nothing may be
    // saved after renderer.reset() near the end of main.
    engine::SdlRenderer* output = renderer.get();
    ScreenshotWriter screenshots(options.screenshots, [output](const std::filesystem::path& file) {
        return output != nullptr && output->SaveScreenshot(file);
    });
    auto save = [&](const std::string& name) { screenshots.Save(name); };
    auto shoot = [&] {
        char name[32];
        // Zero padding keeps the files in frame order when sorted by name: frame 120 becomes
        // frame_000120.png.
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        save(name);
    };
    auto render = [&] {
        // Counted before the early return, so headless frames that draw nothing still show up in
        // the closing message.
        ++frame;
        // Headless runs draw only for their screenshots.
        if (renderer == nullptr || (options.headless && window == nullptr))
            return;
        renderer->DrawFrame();
        if (window != nullptr)
            window->Present();
        if (!options.headless && !options.screenshots.empty() && frame % SCREENSHOT_EVERY == 0)
            shoot();
    };
    // The hooks capture plain pointers to the window and the clock, so both owners must stay alive
    // until Engine::Run has returned.
    engine::SdlWindow* w = window.get();
    // Headless runs step a fixed sixtieth of a second per frame, as fast as the machine goes.
    std::shared_ptr<engine::ManualClock> headlessClock;
    if (options.headless) {
        headlessClock = std::make_shared<engine::ManualClock>();
        engine::Time::SetClock(headlessClock);
    }
    engine::ManualClock* clock = headlessClock.get();
    // In each mode one half of the first hook applies: a window has its events polled, while a
    // headless run moves its manual clock on by one step.
    engine::Engine::SetHooks({[w, clock] {
                                  if (w != nullptr)
                                      w->PollEvents();
                                  if (clock != nullptr)
                                      clock->Advance(HEADLESS_FRAME_SECONDS);
                              },
                              render});

    engine::Log::Info("[Velourin]", std::string("data folder: ") + engine::Paths::DataDir().string());
    // Headless runs have no one listening: keep them off the sound device.
    if (options.headless)
        ::setenv("VELOURIN_AUDIO", "null", 0);
    // Comes after the setenv above so that the variable is in place by then. The overwrite
    // argument of 0 keeps a value the user has already set in the environment.
    engine::audio::AudioSystem::Init();
    engine::Engine::AddPump([] { engine::audio::AudioSystem::Update(); });
    engine::UIEventSystem::Install();
    engine::Engine::AddPump([] { engine::net::HttpClient::PumpAll(); });
    // A local of main, so it lasts through the whole run and is destroyed only after the audio
    // shutdown and the renderer and window resets.
    AppServices appServices;
    AppServices::ConfigureAds(settings.Ads);
    // The scenes have to be registered before Boot asks for the splash screen by its ID.
    RegisterBuildList(settings, renderer.get());
    engine::Engine::Boot(SceneID::SplashScreen);
    // Filled by the demo's callback during the run. It stays empty in a window or if no result
    // screen was reached, and a replayed song's result replaces the earlier one.
    std::optional<HeadlessDemo::Result> result;
    if (options.headless) {
        auto* demo = engine::GameObject::Create("HeadlessDemo")->AddComponent<HeadlessDemo>();
        demo->ResultShown = [&result](const HeadlessDemo::Result& shown) { result = shown; };
        demo->Screenshot = [&](const std::string& stage) {
            if (options.screenshots.empty())
                return;
            // The render hook skips drawing in headless runs, so the picture has to be drawn here,
            // right before it is saved; stage "play" ends up as play.png.
            renderer->DrawFrame();
            save(stage + ".png");
        };
    }
    // Headless runs go as fast as they can; a window is paced to the target frame rate.
    engine::Engine::Run(options.frames, !options.headless);
    // The last frame drawn, when the run ended between scheduled screenshots.
    if (!options.headless && renderer != nullptr && !options.screenshots.empty() &&
        frame % SCREENSHOT_EVERY != 0)
        shoot();
    engine::PlayerPrefs::Save();
    engine::audio::AudioSystem::Shutdown();
    // The renderer was built on the window's own renderer, so it goes first.
    renderer.reset();
    window.reset();
    if (options.headless)
        std::printf("velourin: headless run finished after %d frames\n", frame);
    if (result.has_value()) {
        std::printf("velourin: result: score %d, %d stars, perfect %d/%d\n", result->score, result->stars,
                    result->perfect, result->tiles);
    }
    // One failed screenshot is enough to send the summary to stderr and make the exit code 1, the
    // same code as for an unusable settings file; command-line mistakes give 2.
    const std::string summary = screenshots.Summary();
    if (!summary.empty())
        std::fprintf(screenshots.Failed() > 0 ? stderr : stdout, "velourin: %s\n", summary.c_str());
    return screenshots.Failed() > 0 ? 1 : 0;
}

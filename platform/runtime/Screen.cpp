#include "platform/runtime/Screen.h"

namespace engine {
namespace {

struct ScreenState {
    int width = 1080;
    int height = 1920;
    int refresh = 60;
    int sleep = 0;
    int targetFps = -1;
    int vsync = 1;
    bool quitting = false;
    bool quitRequested = false;
};

ScreenState& S() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
int Screen::refreshRate() { return S().refresh; }
int Screen::sleepTimeout() { return S().sleep; }
void Screen::SetSleepTimeout(int seconds) { S().sleep = seconds; }
void Screen::SetSize(int width, int height) {
    S().width = width;
    S().height = height;
}
void Screen::SetRefreshRate(int hz) { S().refresh = hz; }

int Application::targetFrameRate() { return S().targetFps; }
void Application::SetTargetFrameRate(int fps) { S().targetFps = fps; }
int Application::vSyncCount() { return S().vsync; }
void Application::SetVSyncCount(int count) { S().vsync = count; }
bool Application::isQuitting() { return S().quitting; }
void Application::SetQuitting(bool quitting) { S().quitting = quitting; }
void Application::Quit() { S().quitRequested = true; }
bool Application::quitRequested() { return S().quitRequested; }
void Application::ClearQuitRequest() { S().quitRequested = false; }
void Application::ResetForTesting() {
    S() = ScreenState{};
}

}  // namespace engine

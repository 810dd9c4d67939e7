/*
 * Runs the game window on a driver without a display and checks its opening size, its boxing after
 * a resize and its pointer input. The fixture installs two hooks, one that polls window events and
 * one that draws. A test resizes the window or queues SDL events and then calls runtime.Step to
 * have them take effect. Window coordinates start at the top left, while Input reports view
 * coordinates from the bottom left.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/render/SdlRenderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/Headless.h"

namespace {

using engine::Input;
using engine::PixelBox;
using engine::Screen;
using engine::TouchPhase;
using engine::Vector2;

bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

TEST(WindowSizeTest, TheWindowKeepsItsShapeAtNinetyPercentOfTheDesktop) {
    struct Case {
        int usableW, usableH;
        std::pair<int, int> size;
    };
    // Both sides are held to 90% of the usable desktop and the tighter one wins. For 1920 × 1050
    // the height is 945 and the width 945 × 1080 / 1920 = 531.6, rounded to 532. For 500 × 2000
    // the width of 450 gives a height of 800.
    const Case cases[] = {
        {1920, 1050, {532, 945}},   // a landscape desktop: the height decides
        {1280, 2000, {1013, 1800}},  // a tall one: still the height
        {500, 2000, {450, 800}},    // narrow: the width decides
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::SdlWindow::FitToDesktop(1080, 1920, c.usableW, c.usableH), c.size)
            << c.usableW << "x" << c.usableH;
    }
}

/// A window on SDL's dummy video driver (no display, no GL), drawn every frame, with a red
/// view and a white 100-unit square in the view's top-left corner.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver when video is initialised, so the hint has to come before the
        // window is opened.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        window = engine::SdlWindow::Open("test", 1080, 1920);
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<engine::SdlRenderer>(window->renderer());
        // Both hooks capture this and use window or renderer, so they must be gone before those
        // are destroyed.
        engine::Engine::SetHooks({[this] { window->PollEvents(); }, [this] { renderer->DrawFrame(); }});
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* back = engine::GameObject::Create("back", &canvas->transform());
        back->AddComponent<engine::RectTransform>()->Stretch();
        back->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
        auto* corner = engine::GameObject::Create("corner", &canvas->transform());
        auto* rt = corner->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->sizeDelta = {100, 100};
        corner->AddComponent<engine::Image>()->color = engine::Color::White();
    }
    void TearDown() override {
        // The order matters: the hooks go first as they reach into both objects, then the
        // renderer, which draws on the window's SDL renderer, and the window last. This also runs
        // when SetUp stops early, where resetting an empty pointer does nothing.
        engine::Engine::SetHooks({});
        renderer.reset();
        window.reset();
    }
    void Resize(int w, int h) {
        SDL_SetWindowSize(window->window(), w, h);
        runtime.Step();
    }
    // Queues a left-button or motion event at a window position. SDL copies the event, so the
    // local one may go out of scope; the poll hook meets it on the next Step.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window->window());
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(window->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void Wheel(int x, int y, float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(window->window());
        // SDL carries whole notches in y and fractions in preciseY. The cast drops the fraction,
        // so 1.5 gives y = 1 and preciseY = 1.5.
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        SDL_PushEvent(&e);
    }
    testsupport::HeadlessRuntime runtime;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(WindowTest, OpensFittedToTheDesktopOnTheSoftwareFramebuffer) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window->window(), &w, &h);
    EXPECT_EQ(std::make_pair(w, h), engine::SdlWindow::FitToDesktop(1080, 1920, usable.w, usable.h));
    EXPECT_TRUE(window->isSoftware()) << "no GPU on the dummy driver";
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(window->renderer(), &info), 0);
    EXPECT_STREQ(info.name, "software");
    EXPECT_EQ(Screen::targetWidth(), w);
}

TEST_F(WindowTest, AResizeAtAnyMomentBoxesTheNextFrame) {
    struct Case {
        int w, h;
        PixelBox box;
    };
    const Case cases[] = {
        {900, 700, {253, 0, 394, 700}},
        {1280, 1100, {330, 0, 619, 1100}},
        {360, 1000, {0, 180, 360, 640}},
        {540, 960, {0, 0, 540, 960}},
    };
    // The same window goes through the sizes one after another, so a later case starts from the
    // box of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Resize(c.w, c.h);
        ASSERT_EQ(Screen::viewBox(), c.box);
        EXPECT_EQ(renderer->TargetSize(), std::make_pair(c.w, c.h));
        const PixelBox& b = c.box;
        // In the narrowest view, 360 pixels wide, the 100-unit square is still 33 pixels across,
        // so 3 pixels in is well inside it.
        EXPECT_TRUE(Near(renderer->ReadTargetPixel(b.x + 3, b.y + 3), engine::Color::White()))
            << "the corner square sits in the view's corner";
        EXPECT_TRUE(Near(renderer->ReadTargetPixel(b.x + b.width / 2, b.y + b.height / 2), {1, 0, 0, 1}));
        if (b.x > 0) {
            EXPECT_TRUE(Near(renderer->ReadTargetPixel(b.x / 2, b.height / 2), engine::Color::Black()));
        }
        if (b.y > 0) {
            EXPECT_TRUE(Near(renderer->ReadTargetPixel(b.width / 2, b.y / 2), engine::Color::Black()));
        }
    }
}

TEST_F(WindowTest, PointerPositionsMapThroughTheBoxAndTheBarsHitNothing) {
    Resize(900, 700);  // view at x 253..647, full height
    ASSERT_EQ(Screen::viewBox(), (PixelBox{253, 0, 394, 700}));

    // A press and release on the left bar are not on the game.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 350);
    runtime.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    Mouse(SDL_MOUSEBUTTONUP, 100, 350);
    runtime.Step();
    EXPECT_EQ(Input::touchCount(), 0);

    // In the view: window (300, 100) is view (47, 600), origin bottom-left.
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 100);
    // One step per event, so Began, Moved and Ended are each seen in a frame of their own.
    runtime.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // 300 - 253 = 47 across; 100 counts down from the top, so the height is 700 - 100 = 600.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{47, 600}));
    // A drag out onto the bar is held at the view's edge, and ends there.
    Mouse(SDL_MOUSEMOTION, 50, 120);
    runtime.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{0, 580}));
    Mouse(SDL_MOUSEBUTTONUP, 890, 120);
    runtime.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // 890 - 253 = 637 is past the view's width, so x is held at 394, the width itself and not 393.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{394, 580}));

    // The wheel counts over the view only, with the mouse where it turned.
    Wheel(450, 350, 2.0f);
    runtime.Step();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 2}));
    EXPECT_EQ(Input::mousePosition(), (Vector2{197, 350}));
    runtime.Step();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 0})) << "a turn counts for one frame";
    Wheel(880, 350, 1.0f);
    runtime.Step();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 0}));
}

}  // namespace

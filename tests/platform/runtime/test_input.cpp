/*
 * Feeds raw pointer and key events into the input system and checks what a game polling once per
 * frame sees. Pushed events take effect at the next Step, which also ends one-frame states such as
 * Began or key down.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Input.h"
#include "tests/support/Headless.h"

namespace {

using engine::Input;
using engine::PointerAction;
using engine::TouchPhase;

TEST(InputTest, TouchPhasesAcrossFramesWithStationarySynthesised) {
    testsupport::HeadlessRuntime runtime;
    Input::PushPointer(0, {100, 200}, PointerAction::Down);
    Input::PushPointer(1, {300, 200}, PointerAction::Down);
    runtime.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Input::PushPointer(0, {110, 200}, PointerAction::Move);
    runtime.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (engine::Vector2{10, 0}));
    // Finger 1 sent no event this frame, yet it is still down, so it is reported as Stationary.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    Input::PushPointer(1, {300, 200}, PointerAction::Up);
    runtime.Step();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    // An ended touch stays listed for the one frame that shows Ended and is dropped by the next
    // Step, leaving finger 0.
    runtime.Step();
    EXPECT_EQ(Input::touchCount(), 1);
}

// Both events arrive before one Step, but the release is held back a frame. Otherwise a quick tap
// would lose its Began or its Ended phase.
TEST(InputTest, PressAndReleaseInOneFrameShowsBeganThenEnded) {
    testsupport::HeadlessRuntime runtime;
    Input::PushPointer(0, {5, 5}, PointerAction::Down);
    Input::PushPointer(0, {5, 5}, PointerAction::Up);
    runtime.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    runtime.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    runtime.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputTest, KeyDownIsTrueForOneFrame) {
    testsupport::HeadlessRuntime runtime;
    Input::PushKey(engine::KeyCode::Escape, true);
    runtime.Step();
    EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(engine::KeyCode::Escape));
    runtime.Step();
    EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Escape));
    Input::PushKey(engine::KeyCode::Escape, false);
    runtime.Step();
    EXPECT_TRUE(Input::GetKeyUp(engine::KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(engine::KeyCode::Escape));
}

}  // namespace

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Positions are in pixels, origin bottom-left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { Escape, Space, Return, Backspace, LeftArrow, RightArrow, UpArrow, DownArrow, F1, F2 };

/// What a pointer did, as fed by the window backend or a test.
enum class PointerAction { Down, Move, Up, Cancel };

/// The frame's input: the touch list (the mouse acts as finger 0) and key presses. Raw events
/// are pushed at any time and become this frame's state in BeginFrame; a finger that did not
/// move is Stationary; a press and release within one frame shows Began, then Ended next frame.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Text typed this frame (UTF-8).
    static const std::string& inputString();
    /// Where the mouse was last seen (pressed or not), in pixels with origin bottom-left;
    /// false from mousePresent while none was seen or it left the view.
    static Vector2 mousePosition();
    static bool mousePresent();
    /// Wheel movement this frame in notches: y > 0 away from the user (towards the top of a
    /// list), x > 0 to the right.
    static Vector2 mouseScrollDelta();

    /// Feeding (backend, tests). `position` in pixels, origin bottom-left.
    static void PushPointer(int fingerId, Vector2 position, PointerAction action);
    static void PushKey(KeyCode key, bool down);
    static void PushText(std::string_view text);
    /// The mouse moved (button up or down) to `position`; PushMouseLeft when it left the view.
    static void PushMousePosition(Vector2 position);
    static void PushMouseLeft();
    /// A wheel turn of `delta` notches with the mouse at `position`.
    static void PushScroll(Vector2 position, Vector2 delta);

    /// Frame loop only.
    static void BeginFrame();
    static void ResetForTesting();
};

}  // namespace engine

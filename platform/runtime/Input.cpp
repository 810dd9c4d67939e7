/*
 * Turns raw events into a picture of input that holds still for one frame. The Push methods only
 * append to or overwrite raw fields under a mutex; BeginFrame takes those fields under the same
 * lock, then rebuilds the touches and key sets without it. The getters read the results unlocked,
 * so they belong on the thread that calls BeginFrame, and their answers stay the same until its
 * next call or a reset.
 */
#include "platform/runtime/Input.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace engine {
namespace {

struct RawPointer {
    int finger;
    Vector2 position;
    PointerAction action;
};

// The raw fields are shared with pushing threads and need the mutex; the other fields are touched
// outside it and belong to the frame thread.
struct InputState {
    std::mutex mutex;  // raw events may arrive from a backend thread
    std::vector<RawPointer> rawPointers;
    std::vector<std::pair<KeyCode, bool>> rawKeys;
    std::string rawText;
    std::string text;
    Vector2 rawMouse;
    bool rawMousePresent = false;
    Vector2 rawScroll;
    Vector2 mouse;
    bool mousePresent = false;
    Vector2 scroll;

    std::vector<Touch> touches;
    std::map<int, Vector2> deferredUps;  // press and release in one frame: release shows next frame
    // held carries over from frame to frame, while down and up are rebuilt in each BeginFrame.
    std::set<KeyCode> held, down, up;
};

InputState& S() {
    static InputState state;
    return state;
}

// The result points into the vector, so it is stale after a push_back or erase; BeginFrame looks
// the finger up again for each event.
Touch* FindTouch(std::vector<Touch>& touches, int finger) {
    for (auto& t : touches) {
        if (t.fingerId == finger)
            return &t;
    }
    return nullptr;
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

// An index out of range gives a default Touch, which reads as finger 0 in phase Began, so check
// touchCount first.
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        return {};
    return t[static_cast<size_t>(index)];
}

// This is the live list, which BeginFrame edits in place; copy it to keep touches beyond the
// frame.
const std::vector<Touch>& Input::touches() {
    return S().touches;
}

bool Input::GetKeyDown(KeyCode key) {
    return S().down.count(key) != 0;
}
bool Input::GetKey(KeyCode key) {
    return S().held.count(key) != 0;
}
bool Input::GetKeyUp(KeyCode key) {
    return S().up.count(key) != 0;
}

const std::string& Input::inputString() {
    return S().text;
}

void Input::PushText(std::string_view text) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().rawText.append(text);
}

void Input::PushPointer(int fingerId, Vector2 position, PointerAction action) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().rawPointers.push_back({fingerId, position, action});
}

Vector2 Input::mousePosition() {
    return S().mouse;
}
bool Input::mousePresent() {
    return S().mousePresent;
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

void Input::PushMousePosition(Vector2 position) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().rawMouse = position;
    S().rawMousePresent = true;
}

// rawMouse is kept, so mousePosition still tells the last place seen.
void Input::PushMouseLeft() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().rawMousePresent = false;
}

void Input::PushScroll(Vector2 position, Vector2 delta) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().rawMouse = position;
    S().rawMousePresent = true;
    // Turns add up until the next frame: two of y = 1 give y = 2.
    S().rawScroll = S().rawScroll + delta;
}

void Input::PushKey(KeyCode key, bool down) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().rawKeys.emplace_back(key, down);
}

void Input::BeginFrame() {
    InputState& s = S();
    std::vector<RawPointer> pointers;
    std::vector<std::pair<KeyCode, bool>> keys;
    {
        // The lock covers only swaps and small copies; an event pushed after it waits for the next
        // frame.
        std::lock_guard<std::mutex> lock(s.mutex);
        pointers.swap(s.rawPointers);
        keys.swap(s.rawKeys);
        // Clearing before the swap leaves rawText empty; otherwise the old text would come back a
        // frame later.
        s.text.clear();
        s.text.swap(s.rawText);
        s.mouse = s.rawMouse;
        s.mousePresent = s.rawMousePresent;
        s.scroll = s.rawScroll;
        // Scroll is an amount per frame and starts again at zero, while the mouse position is a
        // state and stays.
        s.rawScroll = {};
    }

    // Touches that ended last frame are gone; the rest start the frame as Stationary.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Releases held back from last frame.
    for (auto& [finger, pos] : s.deferredUps) {
        // This must follow the reset to Stationary, which would overwrite Ended. A finger pressed
        // at x = 10 and released at 14 in one frame shows Began at 10, then Ended at 14 with a
        // delta of 4.
        if (Touch* t = FindTouch(s.touches, finger)) {
            t->deltaPosition = pos - t->position;
            t->position = pos;
            t->phase = TouchPhase::Ended;
        }
    }
    s.deferredUps.clear();

    for (const RawPointer& p : pointers) {
        Touch* t = FindTouch(s.touches, p.finger);
        switch (p.action) {
            case PointerAction::Down:
                if (t == nullptr) {
                    s.touches.push_back({p.finger, p.position, {}, TouchPhase::Began});
                } else {
                    // A Down for a finger already listed only moves it, so a finger never has two
                    // entries.
                    t->deltaPosition = t->deltaPosition + (p.position - t->position);
                    t->position = p.position;
                }
                break;
            case PointerAction::Move:
                if (t != nullptr && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
                    // Deltas add up over the frame: from x = 10, moves to 12 and 15 give 2 + 3 =
                    // 5.
                    t->deltaPosition = t->deltaPosition + (p.position - t->position);
                    t->position = p.position;
                    // Began holds for its whole frame even if the finger moves, so readers don't
                    // miss the press.
                    if (t->phase != TouchPhase::Began &&
                        (t->deltaPosition.x != 0 || t->deltaPosition.y != 0)) {
                        t->phase = TouchPhase::Moved;
                    }
                }
                break;
            case PointerAction::Up:
            case PointerAction::Cancel:
                if (t != nullptr) {
                    if (t->phase == TouchPhase::Began) {
                        s.deferredUps[p.finger] = p.position;
                    } else {
                        t->deltaPosition = t->deltaPosition + (p.position - t->position);
                        t->position = p.position;
                        t->phase = p.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                    }
                }
                break;
        }
    }

    s.down.clear();
    s.up.clear();
    for (auto& [key, isDown] : keys) {
        if (isDown) {
            // insert reports false for a key already held, so key repeat does not count as a new
            // press.
            if (s.held.insert(key).second)
                s.down.insert(key);
        } else if (s.held.erase(key) != 0) {
            // Only a held key can go up. Pressed and released within one frame, a key is in both
            // down and up but not in held.
            s.up.insert(key);
        }
    }
}

void Input::ResetForTesting() {
    InputState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.rawPointers.clear();
    s.rawKeys.clear();
    s.rawText.clear();
    s.text.clear();
    s.rawMouse = s.mouse = s.rawScroll = s.scroll = {};
    s.rawMousePresent = s.mousePresent = false;
    s.touches.clear();
    s.deferredUps.clear();
    s.held.clear();
    s.down.clear();
    s.up.clear();
}

}  // namespace engine

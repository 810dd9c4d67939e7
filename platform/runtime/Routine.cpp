/*
 * Parks coroutines on frame-based waits and resumes them from the World's routine passes. Each
 * await_suspend for a wait fills a RoutineWait, which detail::SetWait stores in the RoutineState
 * shared by the nested frames of one started routine. StartRoutine runs the body at once up to its
 * first wait; later RunRoutines tests the stored wait with Ready and lets Advance resume the
 * innermost frame. Stopping goes through Finish, which destroys the frames but only marks the
 * state, and CompactRoutines erases marked entries afterwards.
 */
#include "platform/runtime/Routine.h"

#include <exception>

#include "platform/runtime/AsyncOperation.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace engine {
namespace {

constexpr const char* TAG = "[Routine]";

// The first frame whose routine phase may resume a wait made now: a wait made before this
// frame's routine phase is first checked in it; one made during or after it, next frame.
int FirstCheckFrame() {
    FramePhase p = World::Get().phase();
    bool beforeRoutines = p == FramePhase::Idle || p == FramePhase::Update;
    return Time::frameCount() + (beforeRoutines ? 0 : 1);
}

}  // namespace

namespace detail {
void SetWait(Routine::Handle h, RoutineWait wait) {
    // The state pointer is null until StartRoutine or a nested await sets it; a wait made by a
    // frame without one is dropped.
    if (h.promise().state != nullptr)
        h.promise().state->wait = std::move(wait);
}
}  // namespace detail

bool NestedRoutineAwaiter::await_suspend(Routine::Handle parent) {
    RoutineState* state = parent.promise().state;
    // Release empties `child`, which lives in the parent's frame; otherwise destroying the parent
    // would destroy this handle a second time.
    Routine::Handle h = child.Release();
    h.promise().state = state;
    state->stack.push_back(h);
    state->pushedChild = true;
    // True keeps the parent suspended. Advance then sees pushedChild and resumes the child
    // straight away, with no frame in between.
    return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameSeconds;
    // Awaited at 12.0 s in frame 100, 0.5 s gives until = 12.5 and notBeforeFrame = 101. With 0 s
    // the frame limit alone still holds the routine back one frame.
    w.until = Time::timeAsDouble() + seconds;
    w.notBeforeFrame = Time::frameCount() + 1;
    detail::SetWait(h, std::move(w));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealSeconds;
    w.until = Time::realtimeSinceStartup() + seconds;
    w.notBeforeFrame = Time::frameCount() + 1;
    detail::SetWait(h, std::move(w));
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    w.notBeforeFrame = Time::frameCount() + 1;
    detail::SetWait(h, std::move(w));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::EndOfFrame;
    bool inEnd = World::Get().phase() == FramePhase::EndOfFrame;
    // Awaited during Update of frame 10, this resumes at the end of frame 10; awaited in that end
    // phase itself, at the end of frame 11.
    w.notBeforeFrame = Time::frameCount() + (inEnd ? 1 : 0);
    detail::SetWait(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Predicate;
    w.done = done;
    w.notBeforeFrame = FirstCheckFrame();
    detail::SetWait(h, std::move(w));
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Predicate;
    auto c = condition;
    w.done = [c] { return !c(); };
    w.notBeforeFrame = FirstCheckFrame();
    detail::SetWait(h, std::move(w));
}

bool OperationAwaiter::await_ready() const noexcept {
    // A null or finished operation does not suspend at all, so awaiting the null that
    // LoadSceneAsync gives for an unknown scene simply carries on.
    return operation == nullptr || operation->isDone();
}

void OperationAwaiter::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Operation;
    w.operation = operation;
    w.notBeforeFrame = FirstCheckFrame();
    detail::SetWait(h, std::move(w));
}

OperationAwaiter operator co_await(std::shared_ptr<AsyncOperation> operation) {
    return OperationAwaiter{std::move(operation)};
}

// ---- scheduler ---------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid())
        return {};
    // On refusal `routine` still owns the frame and destroys it on return. Its body has not run,
    // because a routine starts out suspended.
    if (owner == nullptr || owner->IsDestroyed() || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning(
            TAG, Concat("cannot start a routine on '", owner != nullptr ? owner->gameObject()->name() : "",
                        "': the object is inactive or destroyed"));
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    state->id = ++m_nextRoutineId;
    state->owner = owner;
    state->ownerToken = owner->Token();
    Routine::Handle h = routine.Release();
    h.promise().state = state.get();
    state->stack.push_back(h);
    RoutineState* raw = state.get();
    // Registered before the first resume so that the body can already be found by StopRoutine and
    // StopRoutinesOf. If the body starts more routines the vector may reallocate, but `raw` points
    // to the heap object and stays valid.
    m_routines.push_back(std::move(state));
    Advance(raw);
    return {raw->id};
}

// Resumes the top of the stack until a frame waits, the stack empties or a stop is requested. With
// A awaiting B the stack is [A, B]; when B ends it is popped and A resumes in the same call,
// without waiting a frame.
void World::Advance(RoutineState* state) {
    state->running = true;
    while (!state->stack.empty() && !state->stopRequested) {
        Routine::Handle h = state->stack.back();
        // Cleared before each resume, so that Kind::None afterwards means the awaited object
        // stored no wait here.
        state->wait = {};
        state->pushedChild = false;
        h.resume();
        if (state->pushedChild)
            continue;
        if (h.done()) {
            // The promise lives inside the coroutine frame, so the error must be copied out before
            // destroy().
            std::exception_ptr error = h.promise().error;
            h.destroy();
            state->stack.pop_back();
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    Log::Error(TAG, Concat("a routine on '", state->owner->gameObject()->name(),
                                           "' threw: ", e.what()));
                } catch (...) {
                    Log::Error(TAG, Concat("a routine on '", state->owner->gameObject()->name(), "' threw"));
                }
                // An exception ends the whole routine: awaiting parents are not resumed and cannot
                // catch what a nested routine threw.
                state->stopRequested = true;
            }
            continue;
        }
        if (state->wait.kind == RoutineWait::Kind::None) {
            // Suspended on a foreign awaitable: treat as a wait for the next frame.
            state->wait.kind = RoutineWait::Kind::NextFrame;
            state->wait.notBeforeFrame = Time::frameCount() + 1;
        }
        break;
    }
    state->running = false;
    if (state->stack.empty() || state->stopRequested)
        Finish(state);
}

void World::Finish(RoutineState* state) {
    // A frame cannot be destroyed while it executes. A routine that stops itself is only flagged
    // here; Advance calls Finish again once the resume has returned and `running` is false.
    if (state->running) {
        state->stopRequested = true;
        return;
    }
    // Innermost frame first, so a nested routine's locals are destroyed before those of the
    // routine awaiting it.
    while (!state->stack.empty()) {
        state->stack.back().destroy();
        state->stack.pop_back();
    }
    state->finished = true;
}

void World::StopRoutine(uint64_t id) {
    for (auto& r : m_routines) {
        if (r->id == id && !r->finished)
            Finish(r.get());
    }
}

void World::StopRoutinesOf(const Component* owner) {
    for (size_t i = 0; i < m_routines.size(); ++i) {
        RoutineState* r = m_routines[i].get();
        if (r->owner == owner && !r->finished)
            Finish(r);
    }
}

size_t World::RunningRoutineCount() const {
    size_t n = 0;
    for (const auto& r : m_routines) {
        // A routine that was told to stop during its own resume no longer counts, although its
        // frames still exist.
        if (!r->finished && !r->stopRequested)
            ++n;
    }
    return n;
}

bool World::Ready(const RoutineState& state, bool endOfFrame) const {
    const RoutineWait& w = state.wait;
    // Tested before the kind, so a predicate is not even called before its first allowed frame.
    // The next two tests split the passes: end-of-frame waits resume only in the end pass, other
    // waits only in the normal one.
    if (Time::frameCount() < w.notBeforeFrame)
        return false;
    if (w.kind == RoutineWait::Kind::EndOfFrame)
        return endOfFrame;
    if (endOfFrame)
        return false;
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameSeconds:
            return Time::timeAsDouble() >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return Time::realtimeSinceStartup() >= w.until;
        case RoutineWait::Kind::Predicate:
            return !w.done || w.done();
        case RoutineWait::Kind::Operation:
            return w.operation == nullptr || w.operation->isDone();
        case RoutineWait::Kind::EndOfFrame:
            return false;
    }
    return false;
}

void World::RunRoutines(bool endOfFrame) {
    // The count is taken up front: routines started during this pass have already run to their
    // first wait in StartRoutine and are left for a later pass. Nothing is erased inside the loop,
    // so the indices stay valid.
    size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* r = m_routines[i].get();
        if (r->finished || r->running)
            continue;
        // Checked before Ready, so that a wait condition is not called once its owner is gone.
        if (!r->ownerToken.IsAlive()) {
            Finish(r);
            continue;
        }
        bool ready = false;
        // Covers only the wait condition; exceptions from the routine's body are stored in its
        // promise and logged by Advance.
        try {
            ready = Ready(*r, endOfFrame);
        } catch (const std::exception& e) {
            Log::Error(TAG, Concat("a routine's wait condition threw: ", e.what()));
            Finish(r);
            continue;
        }
        if (ready)
            Advance(r);
    }
    CompactRoutines();
}

void World::CompactRoutines() {
    std::erase_if(m_routines,
                  [](const std::unique_ptr<RoutineState>& r) { return r->finished && !r->running; });
}

}  // namespace engine

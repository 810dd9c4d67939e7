/*
 * Checks coroutine tasks, cancellation and the timers and main thread queue beneath them. The rule
 * behind most tests is that a task completed on the main thread resumes its awaiter inside the
 * completing call, while one completed on a worker posts the resumption, which waits for the next
 * drain. Small coroutines wait on a completion source that the test holds, so the test decides
 * when and on which thread each step happens. Time comes from a manual clock, and the scheduler,
 * queue and clock are static state that the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/TaskScheduler.h"
#include "platform/runtime/Time.h"
#include "tests/support/Headless.h"

namespace {

using engine::CancellationRegistration;
using engine::CancellationSource;
using engine::CancellationToken;
using engine::LogLevel;
using engine::MainThreadQueue;
using engine::OperationCanceledException;
using engine::Task;
using engine::TaskCompletionSource;
using engine::TaskScheduler;

// Continuations copy this flag to tell a resumption run by the queue from one run inline.
bool g_draining = false;  // set while the test frame drains the queue

/// Drives the frame the way the frame loop does: clock, Time::BeginFrame, Drain, Poll.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        TaskScheduler::ResetForTesting();
        MainThreadQueue::ResetForTesting();
        // The clock is swapped before Reset and BeginFrame, so the first frame already reads the
        // manual time.
        engine::Time::SetClock(m_clock);
        engine::Time::Reset();
        engine::Time::BeginFrame();  // frame 1 at time 0
        // Makes the test's thread the main one. Completions made on it resume inline; those from
        // other threads are queued.
        MainThreadQueue::SetMainThread();
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        // The scheduler goes first, so that anything its canceled delays put in the queue is
        // cleared by the queue reset after it.
        TaskScheduler::ResetForTesting();
        MainThreadQueue::ResetForTesting();
        engine::Time::SetClock(nullptr);
        engine::Time::Reset();
        engine::Log::SetConsole(true);
    }

    static void Drain() {
        g_draining = true;
        MainThreadQueue::Drain();
        g_draining = false;
    }
    // Time moves first, then posted work runs, then timers are checked against the new time. The
    // default of 0.25 is exact in binary, so four frames add up to exactly 1.0.
    void Frame(double seconds = 0.25) {
        m_clock->Advance(seconds);
        engine::Time::BeginFrame();
        Drain();
        TaskScheduler::Poll();
    }

    // Shared with Time; the fixture keeps its own handle to move the time forward.
    std::shared_ptr<engine::ManualClock> m_clock = std::make_shared<engine::ManualClock>();
};

// The default thread id stands for no thread, so a record that was never written differs from any
// real thread.
struct Resumption {
    std::thread::id thread;
    bool duringDrain = false;
};

// Runs at once up to the await when called. The record is written after the await, so it describes
// the resumption, and it must outlive the task.
Task<int> DoubleOf(Task<int> input, Resumption* where) {
    int value = co_await input;
    where->thread = std::this_thread::get_id();
    where->duringDrain = g_draining;
    co_return value * 2;
}

// With a gate that is already complete, the throw happens during the call itself and still ends up
// in the returned task.
Task<int> FailsAfter(Task<void> gate, std::string message) {
    co_await gate;
    throw std::runtime_error(message);
}

// Has no handler, so an error in the inner task leaves through the await and becomes the error of
// this task.
Task<int> PassOn(Task<int> inner) {
    int value = co_await inner;
    co_return value;
}

// Turns the inner failure into an ordinary result; the await is also what marks the inner error as
// observed.
Task<std::string> CatchMessage(Task<int> inner) {
    try {
        co_await inner;
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "no error";
}

// Reports cancellation as text, so this task completes successfully in both cases, and the tests
// compare the result rather than ask whether it was canceled.
Task<std::string> WaitDelay(double seconds, CancellationToken token) {
    try {
        co_await engine::Delay(seconds, token);
    } catch (const OperationCanceledException&) {
        co_return "canceled";
    }
    co_return "elapsed";
}

// Lets a cancellation pass through uncaught, so this task ends canceled along with the inner one.
Task<void> AwaitVoid(Task<void> inner) {
    co_await inner;
}

/// Sets a flag when destroyed: shows a frame's locals were freed.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

// The two flags tell the endings apart: both set means the await returned normally, while
// destroyed alone means the frame was unwound or freed at the await.
Task<void> HoldsGuard(Task<void> inner, bool* destroyed, bool* resumed) {
    Guard guard{destroyed};
    co_await inner;
    *resumed = true;
}

// ---- continuations and threads ----

TEST_F(TaskTest, CompletionOnAWorkerResumesTheAwaiterOnTheMainThreadDuringDrain) {
    TaskCompletionSource<int> source;
    Resumption where;
    // The first of two continuations on the source's task; the Then below is the second, which is
    // why two entries are pending later.
    Task<int> doubled = DoubleOf(source.GetTask(), &where);
    std::thread::id thenThread;
    bool thenDuringDrain = false;
    source.GetTask().Then([&](const Task<int>&) {
        thenThread = std::this_thread::get_id();
        thenDuringDrain = g_draining;
    });

    // The lambda holds a copy of the source, and copies refer to the same task. Joining before the
    // checks makes sure the result is set, so what is still incomplete is waiting for the drain.
    std::thread worker([source] { source.SetResult(21); });
    worker.join();

    EXPECT_FALSE(doubled.IsCompleted());
    // Still the default id, so the callback has not run on the worker either.
    EXPECT_EQ(thenThread, std::thread::id());
    EXPECT_EQ(MainThreadQueue::PendingCount(), 2u);

    Drain();

    ASSERT_TRUE(doubled.IsCompletedSuccessfully());
    EXPECT_EQ(doubled.Result(), 42);
    EXPECT_EQ(where.thread, std::this_thread::get_id());
    EXPECT_TRUE(where.duringDrain);
    EXPECT_EQ(thenThread, std::this_thread::get_id());
    EXPECT_TRUE(thenDuringDrain);
}

TEST_F(TaskTest, CompletionOnTheMainThreadResumesInline) {
    TaskCompletionSource<int> source;
    Resumption where;
    Task<int> doubled = DoubleOf(source.GetTask(), &where);
    EXPECT_FALSE(doubled.IsCompleted());

    source.SetResult(5);

    EXPECT_TRUE(doubled.IsCompletedSuccessfully());  // inside SetResult, without a drain
    EXPECT_EQ(doubled.Result(), 10);
    EXPECT_FALSE(where.duringDrain);
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);

    // Awaiting a task that is already done does not suspend at all.
    Task<int> ready = DoubleOf(Task<int>::FromResult(4), &where);
    // The result is readable straight after the call, with no drain or frame between.
    EXPECT_EQ(ready.Result(), 8);
}

TEST_F(TaskTest, RacingProducersCompleteATaskExactlyOnce) {
    testsupport::LogCapture log;
    TaskCompletionSource<int> source;
    Resumption where;
    Task<int> doubled = DoubleOf(source.GetTask(), &where);
    std::atomic<int> winners{0};
    std::vector<std::thread> producers;
    for (int i = 1; i <= 6; ++i) {
        producers.emplace_back([source, &winners, i] {
            if (source.TrySetResult(i))
                ++winners;
            // Cannot win: by now this thread's own attempt has either completed the task or found
            // it completed by another.
            source.TrySetCanceled();
        });
    }
    for (std::thread& t : producers)
        t.join();
    Drain();

    // Six threads tried to set a result and one was told it succeeded.
    EXPECT_EQ(winners.load(), 1);
    ASSERT_TRUE(doubled.IsCompletedSuccessfully());
    // Any value from 1 to 6 may have won, so the check compares with the stored value; a winner of
    // 4 gives 8.
    EXPECT_EQ(doubled.Result(), 2 * source.GetTask().Result());

    // Lies outside the producers' values, so it would show up at once if it replaced the winner.
    source.SetResult(99);  // too late: logged, result unchanged
    EXPECT_TRUE(log.Contains("already completed", LogLevel::Error));
    EXPECT_NE(source.GetTask().Result(), 99);
}

// ---- errors ----

TEST_F(TaskTest, AnExceptionTravelsThroughEveryAwaitingTask) {
    TaskCompletionSource<void> gate;
    Task<int> failing = FailsAfter(gate.GetTask(), "server said no");
    Task<int> passed = PassOn(failing);
    Task<std::string> caught = CatchMessage(passed);

    // Completes the gate on the main thread, so the whole chain runs inside this call: the first
    // task throws, the second passes it on, and the third catches it.
    gate.SetResult();

    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_TRUE(passed.IsFaulted());
    EXPECT_THROW(passed.Result(), std::runtime_error);
    ASSERT_TRUE(caught.IsCompletedSuccessfully());
    EXPECT_EQ(caught.Result(), "caught server said no");
}

TEST_F(TaskTest, AForgottenTaskLogsItsEscapedErrorOnce) {
    testsupport::LogCapture log;
    TaskCompletionSource<void> gate;
    // Forget gives up the handle but takes over the reporting, so the error is logged once and not
    // a second time as unobserved.
    FailsAfter(gate.GetTask(), "forgotten failure").Forget();
    TaskCompletionSource<void> workerGate;
    FailsAfter(workerGate.GetTask(), "failure after a worker").Forget();

    gate.SetResult();
    std::thread worker([workerGate] { workerGate.SetResult(); });
    worker.join();
    // The second failure happens only here, because its gate was opened on a worker and the
    // resumption was queued.
    Drain();

    EXPECT_EQ(log.Count("forgotten failure", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("failure after a worker", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("nobody observed", LogLevel::Error), 0);
}

TEST_F(TaskTest, AnUnobservedFaultIsLoggedWhenTheLastHandleGoes) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas in the table convert to because they capture
        // nothing.
        void (*observe)(const Task<int>&);
        bool logs;
    };
    const Case cases[] = {
        {"never looked at", [](const Task<int>&) {}, true},
        {"status only", [](const Task<int>& t) { EXPECT_TRUE(t.IsFaulted()); }, true},
        {"Result", [](const Task<int>& t) { EXPECT_THROW(t.Result(), std::runtime_error); }, false},
        {"Exception", [](const Task<int>& t) { EXPECT_NE(t.Exception(), nullptr); }, false},
        {"awaited", [](const Task<int>& t) { CatchMessage(t).Forget(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        {
            // The inner scope ends the last handle to the faulted task, and that is the moment the
            // message is due. Asking for the status does not count as observing; reading the
            // result or exception, or awaiting the task, does.
            TaskCompletionSource<void> gate;
            Task<int> task = FailsAfter(gate.GetTask(), "lost error");
            gate.SetResult();
            c.observe(task);
            EXPECT_EQ(log.Count("nobody observed", LogLevel::Error), 0);  // not while a handle lives
        }
        EXPECT_EQ(log.Count("nobody observed", LogLevel::Error), c.logs ? 1 : 0);
    }
}

TEST_F(TaskTest, AFaultBeforeTheFirstSuspensionIsStoredNotThrown) {
    // The gate is already complete, so the coroutine never suspends and throws during this call,
    // yet the caller receives a faulted task.
    Task<int> failing = FailsAfter(Task<void>::CompletedTask(), "at once");
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

// ---- ownership ----

TEST_F(TaskTest, DroppingTheHandleBeforeCompletionLetsTheWorkFinish) {
    TaskCompletionSource<void> gate;
    bool destroyed = false;
    bool resumed = false;
    // No handle remains after this, but the coroutine stays suspended on the gate with its locals
    // intact.
    HoldsGuard(gate.GetTask(), &destroyed, &resumed).Forget();
    EXPECT_FALSE(destroyed);

    gate.SetResult();

    EXPECT_TRUE(resumed);
    EXPECT_TRUE(destroyed);
}

TEST_F(TaskTest, WhenTheLastCompletionSourceGoesTheTaskEndsCanceledAndItsAwaiterGoesOn) {
    bool destroyed = false;
    bool resumed = false;
    // Declared outside the block so that it outlives the source, whose destruction is what ends
    // the wait.
    Task<void> waiting;
    {
        TaskCompletionSource<void> source;
        waiting = HoldsGuard(source.GetTask(), &destroyed, &resumed);
    }
    EXPECT_FALSE(waiting.IsCompleted());  // not resumed inside a destructor: posted

    Drain();

    // The await throws a cancellation when the drain resumes it, so the guard is unwound and the
    // line that sets resumed is skipped.
    EXPECT_TRUE(waiting.IsCanceled());
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(destroyed);
}

TEST_F(TaskTest, AResumptionDroppedFromTheQueueFreesTheFrameAndCancelsItsTask) {
    TaskCompletionSource<void> source;
    bool destroyed = false;
    bool resumed = false;
    Task<void> waiting = HoldsGuard(source.GetTask(), &destroyed, &resumed);
    // A second task in the chain, to show that the cancellation spreads outward from the freed
    // frame.
    Task<void> outer = AwaitVoid(waiting);
    std::thread worker([source] { source.SetResult(); });
    worker.join();
    // Just one entry: the outer task has nothing to resume until the inner one ends. The source is
    // still alive here, so the cancellation below comes from the dropped entry.
    ASSERT_EQ(MainThreadQueue::PendingCount(), 1u);

    MainThreadQueue::ResetForTesting();  // the posted resumption is dropped unrun

    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(waiting.IsCanceled());
    EXPECT_TRUE(outer.IsCanceled());
}

// ---- cancellation ----

TEST_F(TaskTest, CancelingADelayEndsItCanceledAndDropsItsTimer) {
    enum class When { BeforeAwait, WhileWaiting, FromAWorker };
    struct Case {
        const char* name;
        When when;
    };
    const Case cases[] = {{"before", When::BeforeAwait},
                          {"while waiting", When::WhileWaiting},
                          {"from a worker", When::FromAWorker}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancellationSource cancel;
        if (c.when == When::BeforeAwait)
            cancel.Cancel();
        // If the token is already canceled, the delay ends during this call and no timer is
        // created.
        Task<std::string> waiting = WaitDelay(1.0, cancel.Token());
        if (c.when == When::BeforeAwait) {
            EXPECT_EQ(TaskScheduler::PendingTimerCount(), 0u);
        } else {
            EXPECT_EQ(TaskScheduler::PendingTimerCount(), 1u);
            // Uses 0.25 of the 1.0 second, so the delay is still running when it is canceled.
            Frame();
            EXPECT_FALSE(waiting.IsCompleted());
            if (c.when == When::WhileWaiting) {
                cancel.Cancel();
            } else {
                std::thread worker([cancel] { cancel.Cancel(); });
                worker.join();
                // The worker's cancel only queues the resumption, unlike the inline case above, so
                // a drain is needed.
                EXPECT_FALSE(waiting.IsCompleted());
                Drain();
            }
        }
        ASSERT_TRUE(waiting.IsCompletedSuccessfully());
        EXPECT_EQ(waiting.Result(), "canceled");
        EXPECT_EQ(TaskScheduler::PendingTimerCount(), 0u);
    }
}

TEST_F(TaskTest, AnUncaughtCancellationEndsTheTaskCanceledNotFaulted) {
    testsupport::LogCapture log;
    CancellationSource cancel;
    {
        Task<void> waiting = AwaitVoid(engine::Delay(1.0, cancel.Token()));
        cancel.Cancel();
        EXPECT_TRUE(waiting.IsCanceled());
        // Reading the result still throws for a canceled task, although Exception below reports no
        // error.
        EXPECT_THROW(waiting.Result(), OperationCanceledException);
        EXPECT_EQ(waiting.Exception(), nullptr);
    }
    EXPECT_EQ(log.Count("[Task]", LogLevel::Warning), 0);  // cancellation is not an error
}

TEST_F(TaskTest, CancelAfterRunsOnRealTimeWhileGameTimeDelaysStandStillAtTimeScaleZero) {
    engine::Time::SetTimeScale(0.0f);
    CancellationSource cancel;
    cancel.CancelAfter(0.6);
    Task<void> gameDelay = engine::Delay(0.2);
    // The last argument selects real time, so this delay runs on while the time scale is zero.
    Task<void> realDelay = engine::Delay(0.4, CancellationToken::None(), true);

    Frame();  // real 0.25
    EXPECT_FALSE(cancel.IsCancellationRequested());
    EXPECT_FALSE(realDelay.IsCompleted());
    Frame();  // real 0.5
    EXPECT_TRUE(realDelay.IsCompletedSuccessfully());
    EXPECT_FALSE(cancel.IsCancellationRequested());
    Frame();  // real 0.75
    EXPECT_TRUE(cancel.IsCancellationRequested());
    Frame(0.25);
    Frame(0.25);
    EXPECT_FALSE(gameDelay.IsCompleted());  // a second of real time, no game time

    // The 0.2 delay has used up none of its time so far, so it needs 0.2 seconds of game time from
    // here: 0.1 is too little, and 0.225 is enough.
    engine::Time::SetTimeScale(1.0f);
    Frame(0.1);  // game 0.1
    EXPECT_FALSE(gameDelay.IsCompleted());
    Frame(0.125);  // game 0.225
    EXPECT_TRUE(gameDelay.IsCompletedSuccessfully());
}

TEST_F(TaskTest, ACancelAfterCallReplacesTheEarlierTimer) {
    CancellationSource cancel;
    cancel.CancelAfter(0.3);
    cancel.CancelAfter(1.0);
    // A second timer would show here if the first call's were still pending.
    EXPECT_EQ(TaskScheduler::PendingTimerCount(), 1u);
    Frame(0.25);
    Frame(0.25);
    // Half a second has passed, so the replaced 0.3 timer would have fired by now.
    EXPECT_FALSE(cancel.IsCancellationRequested());
    Frame(0.25);
    Frame(0.25);
    // Exactly 1.0 has elapsed, so a timer is due when the time equals its deadline, not only once
    // it is past.
    EXPECT_TRUE(cancel.IsCancellationRequested());
    EXPECT_EQ(TaskScheduler::PendingTimerCount(), 0u);
}

TEST_F(TaskTest, ZeroDelayAndNextFrameWaitForTheNextPoll) {
    Task<void> zero = engine::Delay(0.0);
    Task<void> nextFrame = engine::NextFrameAsync();
    EXPECT_FALSE(zero.IsCompleted());
    // Polling again without a new frame is enough for the zero delay. The next-frame task depends
    // on the frame advancing, so it stays pending.
    TaskScheduler::Poll();  // same frame
    EXPECT_TRUE(zero.IsCompleted());
    EXPECT_FALSE(nextFrame.IsCompleted());
    Frame();
    EXPECT_TRUE(nextFrame.IsCompletedSuccessfully());
}

TEST_F(TaskTest, SchedulerResetCancelsPendingDelays) {
    Task<std::string> waiting = WaitDelay(5.0, CancellationToken::None());
    TaskScheduler::ResetForTesting();
    EXPECT_EQ(TaskScheduler::PendingTimerCount(), 0u);
    // Run after the reset so that a queued resumption of the waiting coroutine gets its turn
    // before the check.
    Drain();
    ASSERT_TRUE(waiting.IsCompletedSuccessfully());
    EXPECT_EQ(waiting.Result(), "canceled");
}

TEST_F(TaskTest, ALinkedSourceFollowsAnyParentButNotTheOtherWay) {
    enum class Trigger { FirstParent, SecondParent, Itself, ParentAlreadyCanceled };
    struct Case {
        const char* name;
        Trigger trigger;
    };
    const Case cases[] = {{"first parent", Trigger::FirstParent},
                          {"second parent", Trigger::SecondParent},
                          {"itself", Trigger::Itself},
                          {"parent already canceled", Trigger::ParentAlreadyCanceled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancellationSource a;
        CancellationSource b;
        if (c.trigger == Trigger::ParentAlreadyCanceled)
            b.Cancel();
        // A token that can never be canceled is mixed in to show that the list accepts it and
        // still follows the others.
        CancellationSource linked =
            CancellationSource::CreateLinked({a.Token(), CancellationToken::None(), b.Token()});
        int calls = 0;
        // With a parent that was canceled beforehand, the callback runs during this call, which is
        // why the zero check below leaves that case out.
        CancellationRegistration reg = linked.Token().Register([&] { ++calls; });
        if (c.trigger != Trigger::ParentAlreadyCanceled) {
            EXPECT_FALSE(linked.IsCancellationRequested());
            EXPECT_EQ(calls, 0);
        }
        if (c.trigger == Trigger::FirstParent)
            a.Cancel();
        if (c.trigger == Trigger::SecondParent)
            b.Cancel();
        if (c.trigger == Trigger::Itself)
            linked.Cancel();

        EXPECT_TRUE(linked.IsCancellationRequested());
        EXPECT_TRUE(linked.Token().IsCancellationRequested());
        EXPECT_EQ(calls, 1);
        // Canceling the linked source itself must leave both parents alone, so each parent is
        // canceled only where the case did it directly.
        EXPECT_EQ(a.IsCancellationRequested(), c.trigger == Trigger::FirstParent);
        EXPECT_EQ(b.IsCancellationRequested(),
                  c.trigger == Trigger::SecondParent || c.trigger == Trigger::ParentAlreadyCanceled);
    }
}

TEST_F(TaskTest, RegistrationsRunOnceAndNotAfterDisposal) {
    CancellationSource cancel;
    CancellationToken token = cancel.Token();
    std::vector<std::string> calls;
    CancellationRegistration kept = token.Register([&] { calls.push_back("kept"); });
    CancellationRegistration disposed = token.Register([&] { calls.push_back("disposed"); });
    disposed.Dispose();
    {
        // Goes out of scope before the cancel, which removes its callback just as Dispose does.
        CancellationRegistration scoped = token.Register([&] { calls.push_back("out of scope"); });
    }
    // Declared ahead of the callback that captures it and filled in afterwards. Callbacks run in
    // the order they were registered, so the earlier one can dispose of this one before its turn.
    CancellationRegistration later;
    CancellationRegistration first = token.Register([&] {
        calls.push_back("first");
        later.Dispose();  // a sibling disposed by an earlier callback is not called
    });
    later = token.Register([&] { calls.push_back("later"); });
    CancellationRegistration self;
    self = token.Register([&] {
        calls.push_back("self");
        self.Dispose();  // disposing itself from inside must not deadlock
    });

    cancel.Cancel();
    // The second call finds the source already canceled and runs nothing, so no entry appears
    // twice.
    cancel.Cancel();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "first", "self"}));

    CancellationRegistration after = token.Register([&] { calls.push_back("after"); });
    EXPECT_EQ(calls.back(), "after");  // already cancelled: runs at once
    EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
}

TEST_F(TaskTest, DisposeWaitsForACallbackRunningOnAnotherThread) {
    CancellationSource cancel;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    CancellationRegistration reg = cancel.Token().Register([&] {
        started = true;
        // Keeps the callback busy long enough for Dispose to be called while it is still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    std::thread canceler([cancel] { cancel.Cancel(); });
    // Waits until the callback has begun. Disposing earlier could remove it before it ran, and
    // finished would then stay false.
    while (!started)
        std::this_thread::yield();

    reg.Dispose();

    EXPECT_TRUE(finished.load());  // what the callback touches may be freed now
    canceler.join();
}

// ---- combinators and callbacks ----

TEST_F(TaskTest, WhenAllKeepsListOrderAndReportsTheFirstFault) {
    TaskCompletionSource<int> first;
    TaskCompletionSource<int> second;
    Task<std::vector<int>> all =
        engine::WhenAll({first.GetTask(), second.GetTask(), Task<int>::FromResult(3)});
    // Completed before the first one, so the later check shows that results follow the list and
    // not the order of completion.
    second.SetResult(2);
    EXPECT_FALSE(all.IsCompleted());
    std::thread worker([first] { first.SetResult(1); });
    worker.join();
    // The last missing result came from a worker, so the combined task finishes only when the
    // queue is drained.
    Drain();
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

    TaskCompletionSource<void> gate;
    TaskCompletionSource<int> canceled;
    Task<std::vector<int>> mixed = engine::WhenAll(
        {canceled.GetTask(), FailsAfter(gate.GetTask(), "one failed"), Task<int>::FromResult(1)});
    // The cancellation comes first in both time and list position, yet the combined task ends
    // faulted: an error outranks a cancellation.
    canceled.SetCanceled();
    EXPECT_FALSE(mixed.IsCompleted());  // waits for every task
    gate.SetResult();
    ASSERT_TRUE(mixed.IsFaulted());
    EXPECT_THROW(mixed.Result(), std::runtime_error);

    // With nothing to wait for, the combined task is complete at once.
    EXPECT_TRUE(engine::WhenAll(std::vector<Task<void>>{}).IsCompletedSuccessfully());
    EXPECT_TRUE(engine::WhenAll({Task<void>::CompletedTask(), Task<void>::FromCanceled()}).IsCanceled());
}

TEST_F(TaskTest, ThenWithALifetimeTokenSkipsADeadOwner) {
    TaskCompletionSource<int> source;
    auto owner = std::make_shared<int>(0);
    int alive = 0;
    int dead = 0;
    source.GetTask().Then(engine::LifetimeToken(owner), [&](const Task<int>& t) { dead += t.Result(); });
    // The owner dies after the callback was attached but before the task completes, so the token
    // must be checked at the time of the call and not at registration.
    owner.reset();
    auto living = std::make_shared<int>(0);
    source.GetTask().Then(engine::LifetimeToken(living), [&](const Task<int>& t) { alive += t.Result(); });

    // Runs on the main thread, so the living owner's callback has added 7 by the time this
    // returns, while the other total stays at 0.
    source.SetResult(7);

    EXPECT_EQ(alive, 7);
    EXPECT_EQ(dead, 0);
}

}  // namespace

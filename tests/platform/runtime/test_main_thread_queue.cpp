/*
 * Tests the queue that carries work from any thread to the main thread, where Drain runs it. The
 * queue and the identity of the main thread are static state, so the fixture resets both around a
 * test and names the test's own thread as main. The tests cover order, nested drains, exceptions,
 * draining from the wrong thread, dropped actions and several producers at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"
#include "tests/support/Headless.h"

namespace {

using engine::MainThreadQueue;

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset also forgets the main thread, so it has to come before SetMainThread.
        MainThreadQueue::ResetForTesting();
        MainThreadQueue::SetMainThread();
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        MainThreadQueue::ResetForTesting();
        engine::Log::SetConsole(true);
    }
};

TEST_F(MainThreadQueueTest, DrainRunsInOrderAndLeavesActionsQueuedDuringItForTheNextDrain) {
    std::vector<std::string> ran;
    // The first drain runs "a" and "b" only. The action queued by "a" lands behind them and waits,
    // so an action that keeps queueing itself cannot hold up a frame forever.
    MainThreadQueue::Enqueue([&] {
        ran.push_back("a");
        MainThreadQueue::Enqueue([&] { ran.push_back("from a"); });
        MainThreadQueue::Drain();  // nested: does nothing, "from a" waits for the next frame
    });
    MainThreadQueue::Enqueue([&] { ran.push_back("b"); });

    MainThreadQueue::Drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u);

    MainThreadQueue::Drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "from a"}));
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, AThrowingActionIsLoggedAndTheRestStillRun) {
    testsupport::LogCapture log;
    int after = 0;
    MainThreadQueue::Enqueue([] { throw std::runtime_error("sdk callback broke"); });
    // An int is not a std::exception and has no message, so it is logged as an unknown exception.
    // The counter queued after it shows that the drain went on.
    MainThreadQueue::Enqueue([] { throw 7; });
    MainThreadQueue::Enqueue([&] { ++after; });

    MainThreadQueue::Drain();

    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("sdk callback broke", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("unknown exception", engine::LogLevel::Error));
}

TEST_F(MainThreadQueueTest, OnlyTheMainThreadDrains) {
    testsupport::LogCapture log;
    int ran = 0;
    MainThreadQueue::Enqueue([&] { ++ran; });
    // Starts as true, so the check below passes only if the worker really got false.
    bool workerIsMain = true;
    std::thread worker([&] {
        workerIsMain = MainThreadQueue::IsMainThread();
        MainThreadQueue::Drain();
    });
    worker.join();

    EXPECT_TRUE(MainThreadQueue::IsMainThread());
    EXPECT_FALSE(workerIsMain);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(log.Contains("off the main thread", engine::LogLevel::Error));
    // The refused drain left the action in the queue, and the right thread can still run it.
    MainThreadQueue::Drain();
    EXPECT_EQ(ran, 1);
}

TEST_F(MainThreadQueueTest, WithNoMainThreadSetTheFirstDrainerBecomesIt) {
    // SetUp has already named a main thread, so it must be cleared again for this case.
    MainThreadQueue::ResetForTesting();
    EXPECT_FALSE(MainThreadQueue::HasMainThread());
    EXPECT_FALSE(MainThreadQueue::IsMainThread());

    // A default id stands for no thread, which is how the first check below tells that the action
    // ran at all.
    std::thread::id ranOn;
    MainThreadQueue::Enqueue([&] { ranOn = std::this_thread::get_id(); });
    std::thread worker([] { MainThreadQueue::Drain(); });
    worker.join();

    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(MainThreadQueue::IsMainThread());  // the worker took the role
}

TEST_F(MainThreadQueueTest, ResetDropsQueuedActionsUnrun) {
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    bool ran = false;
    MainThreadQueue::Enqueue([&ran, held] { ran = true; });
    // The queued lambda now holds the only reference, so the weak pointer expires exactly when the
    // action itself is destroyed.
    held.reset();

    MainThreadQueue::ResetForTesting();

    EXPECT_TRUE(watch.expired());  // the action and what it captured are gone
    MainThreadQueue::Drain();
    EXPECT_FALSE(ran);
}

// Four threads queue 2,000 actions each while this thread drains. Actions of one producer must run
// in the order it queued them; how the producers interleave is left open.
TEST_F(MainThreadQueueTest, ManyProducersWhileTheMainThreadDrains) {
    constexpr int PRODUCERS = 4;
    constexpr int PER_PRODUCER = 2000;
    std::vector<std::vector<int>> seen(PRODUCERS);  // touched only by the main thread
    // Atomic because a failure would mean that other threads are running actions at the same time.
    std::atomic<int> offMain{0};

    std::vector<std::thread> producers;
    for (int p = 0; p < PRODUCERS; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < PER_PRODUCER; ++i) {
                // The producer number and the counter are captured by value, since the action runs
                // later, when the loop has moved on.
                MainThreadQueue::Enqueue([&, p, i] {
                    if (!MainThreadQueue::IsMainThread())
                        ++offMain;
                    seen[p].push_back(i);
                });
            }
        });
    }
    auto total = [&] {
        std::size_t n = 0;
        for (const auto& s : seen)
            n += s.size();
        return n;
    };
    // Reading the sizes needs no lock, as the actions that change them run inside Drain on this
    // same thread.
    while (total() < static_cast<std::size_t>(PRODUCERS * PER_PRODUCER)) {
        MainThreadQueue::Drain();
        std::this_thread::yield();
    }
    for (std::thread& t : producers)
        t.join();
    // Runs anything still queued after the last producer has ended, so an action delivered twice
    // would show up in the size check.
    MainThreadQueue::Drain();

    EXPECT_EQ(offMain.load(), 0);
    for (int p = 0; p < PRODUCERS; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(PER_PRODUCER));
        for (int i = 0; i < PER_PRODUCER; ++i) {
            ASSERT_EQ(seen[p][i], i) << "producer " << p << " out of order";
        }
    }
}

}  // namespace

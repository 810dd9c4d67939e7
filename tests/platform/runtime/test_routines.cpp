/*
 * Runs coroutines and scene loads against a headless runtime and checks in which frame things
 * happen. Routines are started on a component, run at once up to their first wait, and then move
 * on as the test steps frames. Most tests record progress in a local variable passed to the
 * coroutine by reference and compare it after a known number of steps. The scene tests add a small
 * set of registered scenes and check when a load activates, in what order its callbacks run, and
 * how unknown scenes are handled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/RoutineTask.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/TaskScheduler.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "tests/support/Headless.h"

namespace {

// Adds nothing to Component; it gives the tests a concrete type to attach and start routines on.
class Host : public engine::Component {};

class RoutineTest : public ::testing::Test {
protected:
    Host* MakeHost() { return engine::GameObject::Create("host")->AddComponent<Host>(); }
    // Each step is a frame of 0.1 seconds, which the wait lengths in the tests are chosen around.
    testsupport::HeadlessRuntime runtime{0.1f};
};

// The log is held by reference across the wait, so the caller's vector must outlive the routine.
// The label is taken by value because the coroutine frame then owns it; a reference to the
// caller's temporary would dangle after the first suspension.
engine::Routine Mark(std::vector<std::string>& log, std::string what, float gameSeconds) {
    log.push_back(what + ":start");
    co_await engine::WaitForSeconds(gameSeconds);
    log.push_back(what + ":end");
}

TEST_F(RoutineTest, RunsAtOnceUntilTheFirstWaitThenResumesOnGameTime) {
    std::vector<std::string> log;
    MakeHost()->StartRoutine(Mark(log, "a", 0.25f));
    EXPECT_EQ(log, (std::vector<std::string>{"a:start"}));
    runtime.Step(2);  // t = 0.2
    EXPECT_EQ(log.size(), 1u);
    // The wait of 0.25 falls between two frames, so the routine resumes in the first frame at or
    // past it, not at the exact time.
    runtime.Step();  // t = 0.3
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:end"}));
}

TEST_F(RoutineTest, GameTimeWaitsStallAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    bool game = false, real = false;
    Host* host = MakeHost();
    // The flag is passed as a parameter rather than captured. The lambda object is a temporary
    // that dies at the end of this statement, so captures would be gone when the routine resumes,
    // while parameters are kept in the coroutine frame.
    host->StartRoutine([](bool& done) -> engine::Routine {
        co_await engine::WaitForSeconds(0.5f);
        done = true;
    }(game));
    host->StartRoutine([](bool& done) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime(0.5f);
        done = true;
    }(real));
    engine::Time::SetTimeScale(0.0f);
    // Ten frames make about 1.0 second of real time, well past 0.5, while game time gains nothing.
    runtime.Step(10);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    engine::Time::SetTimeScale(1.0f);
    // Six frames make about 0.6 seconds of game time, enough for the 0.5 wait that had not
    // advanced so far.
    runtime.Step(6);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, NextFrameEndOfFramePredicateAndNestedRoutines) {
    std::vector<std::string> log;
    auto nested = [](std::vector<std::string>& l) -> engine::Routine {
        l.push_back("child");
        co_await engine::NextFrame{};
        l.push_back("child-after-frame");
    };
    bool flag = false;
    MakeHost()->StartRoutine([](std::vector<std::string>& l, bool& f, auto child) -> engine::Routine {
        co_await engine::NextFrame{};
        l.push_back("frame " + std::to_string(engine::Time::frameCount()));
        // The child's first part runs in the same frame as this await, and the parent goes on in
        // the frame in which the child ends, without losing one between them.
        co_await child(l);
        l.push_back("parent-after-child " + std::to_string(engine::Time::frameCount()));
        // The predicate reads the test's own variable through the reference, so a change made
        // between steps is seen at a later check.
        co_await engine::WaitUntil([&f] { return f; });
        l.push_back("flag");
        co_await engine::WaitForEndOfFrame{};
        l.push_back("eof");
    }(log, flag, nested));
    // Frame 1 logs the parent and the child's start, frame 2 finishes the child and resumes the
    // parent, and frame 3 finds the flag still false.
    runtime.Step(3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"frame 1", "child", "child-after-frame", "parent-after-child 2"}));
    flag = true;
    // One step covers both waits: the predicate passes during the frame and the end-of-frame wait
    // finishes in that same frame.
    runtime.Step();
    EXPECT_EQ(log.back(), "eof");
    EXPECT_EQ(log[log.size() - 2], "flag");
}

TEST_F(RoutineTest, StopsWhenTheObjectIsDeactivatedOrDestroyedAndFreesItsFrame) {
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    int ticks = 0;
    Host* host = MakeHost();
    // The body never uses the pointer. It is moved in so that the coroutine frame holds the sole
    // owner, and the weak pointer expires exactly when the frame is freed.
    host->StartRoutine([]([[maybe_unused]] std::shared_ptr<int> keep, int& t) -> engine::Routine {
        for (;;) {
            ++t;
            co_await engine::NextFrame{};
        }
    }(std::move(alive), ticks));
    runtime.Step(2);
    // One tick at the start plus one for each of the two frames.
    EXPECT_EQ(ticks, 3);
    host->gameObject()->SetActive(false);
    EXPECT_TRUE(watch.expired()) << "the coroutine frame (and what it holds) is freed at the stop";
    runtime.Step(2);
    EXPECT_EQ(ticks, 3);

    // Needed before the next start, since an inactive object refuses routines.
    host->gameObject()->SetActive(true);
    int more = 0;
    host->StartRoutine([](int& t) -> engine::Routine {
        for (;;) {
            ++t;
            // Shorter than the 0.1 frame, so the loop would run once in each frame if nothing
            // stopped it.
            co_await engine::WaitForSeconds(0.05f);
        }
    }(more));
    // Destruction takes effect during the next frame rather than here, so the routine still gets
    // one more turn in the first of the three steps.
    engine::Destroy(host->gameObject());
    runtime.Step(3);
    EXPECT_EQ(more, 2) << "ran once at start and once in the frame of the destroy";
    EXPECT_EQ(engine::World::Get().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatThrowsIsLoggedAndEndsAndOthersGoOn) {
    testsupport::LogCapture logs;
    int other = 0;
    Host* host = MakeHost();
    host->StartRoutine([]() -> engine::Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("boom");
    }());
    host->StartRoutine([](int& n) -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame{};
            ++n;
        }
    }(other));
    runtime.Step(3);
    EXPECT_TRUE(logs.Contains("boom", engine::LogLevel::Error));
    EXPECT_EQ(other, 3);
    // The routine that threw has been removed; the endless counting one is still there.
    EXPECT_EQ(engine::World::Get().RunningRoutineCount(), 1u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    testsupport::LogCapture logs;
    Host* host = MakeHost();
    host->gameObject()->SetActive(false);
    bool ran = false;
    // On an active object the body would run inside this call, so an unset flag shows that not
    // even its first part was executed.
    auto handle = host->StartRoutine([](bool& r) -> engine::Routine {
        r = true;
        co_return;
    }(ran));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(logs.Contains("inactive", engine::LogLevel::Warning));
}

// Registers scenes at build indexes 0 and 2 and starts in the first. The runtime is a member, so
// it is already constructed when SetUp registers them.
class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::Register(0, "Boot", [] { engine::GameObject::Create("boot"); });
        engine::SceneManager::Register(2, "Home", [this] {
            ++homeBuilds;
            engine::GameObject::Create("home");
        });
        engine::World::Get().SwapScene(0);
    }
    testsupport::HeadlessRuntime runtime;
    int homeBuilds = 0;
};

TEST_F(SceneLoadTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
    auto op = engine::SceneManager::LoadSceneAsync(2);
    ASSERT_NE(op, nullptr);
    // Set before the first step, so the load has no frame in which it could activate.
    op->allowSceneActivation = false;
    runtime.Step(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(homeBuilds, 0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);

    std::vector<std::string> order;
    engine::SceneManager::AddActiveSceneChanged(
        [&](const engine::Scene& a, const engine::Scene& b) { order.push_back(a.name + "->" + b.name); });
    engine::SceneManager::AddSceneLoaded(
        [&](const engine::Scene& s, engine::LoadSceneMode) { order.push_back(s.name); });
    op->OnCompleted([&] { order.push_back("done"); });
    op->allowSceneActivation = true;
    // A single frame activates the waiting scene and fires the callbacks: first the scene change,
    // then the scene loaded, then the completion of the operation.
    runtime.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(homeBuilds, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"Boot->Home", "Home", "done"}));
}

TEST_F(SceneLoadTest, ARoutineOnAKeptObjectAwaitsTheLoad) {
    auto* kept = engine::GameObject::Create("kept");
    // The routine has to survive the change of scene it is waiting for, so its object is kept out
    // of the unloading.
    engine::DontDestroyOnLoad(kept);
    bool resumed = false;
    kept->AddComponent<Host>()->StartRoutine([](bool& r) -> engine::Routine {
        auto op = engine::SceneManager::LoadSceneAsync("Home");
        co_await op;
        r = engine::SceneManager::GetActiveScene().name == "Home";
    }(resumed));
    EXPECT_TRUE(runtime.StepUntil([&] { return resumed; }, 10));
}

TEST_F(SceneLoadTest, UnknownScenesAreLoggedAndIgnored) {
    testsupport::LogCapture logs;
    EXPECT_EQ(engine::SceneManager::LoadSceneAsync(42), nullptr);
    engine::SceneManager::LoadScene("Nowhere");
    // LoadScene returns nothing to check, so a frame is run to show that no change of scene was
    // left pending.
    runtime.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(logs.Count("build list", engine::LogLevel::Error), 2);
}

}  // namespace
namespace {

TEST_F(RoutineTest, ARoutineWaitsForATaskAndPumpsRunEveryFrame) {
    int pumped = 0;
    int pump = engine::Engine::AddPump([&] { ++pumped; });
    bool resumed = false;
    engine::Task<void> delay = engine::Delay(0.3);
    MakeHost()->StartRoutine([](engine::Task<void> t, bool& r) -> engine::Routine {
        co_await engine::WaitForTask(t);
        r = t.IsCompletedSuccessfully();
    }(delay, resumed));
    runtime.Step(2);
    EXPECT_FALSE(resumed);
    // Two frames gave about 0.2 seconds, short of the 0.3 delay; three more bring it to 0.5.
    runtime.Step(3);
    EXPECT_TRUE(resumed);
    // The pump refers to a local variable, so it must be removed before the test returns. The step
    // after this shows it is no longer called: six steps in all, five counted.
    engine::Engine::RemovePump(pump);
    runtime.Step();
    EXPECT_EQ(pumped, 5);
}

}  // namespace

/*
 * Tests the self-creating singleton base and the event bus built on it. The singleton tests follow
 * one instance through scene loads, duplicates and shutdown. The bus tests register listeners
 * under text ids or enum ids, post events and compare the recorded calls, including removal during
 * a post and listeners tied to a component's life. Each test gets its own headless runtime, and
 * effects that the engine defers show after a step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/SingletonMono.h"
#include "framework/VelourinEventID.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "tests/support/Headless.h"

namespace {

// Counts its initialisations, so the tests can tell a singleton that was set up once from a
// duplicate that was turned away.
class Manager : public SingletonMono<Manager> {
public:
    int inits = 0;

protected:
    void InitSingleton() override { ++inits; }
};

class SingletonTest : public ::testing::Test {
protected:
    testsupport::HeadlessRuntime runtime;
};

TEST_F(SingletonTest, InstanceCreatesANamedObjectThatSurvivesSceneLoads) {
    engine::SceneManager::Register(0, "A", [] {});
    engine::SceneManager::Register(1, "B", [] {});
    engine::World::Get().SwapScene(0);
    // No such object exists yet, so this first access creates one and names it after the class.
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "Manager");
    EXPECT_EQ(m->inits, 1);
    EXPECT_EQ(Manager::Instance(), m);
    engine::SceneManager::LoadScene(1);
    // The scene change is carried out by the step. The same pointer and a single initialisation
    // afterwards show that the object was neither destroyed nor rebuilt.
    runtime.Step();
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(m->inits, 1);
}

TEST_F(SingletonTest, ADuplicateDestroysItsOwnObjectWithoutInitSingleton) {
    Manager* first = engine::GameObject::Create("one")->AddComponent<Manager>();
    auto* otherObject = engine::GameObject::Create("two");
    Manager* second = otherObject->AddComponent<Manager>();
    // The duplicate is recognised while it is being added, so it never gets its one-time setup. It
    // can still be read here because its destruction waits for the next step.
    EXPECT_EQ(second->inits, 0);
    // A token is taken because the raw pointer dangles once the object is freed; asking the token
    // is still valid then.
    engine::LifetimeToken token = otherObject->Token();
    runtime.Step();
    EXPECT_FALSE(token.IsAlive());
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->inits, 1);
}

TEST_F(SingletonTest, NoNewInstanceOnceQuitting) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    engine::Engine::Shutdown();
    EXPECT_FALSE(Manager::HasInstance());
    // After shutdown the access returns null instead of creating an object that nothing would
    // clean up, so callers must expect null while quitting.
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_TRUE(engine::World::Get().objects().empty());
}

class EventBusTest : public ::testing::Test {
protected:
    // Fetches the dispatcher on each call instead of keeping a pointer that would dangle after a
    // shutdown.
    EventDispatcher* bus() { return EventDispatcher::Instance(); }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(EventBusTest, ListenersRunInOrderWithThePayloadAndTwiceWhenRegisteredTwice) {
    std::vector<std::string> calls;
    auto a = [&](const EventParam& p) { calls.push_back("a" + std::to_string(std::any_cast<int>(p))); };
    ListenerToken t1 = bus()->RegisterListener(VelourinEventID::TQ_IngamePressNote, a);
    // The same callable registered twice gives two registrations with separate tokens, so it runs
    // twice and each one is removed on its own.
    ListenerToken t2 = bus()->RegisterListener(VelourinEventID::TQ_IngamePressNote, a);
    bus()->RegisterListener(VelourinEventID::TQ_IngamePressNote,
                            [&](const EventParam&) { calls.push_back("b"); });
    bus()->PostEvent(VelourinEventID::TQ_IngamePressNote, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "a2", "b"}));
    calls.clear();
    // Removes the second registration alone. The removal also clears the caller's token, which is
    // why repeating it further down has nothing to act on.
    bus()->RemoveListener(t2);
    bus()->PostEvent(VelourinEventID::TQ_IngamePressNote, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "b"}));
    EXPECT_FALSE(t2.IsValid());
    bus()->RemoveListener(t2);  // removing again changes nothing
    bus()->PostEvent(VelourinEventID::TQ_IngamePressNote, 4);
    // Two calls come from the post of 3 and two more, "a4" and "b", from the post of 4. The
    // repeated removal therefore did not take the first registration with it.
    EXPECT_EQ(calls.size(), 4u);
    (void)t1;
}

TEST_F(EventBusTest, EmptyEntryIsRemovedByThePostAndUnknownIdsAddNothing) {
    bus()->PostEvent(CVEventID::CoinChanged);
    // Posting to an id nobody listens to must not leave an empty entry behind.
    EXPECT_FALSE(bus()->HasEntry(CVEventID::CoinChanged));
    int calls = 0;
    ListenerToken t = bus()->RegisterListener(CVEventID::CoinChanged, [&](const EventParam&) { ++calls; });
    bus()->RemoveListener(t);
    // Removing the last listener keeps the empty entry in place. The next post finds it empty and
    // drops it, and registering afterwards builds a new one.
    EXPECT_TRUE(bus()->HasEntry(CVEventID::CoinChanged));
    bus()->PostEvent(CVEventID::CoinChanged);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(bus()->HasEntry(CVEventID::CoinChanged));
    bus()->RegisterListener(CVEventID::CoinChanged, [&](const EventParam&) { ++calls; });
    bus()->PostEvent(CVEventID::CoinChanged);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventBusTest, AListenerRemovedDuringAPostIsNotCalledAndAThrowingOneDoesNotStopTheRest) {
    testsupport::LogCapture logs;
    std::vector<std::string> calls;
    // Declared before the first listener because that listener captures it by reference; it is
    // filled in by the registration that follows.
    ListenerToken second;
    bus()->RegisterListener("evt", [&](const EventParam&) {
        calls.push_back("first");
        // The removal happens while the bus is walking this very list, before the second
        // listener's turn has come, and must take effect within the same post.
        bus()->RemoveListener(second);
    });
    second = bus()->RegisterListener("evt", [&](const EventParam&) { calls.push_back("second"); });
    bus()->RegisterListener("evt", [&](const EventParam&) { throw std::runtime_error("listener failed"); });
    bus()->RegisterListener("evt", [&](const EventParam&) { calls.push_back("last"); });
    bus()->PostEvent("evt");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    // The exception is caught for the one listener and its message is logged as an error, so the
    // post still reaches the last listener.
    EXPECT_TRUE(logs.Contains("listener failed", engine::LogLevel::Error));
}

TEST_F(EventBusTest, NestedPostsAreDeliveredAtOnceAndTheTwoKindsOfIdAreSeparate) {
    std::vector<std::string> calls;
    bus()->RegisterListener("outer", [&](const EventParam&) {
        calls.push_back("outer");
        // A nested post is not queued: "inner" is recorded before this listener goes on to
        // "outer-end".
        bus()->PostEvent("inner");
        calls.push_back("outer-end");
    });
    bus()->RegisterListener("inner", [&](const EventParam&) { calls.push_back("inner"); });
    bus()->RegisterListener(CVEventID::LoadSongSuccess, [&](const EventParam&) { calls.push_back("cv15"); });
    bus()->PostEvent("outer");
    // LoadSongSuccess has the value 15, but the text "15" must not reach its listener, because
    // enum ids and text ids are kept apart.
    bus()->PostEvent("15");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "outer-end"}));
}

TEST_F(EventBusTest, UnlockSongEventTextDiffersFromItsConstantName) {
    EXPECT_EQ(std::string(VelourinEventID::UserUnlockASong), "user_unlock_song");
    int calls = 0;
    bus()->RegisterListener(VelourinEventID::UserUnlockASong, [&](const EventParam&) { ++calls; });
    // Posting the constant's name as text reaches nobody; the listener is registered under the
    // constant's value, so only the next post counts.
    bus()->PostEvent("UserUnlockASong");
    bus()->PostEvent("user_unlock_song");
    EXPECT_EQ(calls, 1);
}

TEST_F(EventBusTest, AComponentsRegistrationEndsWithTheComponentWhileExplicitRemovalStillWorks) {
    // The listener counts through its own member, as components do: after the component is
    // destroyed a call would touch freed memory (ASan) or at least count again.
    class Listener : public engine::Component {
    public:
        explicit Listener(int* calls) : m_calls(calls) {}
        ListenerToken Listen(CVEventID id) {
            // Registering through the extension ties the listener to this component. The lambda
            // captures `this`, so it must not be called once the component is gone.
            return EventDispatcherExtension::RegisterListener(this, id, [this](const EventParam&) { ++*m_calls; });
        }

    private:
        int* m_calls;
    };
    int calls = 0;
    auto* kept = engine::GameObject::Create("kept")->AddComponent<Listener>(&calls);
    auto* gone = engine::GameObject::Create("gone")->AddComponent<Listener>(&calls);
    ListenerToken keptToken = kept->Listen(CVEventID::AdsStatusChange);
    gone->Listen(CVEventID::AdsStatusChange);
    gone->Listen(CVEventID::AdsStatusChange);
    bus()->PostEvent(CVEventID::AdsStatusChange);
    // One call comes from the component that is kept and two from the other, which registered
    // twice.
    EXPECT_EQ(calls, 3);

    engine::DestroyImmediate(gone->gameObject());
    bus()->PostEvent(CVEventID::AdsStatusChange);
    EXPECT_EQ(calls, 4) << "only the live component is called";

    // Explicit removal must work even though the registration would also end with the component.
    // It leaves nobody registered, and the next post then drops the empty entry.
    EventDispatcherExtension::RemoveListener(kept, keptToken);
    bus()->PostEvent(CVEventID::AdsStatusChange);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(bus()->HasEntry(CVEventID::AdsStatusChange)) << "no registration is left behind";
}

TEST_F(EventBusTest, ExtensionCallsAreSafeAfterQuitStarts) {
    class Listener : public engine::Component {};
    auto* c = engine::GameObject::Create("l")->AddComponent<Listener>();
    int calls = 0;
    ListenerToken t = EventDispatcherExtension::RegisterListener(c, CVEventID::AdsStatusChange,
                                                                 [&](const EventParam&) { ++calls; });
    EventDispatcherExtension::PostEvent(c, CVEventID::AdsStatusChange);
    EXPECT_EQ(calls, 1);
    engine::Engine::Shutdown();
    // The component was destroyed by the shutdown, so null is passed in its place. Both calls must
    // do nothing, and the last check shows that they do not bring the dispatcher back to life.
    EventDispatcherExtension::RemoveListener(nullptr, t);
    EventDispatcherExtension::PostEvent(nullptr, CVEventID::AdsStatusChange);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(EventDispatcher::HasInstance());
}

}  // namespace

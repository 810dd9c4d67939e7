/*
 * Pins down the life cycle of objects and components: which hooks run, in what order, and at what
 * point of a frame. A recording component appends its hooks to one global list, and the tests
 * compare that list after adds, activation changes, destroys, scene loads and shutdown. Step runs
 * one frame, and deferred work such as Destroy and LoadScene takes effect at its end. The last
 * tests cover component lookup and the transform hierarchy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "tests/support/Headless.h"

namespace {

// Global rather than a member of the recorder, so the entries outlive the component and its
// OnDestroy can still be checked.
std::vector<std::string> g_calls;

// Records every hook it receives as "name.Hook".
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string name) : m_name(std::move(name)) {}

protected:
    void Awake() override { g_calls.push_back(m_name + ".Awake"); }
    void OnEnable() override { g_calls.push_back(m_name + ".OnEnable"); }
    void Start() override { g_calls.push_back(m_name + ".Start"); }
    void Update() override { g_calls.push_back(m_name + ".Update"); }
    void LateUpdate() override { g_calls.push_back(m_name + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(m_name + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(m_name + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_calls.push_back(m_name + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_calls.push_back(m_name + ".Quit"); }

private:
    std::string m_name;
};

class ObjectTest : public ::testing::Test {
protected:
    // The list is shared by all tests here, so each one has to start with it empty.
    void SetUp() override { g_calls.clear(); }
    testsupport::HeadlessRuntime runtime;
};

using Calls = std::vector<std::string>;

// Awake and OnEnable run inside AddComponent, before it returns. Start waits for the first frame
// and does not run again in the second.
TEST_F(ObjectTest, AddOnActiveObjectRunsAwakeAndEnableAtOnceThenStartBeforeFirstUpdate) {
    auto* go = engine::GameObject::Create("a");
    go->AddComponent<Recorder>("A");
    EXPECT_EQ(g_calls, (Calls{"A.Awake", "A.OnEnable"}));
    runtime.Step();
    EXPECT_EQ(g_calls, (Calls{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
    g_calls.clear();
    runtime.Step();
    EXPECT_EQ(g_calls, (Calls{"A.Update", "A.LateUpdate"}));
}

TEST_F(ObjectTest, InactiveObjectDefersAwakeUntilFirstActivation) {
    auto* go = engine::GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>("A");
    runtime.Step();
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"A.Awake", "A.OnEnable"}));
    g_calls.clear();
    // Awake runs once in a component's life, so switching off and on again gives only OnDisable
    // and OnEnable.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"A.OnDisable", "A.OnEnable"}));
}

TEST_F(ObjectTest, ParentDeactivationDisablesChildrenAndDestroyRunsDisableThenDestroy) {
    auto* parent = engine::GameObject::Create("p");
    auto* child = engine::GameObject::Create("c", &parent->transform());
    parent->AddComponent<Recorder>("P");
    child->AddComponent<Recorder>("C");
    g_calls.clear();
    parent->SetActive(false);
    // Hooks go from parent to child. The child keeps its own active flag and is inactive only
    // through its parent, which is why activating the parent brings it back.
    EXPECT_EQ(g_calls, (Calls{"P.OnDisable", "C.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    g_calls.clear();

    // The token can be asked after the component is gone, when the pointer itself must no longer
    // be used.
    engine::LifetimeToken token = child->GetComponent<Recorder>()->Token();
    engine::Destroy(parent);
    EXPECT_TRUE(g_calls.empty()) << "Destroy is deferred to the end of the frame";
    // No frame has run before this one, so Start appears here too. At the destroy point the whole
    // tree is disabled first, and only then does OnDestroy run, again parent before child.
    runtime.Step();
    // The frame still updated both before the destroy point.
    EXPECT_EQ(g_calls, (Calls{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate",
                              "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(token.IsAlive());
}

TEST_F(ObjectTest, DisabledComponentGetsNoUpdateAndDestroyWithoutAwakeSkipsOnDestroy) {
    auto* go = engine::GameObject::Create("a");
    auto* a = go->AddComponent<Recorder>("A");
    // Disabled before the first frame, so neither Start nor Update is ever reached.
    a->SetEnabled(false);
    runtime.Step();
    EXPECT_EQ(g_calls, (Calls{"A.Awake", "A.OnEnable", "A.OnDisable"}));

    // This object was never active, so its component never got Awake. Hooks come in pairs: without
    // Awake there is no OnDestroy, and without OnEnable no OnDisable.
    auto* sleeping = engine::GameObject::Create("b");
    sleeping->SetActive(false);
    sleeping->AddComponent<Recorder>("B");
    g_calls.clear();
    engine::DestroyImmediate(sleeping);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ObjectTest, SceneLoadDestroysSceneObjectsButKeepsKeptOnes) {
    engine::SceneManager::Register(
        0, "First", [] { engine::GameObject::Create("scene0")->AddComponent<Recorder>("S0"); });
    engine::SceneManager::Register(
        1, "Second", [] { engine::GameObject::Create("scene1")->AddComponent<Recorder>("S1"); });
    engine::World::Get().SwapScene(0);
    auto* kept = engine::GameObject::Create("kept");
    kept->AddComponent<Recorder>("K");
    engine::DontDestroyOnLoad(kept);
    // Gets the Start calls out of the way, so that the list checked below holds only the frame
    // that changes the scene.
    runtime.Step();
    g_calls.clear();

    std::vector<std::string> loaded;
    engine::SceneManager::AddSceneLoaded(
        [&](const engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name); });
    // The load is only requested here. The old scene still gets its full frame, and the kept
    // object sees no disable or destroy. The new component has no Start yet, since that belongs to
    // the next frame.
    engine::SceneManager::LoadScene("Second");
    runtime.Step();
    EXPECT_EQ(loaded, (std::vector<std::string>{"Second"}));
    // Old scene torn down at the end of the frame, then the new one built.
    EXPECT_EQ(g_calls, (Calls{"S0.Update", "K.Update", "S0.LateUpdate", "K.LateUpdate", "S0.OnDisable",
                              "S0.OnDestroy", "S1.Awake", "S1.OnEnable"}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1);
    // The two left are the kept recorder and the one from the new scene.
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(ObjectTest, FindObjectsOfTypeIsInCreationOrderAndSkipsInactiveUnlessAsked) {
    auto* a = engine::GameObject::Create("a")->AddComponent<Recorder>("A");
    auto* hidden = engine::GameObject::Create("b");
    auto* b = hidden->AddComponent<Recorder>("B");
    auto* c = engine::GameObject::Create("c")->AddComponent<Recorder>("C");
    // The middle object is hidden, so the full list shows that an inactive component keeps its
    // place in creation order instead of moving to the end.
    hidden->SetActive(false);
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{a, c}));
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{a, b, c}));
}

// No frame runs here, so Start and Update are missing from the list. Quit reaches the component
// while it is still enabled, before OnDisable and OnDestroy.
TEST_F(ObjectTest, QuitSendsQuitThenDestroysEverything) {
    engine::GameObject::Create("a")->AddComponent<Recorder>("A");
    engine::Engine::SendApplicationPause(true);
    engine::Engine::Shutdown();
    EXPECT_EQ(g_calls, (Calls{"A.Awake", "A.OnEnable", "A.Pause", "A.Quit", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_TRUE(engine::World::Get().objects().empty());
}

// Two empty types that differ only in identity, so a lookup can succeed for one and miss for the
// other on the same object.
class Marker : public engine::Component {};
class OtherMarker : public engine::Component {};

// Asks the same question again after each change. An answer remembered from before, whether a miss
// or a pointer, would be wrong after the next add or destroy.
TEST_F(ObjectTest, GetComponentFollowsAddsAndDestroysAfterEarlierAnswers) {
    auto* go = engine::GameObject::Create("holder");
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);  // a miss, asked before the add
    auto* first = go->AddComponent<Marker>();
    EXPECT_EQ(go->GetComponent<Marker>(), first);
    EXPECT_EQ(go->GetComponent<OtherMarker>(), nullptr);
    auto* second = go->AddComponent<Marker>();
    // Asking for the base class matches any component, so the earliest added one is returned.
    EXPECT_EQ(go->GetComponent<engine::Component>(), first) << "the first of a type, in add order";

    engine::Destroy(first);  // goes at the end of the frame
    // A component marked by Destroy can still be found until the frame ends, unlike one removed by
    // DestroyImmediate below, which is gone at once.
    EXPECT_EQ(go->GetComponent<Marker>(), first);
    runtime.Step();
    EXPECT_EQ(go->GetComponent<Marker>(), second);
    engine::DestroyImmediate(second);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    runtime.Step();
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_NE(go->AddComponent<OtherMarker>(), nullptr);
    EXPECT_NE(go->GetComponent<OtherMarker>(), nullptr);
}

TEST(TransformTest, WorldPositionThroughScaledParentsAndReparenting) {
    testsupport::HeadlessRuntime runtime;
    auto* parent = engine::GameObject::Create("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localScale = {2, 2, 1};
    auto* child = engine::GameObject::Create("c", &parent->transform());
    child->transform().localPosition = {1, 1, 0};
    // The parent's scale applies to the local position before its own position is added: 10 + 2 *
    // 1 = 12 and 0 + 2 * 1 = 2.
    EXPECT_EQ(child->transform().position(), (engine::Vector3{12, 2, 0}));

    // Passing true keeps the world placement, so the local values are worked out anew. Without a
    // parent the child takes over the scale of 2; back under it, (12 - 10) / 2 gives the old local
    // 1.
    child->transform().SetParent(nullptr, true);
    EXPECT_EQ(child->transform().position(), (engine::Vector3{12, 2, 0}));
    EXPECT_EQ(child->transform().localScale, (engine::Vector3{2, 2, 1}));
    child->transform().SetParent(&parent->transform(), true);
    EXPECT_EQ(child->transform().localPosition, (engine::Vector3{1, 1, 0}));
}

}  // namespace

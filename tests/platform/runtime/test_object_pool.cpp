/*
 * Checks that the pool hands a despawned object out again before it builds a new one under the
 * same name. The fixture's template counts its builds, which tells a reused object from a fresh
 * one. Misuse is answered with a false or null result and a logged warning.
 */
#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/ObjectPool.h"
#include "platform/runtime/Templates.h"
#include "tests/support/Headless.h"

namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        pool.RegisterTemplate("Tile", [this](engine::Transform* parent) {
            ++built;
            return engine::GameObject::Create("Tile", parent);
        });
    }
    // Members are destroyed in reverse order, so the pool goes before the runtime its objects live
    // in.
    testsupport::HeadlessRuntime runtime;
    engine::ObjectPool pool;
    int built = 0;
};

TEST_F(ObjectPoolTest, ReusesADespawnedObjectOfTheSameName) {
    auto* container = engine::GameObject::Create("container");
    auto* a = pool.Spawn("Tile", {1, 2, 0}, &container->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().parent(), &container->transform());
    EXPECT_EQ(a->transform().localPosition, (engine::Vector3{1, 2, 0}));
    EXPECT_TRUE(pool.Despawn(a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.AvailableCount("Tile"), 1);
    auto* b = pool.Spawn("Tile", {3, 4, 0}, &container->transform());
    EXPECT_EQ(b, a);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(b->transform().localPosition, (engine::Vector3{3, 4, 0}));
    // The only "Tile" is in use as b, so this call has to build a second one.
    EXPECT_NE(pool.Spawn("Tile"), a);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(pool.SpawnedCount(), 2);
}

TEST_F(ObjectPoolTest, RefusesADoubleDespawnAndAStrangerWithALogLine) {
    testsupport::LogCapture logs;
    auto* a = pool.Spawn("Tile");
    EXPECT_TRUE(pool.Despawn(a));
    EXPECT_FALSE(pool.Despawn(a));
    EXPECT_EQ(pool.AvailableCount("Tile"), 1) << "kept once";
    auto* stranger = engine::GameObject::Create("Stranger");
    EXPECT_FALSE(pool.Despawn(stranger));
    EXPECT_EQ(logs.Count("[ObjectPool]", engine::LogLevel::Warning), 2);
    // Had the second despawn stored the object again, both calls would return the same pointer.
    // Here one gets the kept object and the other a new one.
    EXPECT_NE(pool.Spawn("Tile"), pool.Spawn("Tile")) << "one kept object is handed out once";
}

TEST_F(ObjectPoolTest, FallsBackToTheTemplateRegistryAndRefusesUnknownNames) {
    testsupport::LogCapture logs;
    // This pool has no template of its own named "Effect", so Spawn finds it in the shared
    // registry.
    engine::Templates::Register(
        "Effect", [](engine::Transform* parent) { return engine::GameObject::Create("Effect", parent); });
    EXPECT_NE(pool.Spawn("Effect"), nullptr);
    EXPECT_EQ(pool.Spawn("Missing"), nullptr);
    EXPECT_TRUE(logs.Contains("Missing", engine::LogLevel::Warning));
}

TEST_F(ObjectPoolTest, ADestroyedPooledObjectIsNotHandedOutAgain) {
    auto* a = pool.Spawn("Tile");
    pool.Despawn(a);
    // Destroys the object while the pool still keeps it. The pool must notice, or the next Spawn
    // would return a dead object; the build count of 2 shows that a new one was made.
    engine::DestroyImmediate(a);
    runtime.Step();
    EXPECT_EQ(pool.AvailableCount("Tile"), 0);
    auto* b = pool.Spawn("Tile");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsDestroyed());
    EXPECT_EQ(built, 2);
}

}  // namespace

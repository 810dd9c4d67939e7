/*
 * Tests line casts against axis-aligned box colliders. A cast reports the nearest active box on
 * the segment, with hit point and distance, and a cast whose ends coincide tests a single point.
 * World boxes come from the size, the offset and the transforms of the parents.
 */
#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Physics2D.h"
#include "tests/support/Headless.h"

namespace {

class Physics2DTest : public ::testing::Test {
protected:
    // The size is the full width and height, and the offset moves the box away from the object's
    // position.
    engine::BoxCollider2D* MakeBox(const char* name, engine::Vector3 pos, engine::Vector2 size, int layer = 0,
                                   engine::Vector2 offset = {}) {
        auto* object = engine::GameObject::Create(name);
        object->layer = layer;
        object->transform().localPosition = pos;
        auto* box = object->AddComponent<engine::BoxCollider2D>();
        box->size = size;
        box->offset = offset;
        return box;
    }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(Physics2DTest, ReturnsTheNearestColliderAlongTheSegment) {
    // The far box is made first, so the result cannot simply follow creation order.
    auto* far = MakeBox("far", {0, -10}, {2, 2});
    auto* near = MakeBox("near", {0, -4}, {2, 2});
    auto hit = engine::Physics2D::Linecast({0, 0}, {0, -20});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near);
    // The near box is 2 high around y = -4, so its upper edge is at -3, three units from the
    // start.
    EXPECT_FLOAT_EQ(hit.point.y, -3.0f);
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
    near->SetEnabled(false);
    EXPECT_EQ(engine::Physics2D::Linecast({0, 0}, {0, -20}).collider, far);
}

TEST_F(Physics2DTest, AStartInsideABoxHitsItAtDistanceZeroAndAPointCastTestsThePoint) {
    auto* box = MakeBox("box", {0, 0}, {2, 4}, 0, {0, 2});  // spans y 0..4
    auto inside = engine::Physics2D::Linecast({0.5f, 1}, {0.5f, 1});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider, box);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_FALSE(engine::Physics2D::Linecast({0.5f, -0.01f}, {0.5f, -0.01f}));
    EXPECT_TRUE(engine::Physics2D::Linecast({1.0f, 4.0f}, {1.0f, 4.0f})) << "edges belong to the box";
}

TEST_F(Physics2DTest, TheLayerMaskFiltersByTheObjectsLayerBit) {
    MakeBox("tile", {0, 0}, {2, 2}, 8);
    // The mask has one bit per layer: layer 8 is 1 << 8 = 256, while a mask of 1 selects only
    // layer 0. With no mask given, layer 8 is included.
    EXPECT_TRUE(engine::Physics2D::Linecast({0, 0}, {0, 0}, 256));
    EXPECT_FALSE(engine::Physics2D::Linecast({0, 0}, {0, 0}, 1));
    EXPECT_TRUE(engine::Physics2D::Linecast({0, 0}, {0, 0}));
}

TEST_F(Physics2DTest, BoxesFollowTheirParentsPositionAndScaleAndLeaveWhenInactive) {
    auto* parent = engine::GameObject::Create("parent");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localScale = {2, 2, 1};
    auto* child = engine::GameObject::Create("child", &parent->transform());
    auto* box = child->AddComponent<engine::BoxCollider2D>();
    box->size = {1, 1};  // world 2 x 2 around (10, 0)
    // The box reaches from x = 9 to 11, so 10.9 is inside and 11.1 outside. Without the parent's
    // scale it would end at 10.5 and the first cast would miss.
    EXPECT_TRUE(engine::Physics2D::Linecast({10.9f, 0.9f}, {10.9f, 0.9f}));
    EXPECT_FALSE(engine::Physics2D::Linecast({11.1f, 0}, {11.1f, 0}));
    parent->SetActive(false);
    EXPECT_FALSE(engine::Physics2D::Linecast({10, 0}, {10, 0}));
    parent->SetActive(true);
    engine::DestroyImmediate(parent);
    EXPECT_TRUE(engine::Physics2D::ActiveColliders().empty());
}

TEST_F(Physics2DTest, ADiagonalSegmentThatPassesBesideTheBoxMisses) {
    MakeBox("box", {0, 0}, {2, 2});
    // At the box's right edge, x = 1, this segment is at y = 1.5, above the top at 1. Its bounding
    // rectangle does overlap the box, so comparing rectangles would wrongly report a hit. The
    // second segment crosses x = 1 at y = 0.5 and enters.
    EXPECT_FALSE(engine::Physics2D::Linecast({2, 0}, {0, 3}));
    EXPECT_TRUE(engine::Physics2D::Linecast({2, 0}, {0, 1}));
}

}  // namespace

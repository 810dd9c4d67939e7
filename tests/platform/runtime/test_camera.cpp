/*
 * Checks how an orthographic camera maps between screen pixels and world units, and which camera
 * counts as the main one. The mapping depends on the static screen size as well as on the camera's
 * position and half-height, so the fixture sets 1080 x 1920 before a test and puts it back
 * afterwards.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"
#include "tests/support/Headless.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Screen::SetSize(1080, 1920); }
    void TearDown() override { engine::Screen::SetSize(1080, 1920); }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(CameraTest, MapsScreenCornersAndCentreToTheOrthographicView) {
    auto* object = engine::GameObject::Create("cam");
    object->transform().localPosition = {1, 2, -10};
    auto* cam = object->AddComponent<engine::Camera>();
    cam->orthographicSize = 9.6f;
    struct Case {
        engine::Vector3 screen;
        engine::Vector3 world;
    };
    // The aspect is 1080 / 1920 = 0.5625, so a half-height of 9.6 gives a half-width of 5.4.
    // Screen (0, 0) is the bottom left corner, and screen z is added to the camera's z: -10 + 10 =
    // 0.
    const Case cases[] = {
        {{540, 960, 0}, {1, 2, -10}},
        {{0, 0, 0}, {1 - 5.4f, 2 - 9.6f, -10}},
        {{1080, 1920, 10}, {1 + 5.4f, 2 + 9.6f, 0}},
    };
    for (const Case& c : cases) {
        engine::Vector3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        EXPECT_NEAR(w.z, c.world.z, 1e-4f);
        engine::Vector3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    }
}

TEST_F(CameraTest, TheWidthFollowsTheScreensAspect) {
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    cam->orthographicSize = 10.0f;
    engine::Screen::SetSize(1000, 1000);
    EXPECT_FLOAT_EQ(cam->HalfWidth(), 10.0f);
    EXPECT_NEAR(cam->ScreenToWorldPoint({1000, 0, 0}).x, 10.0f, 1e-5f);
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndForgetsDisabledOnes) {
    EXPECT_EQ(engine::Camera::main(), nullptr);
    auto* first = engine::GameObject::Create("first")->AddComponent<engine::Camera>();
    auto* taggedObject = engine::GameObject::Create("tagged");
    taggedObject->tag = "MainCamera";
    auto* tagged = taggedObject->AddComponent<engine::Camera>();
    // The tag wins over creation order, since the untagged camera was added first.
    EXPECT_EQ(engine::Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), first);
}

}  // namespace

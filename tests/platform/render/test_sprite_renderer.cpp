/*
 * Draws world sprites through a camera into a small offscreen frame and reads pixels back to check
 * placement, order, filling and visibility. With the fixture's camera at its starting place, a
 * world point (x, y) lands at pixel (50 + 10x, 100 + 10y), counted from the bottom left. Tests
 * change a sprite, its parent or the camera between frames, and the next DrawFrame must pick up
 * the current values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/render/SdlRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"
#include "tests/support/Headless.h"

namespace {

// Accepts a difference below 0.02 per channel, about 5 of 255 steps, and ignores alpha.
bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

constexpr engine::Color RED{1, 0, 0, 1};
constexpr engine::Color GREEN{0, 1, 0, 1};
constexpr engine::Color BLUE{0, 0, 1, 1};
constexpr engine::Color BLACK{0, 0, 0, 1};

/// A 100 × 200 pixel frame over a camera of half height 10: one world unit is 10 pixels and
/// the world origin is the screen's centre (50, 100). The view takes that shape, so it fills
/// the frame without bars.
class SpriteRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The aspect is set before the renderer is created, so that its 100 × 200 target is boxed
        // with it from the start. A 9:16 view would leave bars and shift the pixels counted below.
        engine::Screen::SetViewAspect(100, 200);
        renderer = engine::SdlRenderer::CreateOffscreen(100, 200);
        ASSERT_NE(renderer, nullptr);
        renderer->clearColor = BLACK;
        renderer->worldDrawer = engine::DrawWorld;
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().localPosition = {0, 0, -10};
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 10.0f;
    }
    // Screen is reached through static calls and is not a member of the fixture, so its size is
    // set here by hand after each test.
    void TearDown() override { engine::Screen::SetSize(1080, 1920); }

    // Makes a sprite of plain colour. The position is local, so it is a world position only while
    // parent is null. The component is returned so that a test can set pivot, fill or order
    // afterwards.
    engine::SpriteRenderer* Box(const std::string& name, engine::Color color, engine::Vector3 position,
                                engine::Vector2 size, int order = 0, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform().localPosition = position;
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->color = color;
        r->size = size;
        r->sortingOrder = order;
        return r;
    }

    testsupport::HeadlessRuntime runtime;
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::Camera* camera = nullptr;
};

TEST_F(SpriteRendererTest, PlacesSpritesThroughTheCameraByPivotAndScale) {
    // Bottom-middle pivot at world (2, -5): spans x 1..3, y -5..-1 → pixels x 60..80, y 50..90.
    engine::SpriteRenderer* tile = Box("tile", RED, {2, -5, 0}, {2, 4});
    tile->pivot = {0.5f, 0.0f};
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(70, 70), RED));
    EXPECT_TRUE(Near(renderer->ReadPixel(57, 70), BLACK)) << "left of the tile";
    EXPECT_TRUE(Near(renderer->ReadPixel(70, 47), BLACK)) << "below its bottom edge";
    EXPECT_TRUE(Near(renderer->ReadPixel(70, 93), BLACK)) << "above its top";

    // The parent's scale and position carry through; the camera's position shifts the view.
    engine::GameObject* field = engine::GameObject::Create("field");
    field->transform().localScale = {0.5f, 1.0f, 1.0f};
    field->transform().localPosition = {-2, 0, 0};
    // Passing false keeps the local values, so the tile's (2, -5) is now read in the parent's
    // space and the tile moves.
    tile->transform().SetParent(&field->transform(), false);
    camera->transform().localPosition = {0, 2, -10};
    renderer->DrawFrame();
    // World x: -2 + 0.5 × (2 ± 1) = -1.5..-0.5 → pixels 35..45; y -5..-1 less the camera's 2 → 30..70.
    EXPECT_TRUE(Near(renderer->ReadPixel(40, 50), RED));
    EXPECT_TRUE(Near(renderer->ReadPixel(48, 50), BLACK));
    EXPECT_TRUE(Near(renderer->ReadPixel(40, 73), BLACK));
}

TEST_F(SpriteRendererTest, DrawsBySortingOrderThenCreationOrder) {
    engine::SpriteRenderer* top = Box("top", RED, {0, 0, 0}, {4, 4}, /*order=*/5);
    Box("first", GREEN, {0, 0, 0}, {4, 4}, 0);
    Box("second", BLUE, {0, 0, 0}, {2, 2}, 0);  // created later: over "first"
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 100), RED)) << "the highest order draws last";
    top->sortingOrder = -1;
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 100), BLUE)) << "equal orders draw in creation order";
    // Row 117 is 1.7 units above the centre: outside the small blue box, which reaches 1, and
    // inside the other two, which reach 2. Green there shows that order -1 put red at the bottom.
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 117), GREEN));
}

TEST_F(SpriteRendererTest, VerticalFillDrawsTheLowerPartOnly) {
    engine::SpriteRenderer* fill = Box("fill", GREEN, {0, -5, 0}, {2, 10});
    // With the pivot on the bottom edge the box starts at y = -5, and 0.3 of its 10 units end at
    // -2.
    fill->pivot = {0.5f, 0.0f};
    fill->verticalFill = true;
    fill->fillAmount = 0.3f;  // y -5..-2 → pixels 50..80
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 60), GREEN));
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 85), BLACK));
    fill->fillAmount = 0.0f;
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 52), BLACK)) << "an empty fill draws nothing";
}

TEST_F(SpriteRendererTest, HiddenDisabledOrCameralessSpritesDrawNothing) {
    engine::GameObject* view = engine::GameObject::Create("view");
    engine::SpriteRenderer* r = Box("part", RED, {0, 0, 0}, {4, 4}, 0, &view->transform());
    // One cause is tested at a time: each is undone before the next is set, so a black pixel has a
    // single reason.
    view->SetActive(false);
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 100), BLACK)) << "inactive parent";
    view->SetActive(true);
    r->SetEnabled(false);
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 100), BLACK)) << "disabled";
    r->SetEnabled(true);
    r->color.a = 0.0f;
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 100), BLACK)) << "transparent";
    r->color.a = 1.0f;
    camera->SetEnabled(false);
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 100), BLACK)) << "no camera";
    // With everything back on, red must return. Otherwise the black results above could come from
    // a sprite that never drew.
    camera->SetEnabled(true);
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(50, 100), RED));
}

TEST_F(SpriteRendererTest, DrawsSpriteResourcesAndFallsBackToItsColour) {
    testsupport::LogCapture logs;
    engine::SpriteRenderer* missing = Box("missing", GREEN, {-2.5f, 0, 0}, {4, 4});
    missing->sprite = "Sprites/Tiles/no_such_tile";
    engine::SpriteRenderer* tile = Box("tile", engine::Color::White(), {2.5f, 0, 0}, {4, 4});
    tile->sprite = "Sprites/Tiles/tile_big";
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(25, 100), GREEN));
    EXPECT_TRUE(logs.Contains("no_such_tile", engine::LogLevel::Warning));
    const engine::Color big = renderer->ReadPixel(75, 100);
    EXPECT_GT(big.r, 0.5f) << "the big tile's orange body";
    // Were this sprite missing too, the fallback would be white, with blue equal to red, so this
    // comparison also shows that the image was loaded.
    EXPECT_LT(big.b, big.r);
}

}  // namespace

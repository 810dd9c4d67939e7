#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "platform/render/SdlRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/Headless.h"

namespace {

bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::SdlRenderer::CreateOffscreen(108, 192);
        ASSERT_NE(renderer, nullptr);
        renderer->clearColor = engine::Color::Black();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    engine::GameObject* Panel(const std::string& name, engine::Color color, float bottom, float top) {
        auto* go = engine::GameObject::Create(name, &canvas->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0, bottom};
        rt->anchorMax = {1, top};
        rt->sizeDelta = {0, 0};
        go->AddComponent<engine::Image>()->color = color;
        return go;
    }
    testsupport::HeadlessRuntime runtime;
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::GameObject* canvas = nullptr;
};

TEST_F(RendererTest, DrawsImagesInDrawOrderWithFillAndAlpha) {
    Panel("bottom", {1, 0, 0, 1}, 0.0f, 0.5f);
    auto* over = Panel("over", {0, 0, 1, 1}, 0.25f, 0.5f);
    auto* image = over->GetComponent<engine::Image>();
    image->filled = true;
    image->fillAmount = 0.5f;  // left half only
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(54, 20), {1, 0, 0, 1}));   // red below the blue band
    EXPECT_TRUE(Near(renderer->ReadPixel(20, 70), {0, 0, 1, 1}));   // blue, left half
    EXPECT_TRUE(Near(renderer->ReadPixel(90, 70), {1, 0, 0, 1}));   // unfilled half shows red
    EXPECT_TRUE(Near(renderer->ReadPixel(54, 150), {0, 0, 0, 1}));  // top half: clear colour

    over->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(20, 70), {1, 0, 0, 1}));
}

TEST_F(RendererTest, MasksClipTheirChildrenAndNestedMasksIntersect) {
    // A mask over the lower half holding a child that would cover the whole screen.
    auto* mask = Panel("mask", {0, 0, 0, 0}, 0.0f, 0.5f);
    mask->AddComponent<engine::RectMask2D>();
    auto* child = engine::GameObject::Create("child", &mask->transform());
    auto* rt = child->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 2};
    rt->sizeDelta = {0, 0};
    child->AddComponent<engine::Image>()->color = {0, 1, 0, 1};
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(54, 40), {0, 1, 0, 1}));   // inside the mask
    EXPECT_TRUE(Near(renderer->ReadPixel(54, 150), {0, 0, 0, 1}));  // above it: clipped

    // A second mask inside the first, over the left half: only the overlap is drawn.
    auto* inner = engine::GameObject::Create("inner", &mask->transform());
    auto* irt = inner->AddComponent<engine::RectTransform>();
    irt->anchorMin = {0, 0};
    irt->anchorMax = {0.5f, 2};
    irt->sizeDelta = {0, 0};
    inner->AddComponent<engine::RectMask2D>();
    child->transform().SetParent(&inner->transform());
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(20, 40), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(renderer->ReadPixel(90, 40), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(renderer->ReadPixel(20, 150), {0, 0, 0, 1}));
}

TEST_F(RendererTest, MissingSpriteFallsBackToItsColourAndTextDraws) {
    testsupport::LogCapture logs;
    auto* go = Panel("sprite", {0, 1, 0, 1}, 0.0f, 0.5f);
    go->GetComponent<engine::Image>()->sprite = "Sprites/does_not_exist";
    auto* label = engine::GameObject::Create("label", &canvas->transform());
    auto* rt = label->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0.5f};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* text = label->AddComponent<engine::Text>();
    text->text = "WWW";
    text->fontSize = 300;
    renderer->DrawFrame();
    EXPECT_TRUE(Near(renderer->ReadPixel(54, 40), {0, 1, 0, 1}));
    EXPECT_TRUE(logs.Contains("does_not_exist", engine::LogLevel::Warning));
    int lit = 0;
    for (int x = 0; x < 108; x += 2)
        for (int y = 100; y < 190; y += 2)
            lit += renderer->ReadPixel(x, y).r > 0.5f ? 1 : 0;
    EXPECT_GT(lit, 20) << "white glyphs cover part of the upper half";
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheFrame) {
    Panel("all", {1, 1, 1, 1}, 0.0f, 1.0f);
    renderer->DrawFrame();
    auto file = runtime.dataDir() / "shots" / "frame.png";
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace

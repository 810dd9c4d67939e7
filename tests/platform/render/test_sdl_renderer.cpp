/*
 * Draws small scenes into an offscreen renderer and reads single pixels back to check draw order,
 * masking, clearing, the boxed view and text fitting. Scenes are trees of game objects under a
 * canvas; they are not passed to the renderer, and a change to them shows once DrawFrame runs
 * again. ReadPixel counts view pixels from the bottom left, while ReadTargetPixel counts pixels of
 * the whole target, bars included, from the top left. The TextFitTest and TextDrawTest cases skip
 * themselves when MeasureText returns a negative width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "platform/render/SdlRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/Headless.h"

namespace {

// Colours match when each channel differs by less than 0.02, about 5 steps of 255. That absorbs
// 8-bit rounding: half red passes as 127/255 = 0.498 or as 128/255 = 0.502. Alpha is not compared.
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
    // Adds an image that spans the full width between two heights, given as fractions of the
    // canvas counted from the bottom. With a zero sizeDelta the anchors alone set the rectangle:
    // 0.25 to 0.5 covers rows 48 to 96 of 192.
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
    // The blue panel covers rows 48 to 96 and, at a fill of 0.5, columns 0 to 54. So (20, 70) is
    // blue, while (90, 70) in the same rows still shows the red panel made before it.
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
    // Anchors are fractions of the parent, so 2 makes the child twice the mask's height: 2 × 96 =
    // 192 rows, the whole screen. Without the mask, (54, 150) would be green.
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
    // Row 150 is inside the inner mask, which reaches up to row 192, but above the outer one.
    // Black here shows that the inner clip narrows the outer instead of replacing it.
    EXPECT_TRUE(Near(renderer->ReadPixel(20, 150), {0, 0, 0, 1}));
}

TEST_F(RendererTest, MissingSpriteFallsBackToItsColourAndTextDraws) {
    // The capture starts before the sprite is named, so the warning is caught whether it comes on
    // assignment or on drawing.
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
    // Reads every second pixel both ways: 54 × 45 = 2430 samples of the upper half. The red
    // channel is enough to tell white glyphs from the black background. The exact count hangs on
    // the font, so only a low bound is asked for.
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
    // A PNG starts with a non-text byte followed by the letters PNG, hence the offset of 1. If the
    // file could not be read, the zeroed buffer would fail the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// Big-endian width and height from a PNG's header.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed, so a file that cannot be read gives 0 × 0 rather than garbage. The bytes are
    // unsigned because a signed 0x80 or above would turn negative when widened and spoil the OR.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    auto be = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    // A PNG opens with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type,
    // which puts the width at 16 and the height at 20. The bytes 0, 0, 5, 0 read as 5 × 256 =
    // 1280.
    return {be(16), be(20)};
}

constexpr engine::Color RED{1, 0, 0, 1};
constexpr engine::Color GREEN{0, 1, 0, 1};
constexpr engine::Color BLUE{0, 0, 1, 1};
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color BLACK{0, 0, 0, 1};
// Neither black nor a colour of the layout, so the view's cleared background can be told from the
// black bars.
constexpr engine::Color GREY{0.25f, 0.25f, 0.25f, 1};

/// A portrait layout on a 1080 × 1920 canvas: a green header strip along the top, a blue
/// footer along the bottom and a red square in the middle.
void BuildPortraitLayout() {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Both anchors sit at one height, so the strip's 200 units come from sizeDelta alone. The
    // pivot takes the same value to keep the strip on screen: at 1 the header hangs down from the
    // top edge, at 0 the footer rises from the bottom edge.
    auto strip = [&](const char* name, engine::Color color, float anchorY) {
        auto* go = engine::GameObject::Create(name, &canvas->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0, anchorY};
        rt->anchorMax = {1, anchorY};
        rt->pivot = {0.5f, anchorY};
        rt->sizeDelta = {0, 200};
        go->AddComponent<engine::Image>()->color = color;
    };
    strip("header", GREEN, 1.0f);
    strip("footer", BLUE, 0.0f);
    auto* middle = engine::GameObject::Create("middle", &canvas->transform());
    middle->AddComponent<engine::RectTransform>()->sizeDelta = {400, 400};
    middle->AddComponent<engine::Image>()->color = RED;
}

// A target size and the view box expected in it: the largest 9:16 area that fits, centred, with
// its size rounded and its offset cut down. For 1280 × 720 the width is 720 × 9 / 16 = 405 and x
// is (1280 - 405) / 2 = 437.5, so 437. For 900 × 700 the width of 393.75 becomes 394.
struct BoxCase {
    int width, height;
    engine::PixelBox box;
};

TEST(BoxedViewTest, TheWholeLayoutShowsBoxedInTargetsOfAnyShape) {
    const BoxCase cases[] = {
        {540, 960, {0, 0, 540, 960}},       // the view's own shape: no bars
        {1280, 720, {437, 0, 405, 720}},    // wide: bars left and right
        {900, 700, {253, 0, 394, 700}},
        {1280, 1100, {330, 0, 619, 1100}},
        {360, 1000, {0, 180, 360, 640}},    // tall: bars above and below
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        testsupport::HeadlessRuntime runtime;
        auto renderer = engine::SdlRenderer::CreateOffscreen(c.width, c.height);
        ASSERT_NE(renderer, nullptr);
        renderer->clearColor = GREY;
        BuildPortraitLayout();
        renderer->DrawFrame();

        EXPECT_EQ(engine::Screen::viewBox(), c.box);
        EXPECT_EQ(engine::Screen::width(), c.box.width) << "the game sees the view as the screen";
        EXPECT_EQ(engine::Screen::height(), c.box.height);
        const engine::PixelBox& b = c.box;
        const int midX = b.x + b.width / 2, midY = b.y + b.height / 2;
        EXPECT_TRUE(Near(renderer->ReadTargetPixel(midX, b.y + 2), GREEN)) << "header at the view's top";
        EXPECT_TRUE(Near(renderer->ReadTargetPixel(midX, b.y + b.height - 3), BLUE)) << "footer at its bottom";
        EXPECT_TRUE(Near(renderer->ReadTargetPixel(midX, midY), RED));
        // A quarter of the view's height below the centre is 480 canvas units: past the square,
        // which ends at 200, and short of the footer, which starts at 960 - 200 = 760. Grey just
        // inside both sides shows that the view reaches its full width.
        EXPECT_TRUE(Near(renderer->ReadTargetPixel(b.x + 1, midY + b.height / 4), GREY)) << "left edge of the view";
        EXPECT_TRUE(Near(renderer->ReadTargetPixel(b.x + b.width - 2, midY + b.height / 4), GREY));
        EXPECT_TRUE(Near(renderer->ReadPixel(b.width / 2, b.height / 2), RED)) << "view coordinates";
        if (b.x > 0) {
            EXPECT_TRUE(Near(renderer->ReadTargetPixel(b.x / 2, midY), BLACK)) << "left bar";
            EXPECT_TRUE(Near(renderer->ReadTargetPixel(c.width - 1 - b.x / 2, 2), BLACK)) << "right bar";
        }
        if (b.y > 0) {
            EXPECT_TRUE(Near(renderer->ReadTargetPixel(midX, b.y / 2), BLACK)) << "top bar";
            EXPECT_TRUE(Near(renderer->ReadTargetPixel(2, c.height - 1 - b.y / 2), BLACK)) << "bottom bar";
        }
        const auto file = runtime.dataDir() / "boxed.png";
        ASSERT_TRUE(renderer->SaveScreenshot(file));
        EXPECT_EQ(PngSize(file), std::make_pair(c.width, c.height)) << "the screenshot holds the bars too";
    }
}

TEST(BoxedViewTest, AResizedTargetIsBoxedAnewForTheUiAndTheWorld) {
    testsupport::HeadlessRuntime runtime;
    auto renderer = engine::SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    renderer->clearColor = GREY;
    renderer->worldDrawer = engine::DrawWorld;
    BuildPortraitLayout();
    // A world sprite of one unit at (2, 3) under a camera 10 units high (5 each way).
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    engine::GameObject* tile = engine::GameObject::Create("tile");
    tile->transform().localPosition = {2, 3, 0};
    auto* sprite = tile->AddComponent<engine::SpriteRenderer>();
    sprite->color = WHITE;
    sprite->size = {1, 1};
    // A first frame at the old size, so that the renderer and the camera have already worked with
    // another box when the target changes.
    runtime.Step();
    renderer->DrawFrame();

    ASSERT_TRUE(renderer->ResizeOffscreen(1280, 720));
    runtime.Step();
    renderer->DrawFrame();
    const engine::PixelBox b = engine::Screen::viewBox();
    ASSERT_EQ(b, (engine::PixelBox{437, 0, 405, 720}));
    EXPECT_EQ(renderer->TargetSize(), std::make_pair(1280, 720));
    EXPECT_TRUE(Near(renderer->ReadTargetPixel(200, 360), BLACK));
    EXPECT_TRUE(Near(renderer->ReadTargetPixel(b.x + b.width / 2, 2), GREEN));
    // The camera keeps the view's shape: one unit is 72 pixels each way, the origin at the
    // view's centre.
    const engine::Vector3 p = camera->WorldToScreenPoint({2, 3, 0});
    EXPECT_NEAR(p.x, 405.0f / 2 + 2 * 72, 0.5f);
    EXPECT_NEAR(p.y, 360.0f + 3 * 72, 0.5f);
    EXPECT_TRUE(Near(renderer->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)), WHITE));
    const engine::Vector3 back = camera->ScreenToWorldPoint({p.x, p.y, 0});
    EXPECT_NEAR(back.x, 2.0f, 1e-3);
    EXPECT_NEAR(back.y, 3.0f, 1e-3);
}

// What shows where a frame lays nothing, once a frame before it covered everything in white.
TEST_F(RendererTest, TheClearColourShowsWhereverAFrameLeavesRowsUncovered) {
    struct Case {
        const char* name;
        float bottom, top;      // anchors of a full-width fill
        engine::Color color;
        bool maskedToTopHalf;
        int probeY;
        engine::Color expected;
    };
    const Case cases[] = {
        {"no fill", 0.0f, 0.0f, RED, false, 96, BLACK},
        {"opaque fill over the top half, probe below", 0.5f, 1.0f, RED, false, 40, BLACK},
        {"opaque fill over the top half, probe in it", 0.5f, 1.0f, RED, false, 150, RED},
        {"opaque fill over all", 0.0f, 1.0f, RED, false, 40, RED},
        {"opaque fill over all, masked to the top half", 0.0f, 1.0f, RED, true, 40, BLACK},
        {"translucent fill over all", 0.0f, 1.0f, {1, 0, 0, 0.5f}, false, 40, {0.5f, 0, 0, 1}},
    };
    // Shared by the cases and switched on and off. White matches no expected colour, so a pixel
    // left over from the frame before would show.
    auto* white = Panel("white", WHITE, 0.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        white->SetActive(true);
        renderer->DrawFrame();
        ASSERT_TRUE(Near(renderer->ReadPixel(54, c.probeY), WHITE));
        white->SetActive(false);
        engine::GameObject* holder = canvas;
        engine::GameObject* mask = nullptr;
        if (c.maskedToTopHalf) {
            mask = Panel("mask", {0, 0, 0, 0}, 0.5f, 1.0f);
            mask->GetComponent<engine::Image>()->SetEnabled(false);
            mask->AddComponent<engine::RectMask2D>();
            holder = mask;
        }
        engine::GameObject* fill = nullptr;
        if (c.top > c.bottom) {
            fill = engine::GameObject::Create("fill", &holder->transform());
            auto* rt = fill->AddComponent<engine::RectTransform>();
            // Under the mask the anchors are fractions of its upper half, so -1 to 1 reaches from
            // row 96 - 96 = 0 to row 192. The fill covers the whole screen and only the mask keeps
            // it off row 40.
            rt->anchorMin = {0, c.maskedToTopHalf ? -1.0f : c.bottom};
            rt->anchorMax = {1, c.top};
            rt->sizeDelta = {0, 0};
            fill->AddComponent<engine::Image>()->color = c.color;
        }
        renderer->DrawFrame();
        // Half-transparent red over the black clear colour gives 0.5 × 1 + 0.5 × 0 = 0.5 in red
        // and 0 elsewhere. Over the previous white frame, green and blue would read 0.5 as well.
        EXPECT_TRUE(Near(renderer->ReadPixel(54, c.probeY), c.expected));
        // The next case needs the scene without this one's objects. With a mask the fill is its
        // child, so only the mask is named; the case without a fill passes null.
        engine::DestroyImmediate(mask != nullptr ? mask : fill);
    }
}

TEST(TextFitTest, LinesTooWideEndWithAnEllipsisOrShrink) {
    testsupport::HeadlessRuntime runtime;
    auto renderer = engine::SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    const std::string title = "Twinkle, Twinkle, Little Star";
    if (renderer->MeasureText(title, 24) < 0)
        GTEST_SKIP() << "no UI font";
    ASSERT_GT(renderer->MeasureText(title, 24), 200);

    using engine::TextOverflow;
    const auto cut = renderer->FitText(title, 24, 200, TextOverflow::Ellipsis);
    EXPECT_EQ(cut.pixelSize, 24);
    EXPECT_TRUE(cut.text.starts_with("Twinkle, Twin")) << cut.text;
    EXPECT_TRUE(cut.text.ends_with("\u2026")) << cut.text;
    EXPECT_EQ(cut.text.find(",\u2026"), std::string::npos) << "no separator before the ellipsis: " << cut.text;
    EXPECT_LE(renderer->MeasureText(cut.text, 24), 200);
    EXPECT_GT(renderer->MeasureText(cut.text, 24), 150) << "as much as fits is kept";

    const auto shrunk = renderer->FitText(title, 24, 200, TextOverflow::Shrink);
    EXPECT_EQ(shrunk.text, title);
    EXPECT_LT(shrunk.pixelSize, 24);
    EXPECT_LE(renderer->MeasureText(title, shrunk.pixelSize), 200);
    EXPECT_GT(renderer->MeasureText(title, shrunk.pixelSize + 1), 200) << "the largest size that fits";

    // The last argument is the smallest size allowed. At 20 the title is still too wide for 120
    // pixels, so shrinking stops there and the rest is cut with an ellipsis.
    const auto floor = renderer->FitText(title, 24, 120, TextOverflow::Shrink, 20);
    EXPECT_EQ(floor.pixelSize, 20) << "no smaller than the floor";
    EXPECT_TRUE(floor.text.ends_with("\u2026"));
    EXPECT_LE(renderer->MeasureText(floor.text, 20), 120);

    // An outline of 4 pixels adds to both sides, so 2 × 4 = 8 of the 200 are taken and the text
    // itself may fill 192.
    const auto outlined = renderer->FitText(title, 24, 200, TextOverflow::Ellipsis, 0, 4);
    EXPECT_LE(renderer->MeasureText(outlined.text, 24) + 8, 200) << "the outline's width counts";

    EXPECT_EQ(renderer->FitText("Star", 24, 200, TextOverflow::Ellipsis).text, "Star");
    EXPECT_EQ(renderer->FitText(title, 24, 200, TextOverflow::Overflow).text, title);
    EXPECT_EQ(renderer->FitText(title, 24, 3, TextOverflow::Ellipsis).text, "") << "not even the ellipsis fits";
    // Cut between characters, never inside one.
    const auto accents = renderer->FitText("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 24, 60,
                                           TextOverflow::Ellipsis);
    // In UTF-8 each é takes 2 bytes and the ellipsis 3, so the rest after taking off the ellipsis
    // must be even; an odd count means half a character. An empty result would fail as well,
    // because 0 - 3 wraps round to an odd unsigned number.
    EXPECT_EQ((accents.text.size() - 3) % 2, 0u) << accents.text;
}

TEST(TextFitTest, WrappedTextBreaksAtSpacesAndNewlinesIntoLinesThatFit) {
    testsupport::HeadlessRuntime runtime;
    auto renderer = engine::SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    if (renderer->MeasureText("W", 24) < 0)
        GTEST_SKIP() << "no UI font";
    const std::string sentence = "Saves are disabled until the save key file in the data folder is restored.";
    const auto lines = renderer->WrapText(sentence, 24, 200);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const auto& line : lines) {
        EXPECT_LE(renderer->MeasureText(line, 24), 200) << line;
        EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << "[" << line << "]";
        // Joining with one space gives the sentence back only if each break consumed exactly one
        // space and no word was cut.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, sentence) << "no word lost or split";

    EXPECT_EQ(renderer->WrapText("one\ntwo", 24, 400), (std::vector<std::string>{"one", "two"}));
    // 60 pixels are too few for the long word, yet it is neither split nor merged with its
    // neighbours, which makes 3 lines.
    const auto longWord = renderer->WrapText("a Pneumonoultramicroscopic b", 24, 60);
    EXPECT_EQ(longWord.size(), 3u) << "a word wider than the line stands alone";
}

/// A 540 × 960 offscreen renderer on black with one canvas, for texts drawn in it.
class TextDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_NE(renderer, nullptr);
        renderer->clearColor = BLACK;
        // Skipping in SetUp keeps the test body from running, so the bodies can use canvas without
        // a null check.
        if (renderer->MeasureText("W", 24) < 0)
            GTEST_SKIP() << "no UI font";
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    testsupport::HeadlessRuntime runtime;
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::GameObject* canvas = nullptr;
};

TEST_F(TextDrawTest, WrappedTextDrawsSeveralLinesInsideItsRectangle) {
    // 400 × 400 canvas units in the middle = 200 × 200 pixels.
    auto* go = engine::GameObject::Create("description", &canvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {400, 400};
    auto* text = go->AddComponent<engine::Text>();
    text->text = "Saves are disabled until the save key file in the data folder is restored.";
    text->fontSize = 48;
    text->overflow = engine::TextOverflow::Wrap;
    renderer->DrawFrame();
    // Rows with lit pixels, as runs: one run per line of text.
    int runs = 0;
    bool inRun = false;
    int litOutside = 0;
    // The rectangle is x 170..370, y 380..580; a margin of 50 pixels around it is checked.
    for (int y = 330; y < 630; ++y) {
        bool lit = false;
        for (int x = 120; x < 420; ++x) {
            if (renderer->ReadPixel(x, y).r > 0.5f) {
                lit = true;
                if (x < 170 || x > 370 || y < 380 || y > 580)
                    ++litOutside;
            }
        }
        // A line is counted when a lit row follows a dark one, so neighbouring rows of one line
        // count once: dark, lit, lit, dark, lit gives 2 runs.
        if (lit && !inRun)
            ++runs;
        inRun = lit;
    }
    EXPECT_GE(runs, 3) << "the sentence is drawn on several lines";
    EXPECT_EQ(litOutside, 0) << "nothing outside the rectangle";
}

TEST_F(TextDrawTest, ADrawnTitleStaysInsideItsRectangle) {
    // 400 canvas units from the left edge = 200 pixels; 48 units = 24 pixels.
    auto* go = engine::GameObject::Create("title", &canvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {400, 80};
    auto* text = go->AddComponent<engine::Text>();
    text->text = "Twinkle, Twinkle, Little Star";
    text->fontSize = 48;
    text->alignment = engine::TextAnchor::MiddleLeft;
    renderer->DrawFrame();
    // Counts bright pixels in columns x0 up to but not including x1, over rows 460 to 499: the 40
    // pixels that 80 canvas units cover around the middle row 480.
    auto litIn = [&](int x0, int x1) {
        int lit = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 460; y < 500; ++y)
                lit += renderer->ReadPixel(x, y).r > 0.5f ? 1 : 0;
        return lit;
    };
    // TextFitTest requires this title to be wider than 200 pixels at this size, so uncut it would
    // light columns past 200. The lower bound makes sure that something was drawn at all. Column
    // 200 itself is in neither range.
    EXPECT_GT(litIn(0, 200), 50);
    EXPECT_EQ(litIn(201, 400), 0) << "nothing past the rectangle's right edge";
}

}  // namespace

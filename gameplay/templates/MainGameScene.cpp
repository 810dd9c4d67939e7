/*
 * Builds the play scene in code: camera, background, play field with its lanes and start tile,
 * scene manager, HUD and popup layer. BuildMainGameScene creates the objects, links them and
 * returns their pointers in one struct; the helpers before it make single sprites and texts, and
 * BuildHud fills the HUD controller's fields. The order matters because components take pointers
 * to those made before them, so the game play object gets its scene manager and HUD in a last
 * step.
 */
#include "gameplay/templates/MainGameScene.h"

#include <cfloat>
#include <string>

#include "framework/UIPopUpManager.h"
#include "framework/templates/PopupLayer.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteStart.h"
#include "gameplay/ScaleWithScreen.h"
#include "gameplay/ScoreToImage.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TileSkin.h"
#include "gameplay/UIMainGameController.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

namespace {

constexpr float LANE = GlimmersetGamePlay::OFFSET_POSITION;
constexpr float TILE_H = GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y;
// Sorting orders of world sprites: the bands lie behind the lane lines, and both are below zero,
// which leaves sprites of order 0 and up in front of them.
constexpr int ORDER_BACKGROUND = -100;
constexpr int ORDER_LANES = -90;
// Sorting orders of whole canvases: the popup layer at 100 lies over the HUD at 10.
constexpr int HUD_SORTING = 10;
constexpr int POPUP_SORTING = 100;
constexpr int SCORE_DIGITS = 7;
constexpr float SLIDER_WIDTH = 860.0f;

constexpr engine::Color GOLD{1.0f, 0.84f, 0.35f, 1.0f};
constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color OUTLINE{0.05f, 0.04f, 0.12f, 0.9f};
constexpr engine::Color STAR_OFF{0.36f, 0.34f, 0.48f, 1.0f};
// The background gradient, top and bottom: the default theme's background dimmed so that the
// dark tiles stand out from it.
constexpr engine::Color BACKGROUND_TOP{0.059f, 0.051f, 0.125f, 1.0f};
constexpr engine::Color BACKGROUND_BOTTOM{0.022f, 0.020f, 0.050f, 1.0f};
constexpr int BACKGROUND_BANDS = 48;
// The stars are drawn as a glyph of the UI font (U+2605).
constexpr const char* STAR_GLYPH = "\u2605";

// The pivot names the point of the rectangle that sits at `position`: {0.5, 0} is the middle of
// the bottom edge, {0.5, 0.5} the centre. The position is local to the parent, so a sprite under
// the play field follows that field's scale.
engine::SpriteRenderer* WorldSprite(engine::Transform* parent, std::string name, const char* sprite,
                                    engine::Vector3 position, engine::Vector2 size, engine::Vector2 pivot,
                                    int order, engine::Color color = engine::Color::White()) {
    engine::GameObject* object = engine::GameObject::Create(std::move(name), parent);
    object->transform().localPosition = position;
    auto* r = object->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->pivot = pivot;
    r->sortingOrder = order;
    r->color = color;
    return r;
}

/// A rectangle hanging from the top centre of its parent, `y` below the top edge.
engine::GameObject* TopRect(engine::Transform* parent, std::string name, float x, float y,
                            engine::Vector2 size) {
    engine::GameObject* object = ui::Rect(parent, std::move(name), {x, -y}, size);
    auto* rt = object->GetComponent<engine::RectTransform>();
    // With both anchors at the parent's top centre the offset counts from there, so y = 90 lies 90
    // units below the top edge whatever the canvas height.
    rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
    return object;
}

engine::Text* OutlinedText(engine::GameObject* object, std::string text, int fontSize, engine::Color color) {
    engine::Text* t = ui::AddText(object, std::move(text), fontSize, color);
    t->outline = true;
    t->outlineColor = OUTLINE;
    return t;
}

void BuildHud(UIMainGameController* hud, engine::Transform* canvas) {
    // Progress slider with the three stars along it, at a third, two thirds and the end.
    engine::GameObject* slider = TopRect(canvas, "SliderChallenge", 0.0f, 90.0f, {SLIDER_WIDTH, 24.0f});
    // Raycasts are turned off on the slider's images so that they do not catch taps meant for the
    // play field.
    ui::AddImage(slider, "Sprites/HUD/slider_bg")->raycastTarget = false;
    engine::GameObject* fill = ui::Fill(&slider->transform(), "Fill");
    engine::Image* fillImage = ui::AddImage(fill, "Sprites/HUD/slider_fill");
    fillImage->filled = true;
    fillImage->fillAmount = 0.0f;
    fillImage->raycastTarget = false;
    hud->m_sliChallengeScore = slider;
    hud->m_sliChallengeFill = fillImage;
    for (int i = 0; i < UIMainGameController::STAR_COUNT; ++i) {
        // With a width of 860 the stars stand at -143.3, 143.3 and 430 from the slider's centre,
        // the last one on its right end.
        const float x = -SLIDER_WIDTH / 2.0f + SLIDER_WIDTH * static_cast<float>(i + 1) / 3.0f;
        engine::GameObject* star =
            ui::Rect(&slider->transform(), "Star" + std::to_string(i + 1), {x, 0.0f}, {96, 96});
        engine::Text* off = OutlinedText(star, STAR_GLYPH, 84, STAR_OFF);
        // The gold star is a child that fills the grey star's rectangle, so toggling this one
        // object turns a star on or off and leaves the grey glyph as it was.
        engine::GameObject* on = ui::Fill(&star->transform(), "StarOn");
        OutlinedText(on, STAR_GLYPH, 84, GOLD);
        on->SetActive(false);
        hud->m_imgStarNormal[static_cast<size_t>(i)] = off;
        hud->m_objStarChallenge[static_cast<size_t>(i)] = on;
    }

    // The score: up to seven digits, centred.
    engine::GameObject* score =
        TopRect(canvas, "ScoreChallenge", 0.0f, 250.0f, {SCORE_DIGITS * 80.0f, 120.0f});
    auto* digits = score->AddComponent<ScoreToImage>();
    // The names have to be set before the digit images are made, since these start with
    // spriteNumber[0]. Each index equals the digit it shows.
    for (int d = 0; d < 10; ++d)
        digits->spriteNumber[static_cast<size_t>(d)] = "Sprites/HUD/digit_" + std::to_string(d);
    for (int j = 0; j < SCORE_DIGITS; ++j) {
        engine::GameObject* digit =
            ui::Rect(&score->transform(), "Digit" + std::to_string(j), {0, 0}, {80, 120});
        engine::Image* image = ui::AddImage(digit, digits->spriteNumber[0]);
        image->raycastTarget = false;
        digits->imgNumber.push_back(image);
    }
    hud->m_uiScoreChallenge = digits;

    // Song name and best score until the run starts.
    engine::GameObject* status = TopRect(canvas, "StatusBar", 0.0f, 470.0f, {820.0f, 200.0f});
    ui::AddImage(status, "", engine::Color{0.0f, 0.0f, 0.0f, 0.6f})->raycastTarget = false;
    engine::GameObject* name = ui::Rect(&status->transform(), "SongName", {0, 40}, {780, 80});
    hud->m_txtSongName = OutlinedText(name, "", 58, engine::Color::White());
    engine::GameObject* best = ui::Rect(&status->transform(), "BestScore", {0, -45}, {780, 60});
    hud->m_txtBestScore = OutlinedText(best, "Best Score: 0", 42, SOFT_WHITE);
    hud->m_statusBar = status;

    // One quality text per score of a press: 3, 2 and 1 points.
    const char* qualities[3] = {"Perfect", "Great", "Good"};
    const engine::Color qualityColors[3] = {GOLD, {0.45f, 0.9f, 1.0f, 1.0f}, SOFT_WHITE};
    for (size_t i = 0; i < 3; ++i) {
        // The three texts share one place, 700 units below the top edge, and start hidden; index 0
        // belongs to the best press.
        engine::GameObject* q =
            TopRect(canvas, std::string("Quality_") + qualities[i], 0.0f, 700.0f, {800, 120});
        OutlinedText(q, qualities[i], 84, qualityColors[i]);
        q->AddComponent<engine::CanvasGroup>();
        q->SetActive(false);
        hud->m_animTxtQualityCat[i] = q;
    }

    engine::GameObject* start = ui::Rect(canvas, "TextStart", {0, 200}, {900, 200});
    hud->m_txtStart = OutlinedText(start, "", 140, engine::Color::White());
    start->SetActive(false);

    engine::GameObject* completed = ui::Rect(canvas, "VfxCompletedSong", {0, 120}, {1000, 300});
    OutlinedText(ui::Fill(&completed->transform(), "Title"), "Song Complete!", 96, GOLD);
    completed->SetActive(false);
    hud->m_vfxCompletedSong = completed;
}

}  // namespace

MainGameSceneObjects BuildMainGameScene(engine::SdlRenderer* renderer) {
    MainGameSceneObjects out;
    // Without a renderer the scene is still built; just the hook that draws the world is left out.
    if (renderer != nullptr)
        renderer->worldDrawer = engine::DrawWorld;

    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().localPosition = {0.0f, 0.0f, -10.0f};
    out.camera = cameraObject->AddComponent<engine::Camera>();
    // The orthographic size is half the view's height, so the view spans -MAIN_GAME_CAMERA_SIZE to
    // +MAIN_GAME_CAMERA_SIZE. The vertical positions of the bands and the start tile rest on that.
    out.camera->orthographicSize = MAIN_GAME_CAMERA_SIZE;

    // The background: the default theme's vertical gradient as flat bands over the whole
    // view, wide enough for any aspect (flat fills cost a fraction of a stretched sprite).
    engine::GameObject* background = engine::GameObject::Create("Background");
    const float bandHeight = 2.0f * MAIN_GAME_CAMERA_SIZE / static_cast<float>(BACKGROUND_BANDS);
    for (int i = 0; i < BACKGROUND_BANDS; ++i) {
        // The colour is taken at the band's middle: band 0 gets t = 0.5 / 48, about 0.01 and so
        // nearly the bottom colour, and band 47 gets about 0.99.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(BACKGROUND_BANDS);
        const engine::Color c{BACKGROUND_BOTTOM.r + (BACKGROUND_TOP.r - BACKGROUND_BOTTOM.r) * t,
                              BACKGROUND_BOTTOM.g + (BACKGROUND_TOP.g - BACKGROUND_BOTTOM.g) * t,
                              BACKGROUND_BOTTOM.b + (BACKGROUND_TOP.b - BACKGROUND_BOTTOM.b) * t, 1.0f};
        // This is the band's lower edge, matching the {0.5, 0} pivot: band 0 starts at the bottom
        // of the view and band 24 at y = 0.
        const float y = -MAIN_GAME_CAMERA_SIZE + bandHeight * static_cast<float>(i);
        WorldSprite(&background->transform(), "Band" + std::to_string(i), "", {0.0f, y, 0.0f},
                    {8.0f * LANE, bandHeight}, {0.5f, 0.0f}, ORDER_BACKGROUND, c);
    }

    // The play field narrows with the screen's aspect; its height (and so the run speed) stays.
    engine::GameObject* field = engine::GameObject::Create("PlayField");
    // Lane lines, tiles and the start tile are children of this object, so one scale keeps them
    // aligned. The background is not, and keeps its full width.
    field->AddComponent<ScaleWithScreen>(ScaleMode::KeepHeight, true);
    for (int i = 0; i < GlimmersetGamePlay::TILE_COLUMN - 1; ++i) {
        // With four columns i runs from 0 to 2 and the lines lie at -LANE, 0 and LANE, the borders
        // between columns centred at -1.5, -0.5, 0.5 and 1.5 lanes.
        const float x = (static_cast<float>(i) - 1.0f) * LANE;
        WorldSprite(&field->transform(), "LaneLine" + std::to_string(i), "Sprites/Lanes/lane_line",
                    {x, 0.0f, 0.0f}, {0.04f, 2.0f * MAIN_GAME_CAMERA_SIZE}, {0.5f, 0.5f}, ORDER_LANES);
    }
    engine::GameObject* tiles = engine::GameObject::Create("Tiles", &field->transform());
    tiles->transform().localPosition = {0.0f, MAIN_GAME_CONTAINER_Y, 0.0f};
    out.tileContainer = &tiles->transform();

    engine::GameObject* controller = engine::GameObject::Create("GamePlay", &field->transform());
    // The game play component comes first because the speed controller and the level loader take
    // its pointer when they are added.
    out.gamePlay = controller->AddComponent<GlimmersetGamePlay>();
    out.speed = controller->AddComponent<SpeedGameController>(out.gamePlay);
    // Per-star speeds at the base speed times the pitch table (the speed controller caps them).
    out.speed->speedNotesStar.fill(FLT_MAX);
    out.levelLoader = controller->AddComponent<LevelLoader>(out.gamePlay);

    engine::GameObject* start =
        NoteSimple::BuildTemplate<NoteStart>(GlimmersetGamePlay::START, &field->transform());
    // -1.5 lanes is the middle of the leftmost of four columns; the tile's origin lies one tile
    // height above the bottom of the view.
    start->transform().localPosition = {-1.5f * LANE, -MAIN_GAME_CAMERA_SIZE + TILE_H, 0.0f};
    out.startTile = start->GetComponent<NoteStart>();
    if (engine::BoxCollider2D* collider = out.startTile->Collider()) {
        collider->size = {GlimmersetGamePlay::DEFAULT_SIZE_TILE_X, TILE_H};
        // A box collider's offset places its centre, so half a height up makes the box reach from
        // the tile's origin to TILE_H above it.
        collider->offset = {0.0f, TILE_H / 2.0f};
    }
    TileSkin::DressStartTile(*out.startTile);
    out.gamePlay->SetSceneReferences(out.speed, out.startTile, out.tileContainer, out.levelLoader);
    out.tileSkin = field->AddComponent<TileSkin>();
    out.tileSkin->container = out.tileContainer;

    engine::GameObject* managerObject = engine::GameObject::Create("MainGameSceneManager");
    out.sceneManager = managerObject->AddComponent<MainGameSceneManager>();
    out.sceneManager->m_gameController = out.gamePlay;
    out.sceneManager->m_levelLoader = out.levelLoader;

    engine::GameObject* canvas = ui::MakeCanvas("HUDCanvas", HUD_SORTING);
    out.hud = canvas->AddComponent<UIMainGameController>();
    out.hud->m_gameController = out.gamePlay;
    BuildHud(out.hud, &canvas->transform());
    out.sceneManager->m_uiController = out.hud;

    out.popups = BuildPopupLayer(POPUP_SORTING);

    // This closes the circle: the manager and the HUD were given the game play pointer above, and
    // the game play gets theirs once both exist.
    out.gamePlay->SetSceneControllers(out.sceneManager, out.hud);
    return out;
}

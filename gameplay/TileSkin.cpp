#include "gameplay/TileSkin.h"

#include <algorithm>

#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/NoteMulti.h"
#include "gameplay/NoteSimple.h"
#include "framework/records/TileData.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"

namespace {

constexpr float TILE_WIDTH = GlimmersetGamePlay::DEFAULT_SIZE_TILE_X;
// The hold's head circle and the idle marker at the bottom of an unpressed hold tile.
constexpr float HEAD_SIZE = 2.2f;
constexpr float DOT_SIZE = 1.4f;
constexpr float DOT_HEIGHT = 1.6f;
// The copy of the tile that should have been pressed, shown in the tapped lane.
constexpr engine::Color WRONG_TINT{1.0f, 0.32f, 0.32f, 1.0f};
constexpr std::string_view WRONG_SUFFIX = "_Wrong";

bool IsWrongCopy(const engine::GameObject& object) {
    const std::string& name = object.name();
    return name.size() >= WRONG_SUFFIX.size() &&
           name.compare(name.size() - WRONG_SUFFIX.size(), WRONG_SUFFIX.size(), WRONG_SUFFIX) == 0;
}

void Set(engine::SpriteRenderer* r, const char* sprite, float width, float height, engine::Vector2 pivot,
         int order, engine::Color color = engine::Color::White()) {
    if (r == nullptr)
        return;
    if (r->sprite != sprite)
        r->sprite = sprite;
    r->size = {width, height};
    r->pivot = pivot;
    r->sortingOrder = order;
    r->color = color;
}

}  // namespace

engine::SpriteRenderer* TileSkin::Part(engine::Transform* view, const std::string& name) {
    engine::Transform* part = view != nullptr ? view->Find(name) : nullptr;
    if (part == nullptr)
        return nullptr;
    engine::GameObject* object = part->gameObject();
    if (auto* r = object->GetComponent<engine::SpriteRenderer>())
        return r;
    return object->AddComponent<engine::SpriteRenderer>();
}

void TileSkin::Dress(NoteSimple& note) {
    engine::Transform* view = note.transform().Find("View");
    if (view == nullptr)
        return;
    const float height = std::max(note.HeightInUnit(), 0.0f);
    const engine::Color tint = IsWrongCopy(*note.gameObject()) ? WRONG_TINT : engine::Color::White();
    const engine::Vector2 bottom{0.5f, 0.0f};
    if (auto* hold = dynamic_cast<NoteMulti*>(&note)) {
        Set(Part(view, "NoteNormalSprite"), HOLD_BODY, TILE_WIDTH, height, bottom, ORDER_TILE, tint);
        Set(Part(view, "NoteActivedSprite"), TILE_PRESSED, TILE_WIDTH, height, bottom, ORDER_TILE, tint);
        DressHold(*hold, view, height);
        return;
    }
    const char* idle = TILE_TAP;
    if (note.Data().subType == static_cast<int32_t>(TileType::Dual))
        idle = TILE_DUAL;
    else if (note.Data().subType == static_cast<int32_t>(TileType::Big))
        idle = TILE_BIG;
    Set(Part(view, "NoteNormalSprite"), idle, TILE_WIDTH, height, bottom, ORDER_TILE, tint);
    Set(Part(view, "NoteActivedSprite"), TILE_PRESSED, TILE_WIDTH, height, bottom, ORDER_TILE, tint);
}

void TileSkin::DressHold(NoteMulti& note, engine::Transform* view, float height) {
    if (engine::SpriteRenderer* fill = Part(view, "Tail")) {
        Set(fill, HOLD_FILL, GlimmersetGamePlay::SIZE_TAIL_X, height, {0.5f, 0.0f}, ORDER_FILL);
        fill->verticalFill = true;
        fill->fillAmount = height > 0.0f ? std::clamp(note.FillHeight() / height, 0.0f, 1.0f) : 0.0f;
    }
    Set(Part(view, "Head"), HOLD_HEAD, HEAD_SIZE, HEAD_SIZE, {0.5f, 0.5f}, ORDER_HEAD);
    if (engine::SpriteRenderer* dot = Part(view, "Dot")) {
        Set(dot, HOLD_HEAD, DOT_SIZE, DOT_SIZE, {0.5f, 0.5f}, ORDER_HEAD);
        dot->transform().localPosition.y = DOT_HEIGHT;
    }
}

void TileSkin::DressAll() {
    if (container == nullptr)
        return;
    for (engine::Transform* child : container->children()) {
        engine::GameObject* object = child->gameObject();
        if (!object->activeSelf() || object->IsDestroyed())
            continue;
        if (NoteSimple* note = object->GetComponent<NoteSimple>())
            Dress(*note);
    }
}

void TileSkin::DressStartTile(NoteSimple& start) {
    engine::Transform* view = start.transform().Find("View");
    if (view == nullptr)
        return;
    Set(Part(view, "NoteNormalSprite"), TILE_START, TILE_WIDTH, GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y,
        {0.5f, 0.0f}, ORDER_TILE);
}

void TileSkin::LateUpdate() {
    DressAll();
}

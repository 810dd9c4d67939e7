/*
 * Gives tiles their look by pushing sprite, size, pivot, order and tint into renderers on every
 * LateUpdate. DressAll walks the container, PartsOf turns each active child into a cached
 * TileParts record, and Dress writes the renderers, handing hold tiles on to DressHold. The cache
 * is keyed by object address and checked by lifetime token, so a record is used only while its
 * object lives. Both the idle and the pressed sprite are kept up to date; which of them shows is
 * not decided here.
 */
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

// The length test comes first because the subtraction is unsigned and would wrap for a short name:
// "Wrong" has 5 characters against the suffix's 6 and is rejected, while "Tile_Wrong" matches.
bool IsWrongCopy(const engine::GameObject& object) {
    const std::string& name = object.name();
    return name.size() >= WRONG_SUFFIX.size() &&
           name.compare(name.size() - WRONG_SUFFIX.size(), WRONG_SUFFIX.size(), WRONG_SUFFIX) == 0;
}

// Accepts null so that callers can pass a part the tile does not have. The sprite is assigned only
// when it differs; the other values are rewritten on each call.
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

// Returns null when the view or the named child is missing. A child without a renderer gets one
// added, so a lookup can change the object.
engine::SpriteRenderer* TileSkin::Part(engine::Transform* view, const std::string& name) {
    engine::Transform* part = view != nullptr ? view->Find(name) : nullptr;
    if (part == nullptr)
        return nullptr;
    engine::GameObject* object = part->gameObject();
    if (auto* r = object->GetComponent<engine::SpriteRenderer>())
        return r;
    return object->AddComponent<engine::SpriteRenderer>();
}

const TileSkin::TileParts& TileSkin::PartsOf(engine::GameObject& object) {
    auto found = m_parts.find(&object);
    // A destroyed object's memory may hold a new object; its token tells the two apart.
    if (found != m_parts.end() && found->second.alive.IsAlive())
        return found->second;
    // The record is stored even when no note or view is found, so other children of the container
    // are not searched again each frame. It is filled once: the view, its parts and the "_Wrong"
    // name must be in place before the first dressing.
    TileParts parts;
    parts.alive = object.Token();
    NoteSimple* note = object.GetComponent<NoteSimple>();
    engine::Transform* view = note != nullptr ? note->transform().Find("View") : nullptr;
    if (view != nullptr) {
        parts.note = note;
        parts.hold = dynamic_cast<NoteMulti*>(note);
        parts.wrongCopy = IsWrongCopy(object);
        parts.body = Part(view, "NoteNormalSprite");
        parts.pressed = Part(view, "NoteActivedSprite");
        if (parts.hold != nullptr) {
            parts.fill = Part(view, "Tail");
            parts.head = Part(view, "Head");
            parts.dot = Part(view, "Dot");
        }
    }
    // Overwrites a dead object's record at the same address. The returned reference survives later
    // insertions into the map, but not the erasure of its entry.
    return m_parts.insert_or_assign(&object, parts).first->second;
}

void TileSkin::Dress(NoteSimple& note) {
    Dress(PartsOf(*note.gameObject()));
}

void TileSkin::Dress(const TileParts& parts) {
    if (parts.note == nullptr)
        return;
    const NoteSimple& note = *parts.note;
    const float height = std::max(note.HeightInUnit(), 0.0f);
    const engine::Color tint = parts.wrongCopy ? WRONG_TINT : engine::Color::White();
    // With the pivot at the bottom centre, a change of height moves only the tile's upper edge.
    const engine::Vector2 bottom{0.5f, 0.0f};
    if (parts.hold != nullptr) {
        Set(parts.body, HOLD_BODY, TILE_WIDTH, height, bottom, ORDER_TILE, tint);
        Set(parts.pressed, TILE_PRESSED, TILE_WIDTH, height, bottom, ORDER_TILE, tint);
        DressHold(parts, height);
        return;
    }
    const char* idle = TILE_TAP;
    if (note.Data().subType == static_cast<int32_t>(TileType::Dual))
        idle = TILE_DUAL;
    else if (note.Data().subType == static_cast<int32_t>(TileType::Big))
        idle = TILE_BIG;
    Set(parts.body, idle, TILE_WIDTH, height, bottom, ORDER_TILE, tint);
    Set(parts.pressed, TILE_PRESSED, TILE_WIDTH, height, bottom, ORDER_TILE, tint);
}

// Only body and pressed sprite carry the wrong-tap tint; fill, head and dot are set with the
// default white.
void TileSkin::DressHold(const TileParts& parts, float height) {
    if (engine::SpriteRenderer* fill = parts.fill) {
        Set(fill, HOLD_FILL, GlimmersetGamePlay::SIZE_TAIL_X, height, {0.5f, 0.0f}, ORDER_FILL);
        fill->verticalFill = true;
        // The share of the tile already held: a fill height of 2 on a tile of 8 gives 0.25, and 9
        // on 8 is capped at 1. A zero height gives 0 instead of a division by zero.
        fill->fillAmount = height > 0.0f ? std::clamp(parts.hold->FillHeight() / height, 0.0f, 1.0f) : 0.0f;
    }
    Set(parts.head, HOLD_HEAD, HEAD_SIZE, HEAD_SIZE, {0.5f, 0.5f}, ORDER_HEAD);
    if (engine::SpriteRenderer* dot = parts.dot) {
        Set(dot, HOLD_HEAD, DOT_SIZE, DOT_SIZE, {0.5f, 0.5f}, ORDER_HEAD);
        dot->transform().localPosition.y = DOT_HEIGHT;
    }
}

void TileSkin::DressAll() {
    if (container == nullptr)
        return;
    const std::vector<engine::Transform*>& children = container->children();
    for (engine::Transform* child : children) {
        engine::GameObject* object = child->gameObject();
        if (!object->activeSelf() || object->IsDestroyed())
            continue;
        Dress(PartsOf(*object));
    }
    // Pooled tiles stay; the copies shown after wrong taps come and go.
    if (m_parts.size() > 2 * children.size() + 8)
        ForgetDeadTiles();
}

// Goes by the token alone, because the key may point to freed memory. Living objects that have
// left the container keep their records.
void TileSkin::ForgetDeadTiles() {
    std::erase_if(m_parts, [](const auto& entry) { return !entry.second.alive.IsAlive(); });
}

// Static, so it works without a skin instance and bypasses the cache: the renderer is looked up on
// each call.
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

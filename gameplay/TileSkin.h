#pragma once

#include <string>
#include <unordered_map>

#include "platform/runtime/Component.h"
#include "platform/runtime/Lifetime.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

class NoteSimple;
class NoteMulti;

/// Dresses the play field's tiles with world sprites. Every frame, before the frame is drawn,
/// it gives each tile under `container` (pooled tiles and the copy shown after a wrong tap)
/// sprite renderers on its view parts, picks the sprite for the tile's kind and sizes them to
/// the tile's current height; a hold tile's fill follows its hold. The start tile is dressed
/// once. The tiles' own objects stay as the tiles build them. The renderers of a tile's parts
/// are looked up once per tile object and kept while the object lives (tiles are pooled, so
/// the same objects come back song after song).
class TileSkin : public engine::Component {
public:
    static constexpr const char* TILE_TAP = "Sprites/Tiles/tile_tap";
    static constexpr const char* TILE_DUAL = "Sprites/Tiles/tile_dual";
    static constexpr const char* TILE_BIG = "Sprites/Tiles/tile_big";
    static constexpr const char* TILE_PRESSED = "Sprites/Tiles/tile_pressed";
    static constexpr const char* TILE_START = "Sprites/Tiles/tile_start";
    static constexpr const char* HOLD_BODY = "Sprites/Tiles/tile_hold_body";
    static constexpr const char* HOLD_FILL = "Sprites/Tiles/tile_hold_fill";
    static constexpr const char* HOLD_HEAD = "Sprites/Tiles/tile_hold_head";

    /// Sorting orders of the tile parts (the lanes draw below 0).
    static constexpr int ORDER_TILE = 0;
    static constexpr int ORDER_FILL = 1;
    static constexpr int ORDER_HEAD = 2;

    /// The object the tiles are spawned under.
    engine::Transform* container = nullptr;

    /// Dresses one tile now.
    void Dress(NoteSimple& note);
    /// Dresses every tile under the container now.
    void DressAll();
    /// The start tile's look: its sprite over one standard tile.
    static void DressStartTile(NoteSimple& start);

protected:
    void LateUpdate() override;

private:
    /// One tile object's parts, found at its first dressing.
    struct TileParts {
        engine::LifetimeToken alive;
        /// Null for a child of the container that is not a tile (or has no view).
        NoteSimple* note = nullptr;
        NoteMulti* hold = nullptr;
        bool wrongCopy = false;
        engine::SpriteRenderer* body = nullptr;
        engine::SpriteRenderer* pressed = nullptr;
        engine::SpriteRenderer* fill = nullptr;
        engine::SpriteRenderer* head = nullptr;
        engine::SpriteRenderer* dot = nullptr;
    };

    static engine::SpriteRenderer* Part(engine::Transform* view, const std::string& name);
    /// The parts of `object`, found now when the object is new to the skin.
    const TileParts& PartsOf(engine::GameObject& object);
    static void Dress(const TileParts& parts);
    static void DressHold(const TileParts& parts, float height);
    /// Forgets objects that have been destroyed.
    void ForgetDeadTiles();

    std::unordered_map<const engine::GameObject*, TileParts> m_parts;
};

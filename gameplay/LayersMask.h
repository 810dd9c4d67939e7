#pragma once

/// Physics layer bits of the play scene; tile colliders sit on TileNote.
struct LayersMask {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 2;
    static constexpr int Ignore_Raycast = 4;
    static constexpr int Water = 16;
    static constexpr int UI = 32;
    static constexpr int TileNote = 256;
    /// The layer index whose bit is TileNote.
    static constexpr int TILE_NOTE_LAYER_INDEX = 8;
};

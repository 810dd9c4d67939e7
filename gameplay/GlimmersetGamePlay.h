#pragma once

#include <vector>

#include "gameplay/TileData.h"
#include "platform/runtime/Component.h"

/// The play controller of the play scene. Its process-wide counters outlive the scene: the
/// result screen reads them.
class GlimmersetGamePlay : public engine::Component {
public:
    /// Length of a standard tile for the run in seconds (the chart's DurationNote).
    static inline float SECOND_PER_TILE = 0.5f;
    static inline int NumTileConsumed = 0;
    static inline int NumPerfectTiles = 0;
    static inline int CountListTileData = 0;

    /// The run's tiles, in play order.
    std::vector<TileData> ListTilesData;
};

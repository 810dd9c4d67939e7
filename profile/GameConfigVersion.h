#pragma once

#include "platform/runtime/Record.h"

/// The catalogue version document: its own version and the version of the list on the server.
struct GameConfigVersion {
    int Version = 0;
    int VersionSongServes = 0;
};
ENGINE_RECORD(GameConfigVersion, Version, VersionSongServes)

#pragma once

#include <string>

#include "framework/SingletonMono.h"

/// The sound manager: owns the loaded song's audio and chart text.
class SoundManager : public SingletonMono<SoundManager> {
public:
    /// The chart text of the song last loaded.
    std::string SongDataString;
};

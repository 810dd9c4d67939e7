#pragma once

#include "framework/records/SongDataModel.h"
#include "framework/services/Services.h"

/// What the framework's sound code reads of the song catalogue and the remote configuration,
/// which the profile layer above owns. The game manager installs itself here
/// (`services::Install<ISongCatalogue>`); the default knows no song.
class ISongCatalogue {
public:
    virtual ~ISongCatalogue() = default;

    /// The catalogue's song with that id, or null.
    virtual const SongDataModel* FindSong(int /*songID*/) const { return nullptr; }
    /// The daily free song to preview on home: its id when no song is current, the daily
    /// switch is on and a daily song is picked; else 0.
    virtual int DailySongToPreview() const { return 0; }
    /// The remote configuration's MusicTimeLatency, in seconds.
    virtual float MusicTimeLatency() const { return 0.0f; }
};

#pragma once

#include "profile/SongDataModel.h"

/// Starts a song: sets it as the current song and loads the play scene through the loading
/// scene with the song load as the loading action.
void StartSong(const SongDataModel& song);

/// Builds the stand-in home scene: a button per catalogue song.
void BuildSongPickerScene();

#pragma once

#include "profile/SongDataModel.h"

/// Starts a song through the game manager's play entry (the play scene through the loading
/// scene, with the song load as the loading action).
void StartSong(const SongDataModel& song);

/// Builds the stand-in home scene: a button per catalogue song.
void BuildSongPickerScene();

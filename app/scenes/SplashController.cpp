/*
 * Prepares the game in a fixed order when the component starts, then launches one song: the saved
 * profile, the manager's basics, the catalogue, and the song lookup that depends on it. A missing
 * manager or configuration ends the sequence before anything is loaded.
 */
#include "app/scenes/SplashController.h"

#include "app/scenes/SongPicker.h"
#include "framework/CVGameConfig.h"
#include "platform/runtime/Log.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

void SplashController::Start() {
    GameManager* gm = GameManager::Instance();
    CVGameConfig* config = CVGameConfig::Instance();
    if (gm == nullptr || config == nullptr)
        return;
    // The saved profile first: results of the run are written into it, never over it.
    if (ProfileManager* profile = ProfileManager::Instance())
        profile->Initialize();
    gm->InitializeBasic();
    gm->InitializePiano();
    // An id that the catalogue does not hold gives null; the first listed song then takes its
    // place.
    const SongDataModel* song = gm->GetSongData(config->FirstSongID);
    if (song == nullptr && !gm->ListSong.ListSong.empty())
        song = &gm->ListSong.ListSong.front();
    if (song == nullptr) {
        engine::Log::Error("[Splash]", "the catalogue holds no song to start with");
        return;
    }
    StartSong(*song);
}

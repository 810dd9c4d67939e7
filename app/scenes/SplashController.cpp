#include "app/scenes/SplashController.h"

#include "app/scenes/SongPicker.h"
#include "framework/CVGameConfig.h"
#include "platform/runtime/Log.h"
#include "profile/GameManager.h"

void SplashController::Start() {
    GameManager* gm = GameManager::Instance();
    CVGameConfig* config = CVGameConfig::Instance();
    if (gm == nullptr || config == nullptr)
        return;
    gm->InitializeBasic();
    gm->InitializePiano();
    const SongDataModel* song = gm->GetSongData(config->FirstSongID);
    if (song == nullptr && !gm->ListSong.ListSong.empty())
        song = &gm->ListSong.ListSong.front();
    if (song == nullptr) {
        engine::Log::Error("[Splash]", "the catalogue holds no song to start with");
        return;
    }
    StartSong(*song);
}

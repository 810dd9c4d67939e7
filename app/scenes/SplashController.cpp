#include "app/scenes/SplashController.h"

#include <memory>

#include "framework/CVGameConfig.h"
#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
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
    gm->CurrentSong = std::make_shared<SongDataModel>(*song);
    SongDataModel first = *song;
    CVSceneManager::Instance()->LoadScene(
        SceneID::MainGame,
        [first] {
            if (SoundManager* sound = SoundManager::Instance())
                sound->LoadSong(first);
        },
        true);
}

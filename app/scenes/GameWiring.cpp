/*
 * Installs the song list's play hook, which does nothing while no GameManager instance exists.
 */
#include "app/scenes/GameWiring.h"

#include "gameplay/TQ_UISongListItem.h"
#include "profile/GameManager.h"

void WireGameHooks() {
    TQ_UISongListItem::Hooks.PlaySongWithMode = [](const SongDataModel& song) {
        if (GameManager* gm = GameManager::Instance())
            gm->PlaySongWithMode(song);
    };
}

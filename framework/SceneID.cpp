/*
 * Picks the result scene by asking the battle service at each call.
 */
#include "framework/SceneID.h"

#include "framework/services/Services.h"

int SceneID::CurrentMainGameSceneID() {
    return MainGame;
}

int SceneID::CurrentResultSceneID() {
    return services::Battle().IsBattleOnline() ? BattleResult : GameResult;
}

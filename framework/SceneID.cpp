#include "framework/SceneID.h"

#include "battle/BattleManager.h"

int SceneID::CurrentMainGameSceneID() {
    return MainGame;
}

int SceneID::CurrentResultSceneID() {
    return BattleManager::IsBattleOnline ? BattleResult : GameResult;
}

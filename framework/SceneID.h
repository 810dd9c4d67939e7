#pragma once

/// Build indices of the game's scenes.
struct SceneID {
    static constexpr int SplashScreen = 0;
    static constexpr int LoadingScene = 1;
    static constexpr int MenuHome = 2;
    static constexpr int MainGame = 3;
    static constexpr int GameResult = 4;
    /// A second name of the result scene.
    static constexpr int KW_GameResult = 4;
    static constexpr int BattleResult = 5;

    /// The play scene (always MainGame).
    static int CurrentMainGameSceneID();
    /// BattleResult during an online battle, else GameResult.
    static int CurrentResultSceneID();
};

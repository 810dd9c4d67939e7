#pragma once

#include <array>
#include <string_view>

#include "platform/runtime/EnumNames.h"

/// The home scene's tabs.
enum class HomeTab : int {
    Shop = 0,
    LeaderBoard = 1,
    Home = 2,
    Search = 3,
    PK = 4,
};
ENGINE_ENUM_NAMES(HomeTab, Shop, LeaderBoard, Home, Search, PK)

/// Game-wide constants and the canvas size derived from the screen. The screen-derived
/// values are read from engine::Screen on each call, so they follow a window resize.
class GameConfig {
public:
    static constexpr int LEADERBOARD_LEVEL_REQUIRED = 5;
    static constexpr float UI_SONG_SIZE = 280.0f;
    static constexpr float TIME_USER_START = 15.0f;
    static constexpr int BATTLE_ONLINE_REQUIRED = 5;
    static constexpr float TIME_BETWWEN_SONG = 2.0f;
    static constexpr int XMAS_GACHA_PRICE = 4;
    static constexpr int XMAS_EVENT_DURATION = 30;
    static constexpr std::string_view URL_POLICY = "https://velourin.example/privacy";
    static constexpr std::string_view URL_TERM = "https://velourin.example/terms";

    /// The order of the home tabs.
    static constexpr std::array<HomeTab, 5> OnlineTabs{HomeTab::Shop, HomeTab::LeaderBoard, HomeTab::Home,
                                                       HomeTab::PK, HomeTab::Search};

    /// Screen height / width.
    static float DeviceRatio();
    /// True when DeviceRatio() is below 1.6.
    static bool IsTablet();
    /// 1080 on a phone; on a tablet 1080 / ((height * 9) / (width * 16)).
    static float CanvasWidth();
    /// 1920 on a tablet; on a phone ((height * 9) / (width * 16)) * 1920.
    static float CanvasHeight();
};

#pragma once

#include <cstdint>
#include <string_view>

namespace PhotonPvP {

/// Everything the online battle puts on the wire or keeps between screens: property keys,
/// event codes, points, timings, preference keys and the texts of the battle notices.
struct PvPConstant {
    // Player properties (set on the local player only; every client reads the other's).
    static constexpr std::string_view CustomPlayer_Name = "CustomPlayer_Name";
    static constexpr std::string_view CustomPlayer_AvatarID = "CustomPlayer_AvatarID";
    static constexpr std::string_view CustomPlayer_FrameID = "CustomPlayer_FrameID";
    static constexpr std::string_view CustomPlayer_TotalPoint = "CustomPlayer_TotalPoint";
    static constexpr std::string_view CustomPlayer_IsReady = "CustomPlayer_IsReady";
    static constexpr std::string_view CustomPlayer_Score = "CustomPlayer_Score";
    static constexpr std::string_view CustomPlayer_IsFinished = "CustomPlayer_IsFinished";
    static constexpr std::string_view CustomPlayer_IsReduel = "CustomPlayer_IsReduel";
    // Room property: the catalogue id of the room's song.
    static constexpr std::string_view CustomRoom_BattleSongID = "CustomRoom_BattleSongID";

    // Room events.
    static constexpr std::uint8_t EventCode_LoadLevel = 1;
    static constexpr std::uint8_t EventCode_SendMessage = 2;

    // Numbers.
    static constexpr int MAX_PLAYERS = 2;
    static constexpr int WINNER_POINTS = 10;
    static constexpr int LOSER_POINTS = 3;
    static constexpr float UPDATE_BATTLE_SCORE_RATE = 1.5f;
    static constexpr float TIME_OUT_DURATION = 30.0f;
    static constexpr float MIN_AVERAGETIME_TO_MATCH = 20.0f;
    static constexpr float RATIO_DECREASE_TIME_OUT = 0.9f;
    static constexpr float RATIO_WIN_BOT = 0.33f;
    static constexpr float RATIO_BOT_PASS_SCORE = 0.5f;
    static constexpr float INCREASE_BATTLESONG_SPEED = 1.15f;
    static constexpr float MIN_TIME_SHOW_EMOJI_INGAME = 5.0f;
    static constexpr float MIN_TIME_REPEAT_EMOJI_WIN = 10.0f;
    static constexpr float MIN_TIME_REPEAT_EMOJI_LOSE = 15.0f;
    static constexpr int EMOJI_DA = 10;
    static constexpr int TOTAL_EMOJI = 20;
    static constexpr float SLIDE_DURATION = 2.5f;
    static constexpr float TWEEN_DURATION_QUICK = 0.3f;

    // Guards of what a peer sends.
    /// Longest peer name shown, in characters (longer names are cut).
    static constexpr std::size_t MAX_PEER_NAME_LENGTH = 24;
    /// Seconds a client whose countdown fired inside a room waits for the master's start
    /// before it leaves with the matching-failed notice.
    static constexpr float BOT_START_GRACE = 3.0f;
    /// Seconds after the local run ends without the room's echo before the result scene opens.
    static constexpr float FINISH_ECHO_TIMEOUT = 3.0f;

    // Names and preference keys.
    static constexpr std::string_view BattleStats = "BattleStats";
    static constexpr std::string_view LostConnectionTime = "LostConnectionTime";
    static constexpr std::string_view BattleResultScene = "BattleResult";
    static constexpr int BattleResultSceneIndex = 5;
    static constexpr std::string_view RESULT_WAITING = "Updating Score";
    static constexpr std::string_view MSG_REQUIRE_VALUE = "Collect {RequireValue} Battle Point to Unlock this mode";
    static constexpr std::string_view REQUIRE_VALUE_PLACEHOLDER = "{RequireValue}";

    // Notices: title, message, button.
    static constexpr std::string_view NO_INTERNET_TITLE = "Connection Failed";
    static constexpr std::string_view NO_INTERNET_MSG =
        "Fail to connect to server.\nPlease make sure your device has a stable internet";
    static constexpr std::string_view NO_INTERNET_BUTTON = "OK";
    static constexpr std::string_view MATCHING_FAIL_TITLE = "Matching Failed";
    static constexpr std::string_view MATCHING_FAIL_MSG =
        "One of you has not been able to match with the other.\nLet's Rematch";
    static constexpr std::string_view MATCHING_FAIL_BUTTON = "Rematch";
    static constexpr std::string_view REDUEL_CONFIRM_TITLE = "Re-Duel?";
    static constexpr std::string_view REDUEL_CONFIRM_MSG =
        "The opponent in the previous match wants to rematch with you.\nDo you agree?";
    static constexpr std::string_view REDUEL_CONFIRM_BUTTON = "Agree";
    static constexpr std::string_view REDUEL_FAIL_TITLE = "Re-Duel Failed";
    static constexpr std::string_view REDUEL_FAIL_MSG =
        "The opponent in the previous match has started a new match.\nRematch to find new opponents?";
    static constexpr std::string_view REDUEL_FAIL_BUTTON = "Rematch";
    static constexpr std::string_view REMATCH_NOW_TITLE = "Rematch now?";
    static constexpr std::string_view REMATCH_NOW_MSG =
        "If you rematch now, you will lose the Battle Points of this match.\nYou need to wait for the match to "
        "end to get your Battle Points";
    static constexpr std::string_view REMATCH_NOW_BUTTON = "Rematch";
    static constexpr std::string_view LOST_CONNECTION_TITLE = "Connection Lost";
    static constexpr std::string_view LOST_CONNECTION_MSG = "Connection to server lost. Try Rematch to another battle";
    static constexpr std::string_view LOST_CONNECTION_BUTTON = "Rematch";
};

}  // namespace PhotonPvP

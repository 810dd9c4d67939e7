#pragma once

#include <string_view>

/// Keys of the preferences store (engine::PlayerPrefs). Values are integers unless noted;
/// keys ending in "_" are prefixes that an id or name completes. Dates are stored in
/// engine::DateTime's storage text form.
struct CVPlayerPrefsDefine {
    /// Text: JSON list of recently played song ids.
    static constexpr std::string_view LAST_SONG_IDS_PLAYED = "LAST_SONG_IDS_PLAYED";
    /// Text: Unix seconds of the last star submission.
    static constexpr std::string_view LAST_TIME_SUBMIT_TO_ALL_TIME_LEADERBOARD =
        "lasttimesubmittoalltimeleaderboard";
    static constexpr std::string_view TQ_CURENT_THEMES_INGAME = "tq_curent_themes_ingame";
    static constexpr std::string_view COUNT_VIEW_INTERSTITIAL = "count_view_interstitial";
    static constexpr std::string_view CHECK_LEADERBOARD_LEVEL_PASSED = "check_leaderboard_level_passed";
    /// Text: date-time the daily song was picked.
    static constexpr std::string_view DAILY_SONG_DATE_CHECK = "daily_song_date_check";
    static constexpr std::string_view DAILY_SONG_ID = "daily_song_id";
    /// Prefix: the popup kind's name follows.
    static constexpr std::string_view POPUP_AUTO_SHOW = "popup_auto_show_";
    static constexpr std::string_view IS_FINISH_FIRST_BATTLE = "is_finish_first_battle";
    static constexpr std::string_view FIRST_TIME_END_GAME = "first_time_end_game";
    static constexpr std::string_view GM_COUNTRY_CODE = "gm_country_code";
    static constexpr std::string_view USER_ADS_CONSENT = "user_ads_consent";
    /// 1 sound on, 0 off; default 1.
    static constexpr std::string_view SOUND_STATUS = "sound_status";
    /// 1 on, 0 off; default 1.
    static constexpr std::string_view VIBRATION_STATUS = "vibration_status";
    /// Prefix: the song id follows; the order in which the song was first played.
    static constexpr std::string_view PLAY_SONG_WITH_ORDER = "play_song_with_order_";
    static constexpr std::string_view MAX_INDEX_OF_SONG = "max_index_of_song";
    static constexpr std::string_view FIRST_TIME_JOINGAME_SHOW_ADS = "first_time_joingame_show_ads";
    static constexpr std::string_view FIRST_TIME_CHECK_CONSENT = "first_time_check_consent";
    static constexpr std::string_view FIRST_TIME_JOIN_GAME = "first_time_join_game";
    static constexpr std::string_view FIRST_TIME_PLAY_GAME = "first_time_play_game";
    static constexpr std::string_view FIRST_TIME_ACTON_AFTER_PLAY_GAME = "first_time_action_after_play_game";
    /// Id of the last song started; default CVGameConfig's FirstSongID.
    static constexpr std::string_view LAST_SONG_ID = "last_song_id";
    /// Text: date-time of the last daily-reward showing.
    static constexpr std::string_view DAILY_REWARD_SHOW = "daily_reward_show";
    static constexpr std::string_view DAILY_REWARD_DAY = "daily_reward_day";
    /// Text: date of the last daily achievement reset.
    static constexpr std::string_view DAILY_ACHIEVEMENTS = "daily_achievements";
    /// Text: date-time of the last rate prompt.
    static constexpr std::string_view DAILY_SHOW_RATE_US = "daily_show_rate_us";
};

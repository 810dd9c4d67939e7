/*
 * Gathers fixed resource and save names as compile-time string views, with three functions that
 * build per-album paths from the prefixes among them. The constants need no set-up and no object:
 * each views a string literal, so it stays valid for the whole run and can be read during static
 * initialisation. The album functions return an owned string instead, because the id is known only
 * at run time. Nothing here opens a resource or checks that it exists, so a mistyped path still
 * compiles.
 */
#pragma once

#include <string>
#include <string_view>

/// Resource paths (relative to the built-in resources), save-file names and file-name stems
/// shared by the whole game. Some entries have no reader today; they stay so the names
/// remain reserved.
class GameDataFilePath {
public:
    // Paths are written with no leading slash and no file extension. The text must match the
    // resource's name, so renaming one means changing the other too.
    static constexpr std::string_view EVENT_SEASON_DATA = "Database/EventSeasonData";
    // Ends in a slash, so a file name can be appended directly. THEMES_INGAME_CAT_PATH has no such
    // slash; appending to it as it stands would run the two names together.
    static constexpr std::string_view EVENT_SEASON_ICON_PATH = "EventSeason/Textures/Icons/";
    static constexpr std::string_view USER_PROFILE_DATABASE = "Database/UserProfileData";
    // Has no "Database/" in front, unlike USER_PROFILE_DATABASE, so the folder cannot be inferred
    // from the constant's name.
    static constexpr std::string_view THEME_IN_GAME_DATABASE = "ThemesInGameDatabase";
    static constexpr std::string_view POPUP_AUTO_SHOW_DATA = "Database/PopUpAutoShowData";
    static constexpr std::string_view THEMES_INGAME_CAT_PATH = "ThemesInGameCat";

    static constexpr std::string_view UI_POPUP_PROFILE = "Prefabs/UI_PopUp_Profile";
    static constexpr std::string_view UI_POPUP_LEADERBOARD = "Prefabs/UI_PopUp_LeaderBoard";
    static constexpr std::string_view UI_POPUP_SHOP_THEME = "Prefabs/UI_PopUp_ShopTheme";
    // The path says BoardSearch where the constant says HOME_SEARCH, so look for both spellings
    // when tracing this popup.
    static constexpr std::string_view UI_POPUP_HOME_SEARCH = "Prefabs/UI_PopUp_BoardSearch";
    static constexpr std::string_view UI_POPUP_EVENT_SEASON = "Prefabs/UI_PopUp_EventSeason";
    static constexpr std::string_view UI_POPUP_ALBUM_POSTER = "Prefabs/UI_PopUp_AlbumPoster";
    static constexpr std::string_view UI_POPUP_ALBUM_DETAIL = "Prefabs/UI_PopUp_AlbumDetail";

    // The popups in this group sit one folder deeper, and "Photon/" is part of each path.
    static constexpr std::string_view UI_POPUP_BATTLE_ONLINE = "Prefabs/Photon/UI_PopUp_BattleOnline";
    static constexpr std::string_view UI_POPUP_BATTLE_STAGE = "Prefabs/Photon/UI_PopUp_BattleStage";
    static constexpr std::string_view UI_POPUP_SELECT_BATTLE_MODE =
        "Prefabs/Photon/UI_PopUp_SelectBattleMode";
    static constexpr std::string_view UI_POPUP_PvPNOTIFICATION = "Prefabs/Photon/UI_PopUp_PvPNotification";
    static constexpr std::string_view UI_POPUP_ALREADY_WON = "Prefabs/Photon/UI_PopUp_AlreadyWon";
    static constexpr std::string_view UI_POPUP_CHAT = "Prefabs/Photon/UI_PopUp_Chat";
    static constexpr std::string_view UI_POPUP_FINISHFIRSTBATTLE =
        "Prefabs/Photon/UI_PopUp_FinishFirstBattle";
    static constexpr std::string_view UI_POPUP_BATTLE_RANKING = "Prefabs/Photon/UI_PopUp_BattleRanking";
    static constexpr std::string_view UI_POPUP_BATTLE_RULE = "Prefabs/Photon/UI_PopUp_BattleRule";
    static constexpr std::string_view UI_POPUP_LOBBY = "Prefabs/Photon/UI_PopUp_Lobby";
    static constexpr std::string_view UI_POPUP_MATCHING_FAKE = "Prefabs/Photon/UI_PopUp_MatchingFake";

    // The PopUpXMas folder is directly under Prefabs, beside Photon and not inside it.
    static constexpr std::string_view UI_POPUP_XMASTUT = "Prefabs/PopUpXMas/UI_PopUp_XMasTut";
    static constexpr std::string_view UI_POPUP_XMASGACHA = "Prefabs/PopUpXMas/UI_PopUp_XMasGacha";
    static constexpr std::string_view UI_POPUP_MORECANDY = "Prefabs/PopUpXMas/UI_PopUp_MoreCandy";
    static constexpr std::string_view UI_POPUP_XMASREWARD = "Prefabs/PopUpXMas/UI_PopUp_XMasReward";

    static constexpr std::string_view LIST_ALBUM_DATA = "ListAlbumData";
    /// Prefixes of the album sprites; the album id in decimal follows.
    static constexpr std::string_view ALBUM_ICON = "Textures/SongAlbum/Icon/icon_";
    // Folder and file stem change together: Cover goes with "cover_" and Poster with "poster_".
    static constexpr std::string_view ALBUM_COVER = "Textures/SongAlbum/Cover/cover_";
    static constexpr std::string_view ALBUM_POSTER = "Textures/SongAlbum/Poster/poster_";

    // The local variant below contains this whole name, so a substring search for this one matches
    // both; compare the full text.
    static constexpr std::string_view LEADERBOARD_CACHED_DATA = "leaderboard_cached_data";
    static constexpr std::string_view LOCAL_LEADERBOARD_CACHED_DATA = "local_leaderboard_cached_data";
    static constexpr std::string_view WEEKLY_CACHED_DATA = "weekly_cached_data";
    /// Save-file prefix; the battle mode's name follows.
    static constexpr std::string_view BATTLE_LEADERBOARD_CACHED_DATA = "battle_leaderboard_cached_data_";

    static constexpr std::string_view UI_POPUP_PREMIUM = "Prefabs/UI_PopUp_Premium";
    // Begins with the whole of GAME_CONFIG_PATH, so a prefix test for "GameConfig" matches both
    // entries.
    static constexpr std::string_view GAME_CONFIG_VERSION_PATH = "GameConfigVersion";
    static constexpr std::string_view GAME_CONFIG_PATH = "GameConfig";
    static constexpr std::string_view LIST_SONG_SERVERS_PATH = "ListSongServers";
    static constexpr std::string_view USER_DATA = "user_data";
    static constexpr std::string_view DEBUG_DATA = "debug_data";
    static constexpr std::string_view MUSIC_PATH = "Music";
    static constexpr std::string_view REMOTE_CONFIG_PATH = "RemoteConfigData";
    static constexpr std::string_view ACHIEVEMENT_DATA = "Database/Achievement";
    static constexpr std::string_view ACHIEVEMENT_PROPERTY = "Database/AchievementProperty";

    static constexpr std::string_view UI_POPUP_VIP = "Prefabs/UI_PopUp_VIP";
    static constexpr std::string_view UI_POPUP_DAILY_REWARD = "Prefabs/UI_PopUp_DailyReward";
    static constexpr std::string_view UI_POPUP_RATE_US = "Prefabs/UI_PopUp_RateUs";
    // The underscore inside Account_Sync belongs to the path, unlike the joined words of its
    // neighbours.
    static constexpr std::string_view UI_POPUP_ACCOUNT_SYNC = "Prefabs/UI_PopUp_Account_Sync";
    static constexpr std::string_view UI_POPUP_UPDATE_GAME = "Prefabs/UI_PopUp_UpdateGame";
    static constexpr std::string_view LEADERBOARD_SONG = "leaderboard_song";

    /// Resource paths of an album's sprites: the prefix followed by the id in decimal
    /// (album 3's cover is "Textures/SongAlbum/Cover/cover_3").
    static std::string AlbumIconPath(int albumID);
    // Each call returns a new string, so keep it in a std::string; a string_view of the temporary
    // would dangle.
    static std::string AlbumCoverPath(int albumID);
    static std::string AlbumPosterPath(int albumID);
};

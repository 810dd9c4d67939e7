/*
 * Collects the fixed texts and numeric codes the game shares with its game server and its own
 * local storage. Constants holds board ids, storage keys and server function names, and StringData
 * the member names inside requests and replies. They are compile-time C strings without any logic,
 * so a typing error in one shows up at run time, not when building. Compare them by content, as ==
 * on two of them compares addresses.
 */
#pragma once

namespace NakamaClient {

/// Board ids, preference keys, the manager's object name and the server functions the game calls.
struct Constants {
    // Board ids are sent as they stand and have to match the boards on the server.
    static constexpr const char* LeaderboardAllTimeID = "leaderboard_all_time";
    /// Prefix of the battle boards; the battle mode's name follows.
    static constexpr const char* leaderboard_battle = "leaderboard_ranking_";
    static constexpr const char* LeaderboardSeasonID = "leaderboard_season";
    static constexpr const char* TournamentIDJoined = "tournament";

    // Secrets: kept in the encrypted save store (file SessionFile), never in preferences.
    static constexpr const char* DeviceIdKey = "nakama.deviceId";
    // The token keys name entries inside the save file given by SessionFile. Changing a key or the
    // file name makes sessions stored earlier impossible to find.
    static constexpr const char* AuthTokenKey = "nakama.authToken";
    static constexpr const char* RefreshTokenKey = "nakama.refreshToken";
    /// The encrypted save file that holds the three secrets above.
    static constexpr const char* SessionFile = "nakama_session";

    // Plain preferences.
    static constexpr const char* LoggedByCustom = "nakama.loggedCustom";
    // The key text, not the member name, identifies a stored value. Renaming a member is harmless,
    // but a changed text leaves the old value behind under the old key. StringData has a Username
    // too, with a different text, so the struct name matters at the point of use.
    static constexpr const char* Username = "nakama.username";
    static constexpr const char* DisplayName = "nakama.display_name";
    static constexpr const char* UserID = "nakama.user_id";
    // The text contains "username_country_code", which does not follow from the member's name;
    // copy it exactly when looking for the stored value.
    static constexpr const char* UserCountryCode = "nakama.username_country_code";

    // The square brackets are part of the name, so a lookup by name must include them.
    static constexpr const char* SingletonName = "[NakamaManager]";

    // Server functions are called by these full dotted names, which must equal the registered ones
    // character for character.
    static constexpr const char* RPC_GetLeaderboardRanking = "leaderboard_utils.get_leaderboard_ranking";
    static constexpr const char* RPC_GetLeaderboardBattleOnline = "leaderboard_utils.get_leaderboard_battle_online";
    static constexpr const char* RPC_GetLeaderboardMetadata = "leaderboard_utils.get_leaderboard_metadata";
    // The part before the dot cannot be told from the subject: this leaderboard call is under
    // clientrpc, while the ones above are under leaderboard_utils.
    static constexpr const char* RPC_LeaderboardSubmitScore = "clientrpc.leaderboard_submit_score_rpc";
    static constexpr const char* RPC_UpdateUserAvatarAndFrame = "user_utils.update_avatar_frame";
    static constexpr const char* RPC_UserUpdateVipStatus = "user_utils.update_vip_status";
    // Differs from the next name just by the ending "_field"; they are two separate server
    // functions.
    static constexpr const char* RPC_UpdateUserMetaDataField = "user_utils.update_user_metadata_field";
    static constexpr const char* RPC_UpdateUserMetadata = "user_utils.update_user_metadata";
    static constexpr const char* RPC_JoinTournament = "clientrpc.join_tournament";
    static constexpr const char* RPC_UpdateTournamentScore = "clientrpc.update_tournament_score";
    static constexpr const char* RPC_GetTournamentInfo = "clientrpc.get_tournament_info";
    static constexpr const char* RPC_ClaimTournamentPrize = "clientrpc.claim_tournament_prize";
    static constexpr const char* RPC_ValidateLocalCurrencyTransaction = "clientrpc.validate_local_currency_transaction";
};

/// Member names of the server functions' requests and replies.
struct StringData {
    // These spellings are the JSON contract with the server. A wrong one makes a value look absent
    // instead of failing to compile.
    static constexpr const char* TournamentsData = "tournaments_data";
    static constexpr const char* Tournament_Id = "tournament_id";
    static constexpr const char* TournamentCategory = "tournament_category";
    static constexpr const char* User_ID = "user_id";
    static constexpr const char* Owner_ID = "owner_id";
    static constexpr const char* Username = "username";
    static constexpr const char* Display_Name = "display_name";
    static constexpr const char* Score = "score";
    static constexpr const char* Rank = "rank";
    static constexpr const char* Location = "location";
    static constexpr const char* Metadata = "metadata";
    static constexpr const char* FieldUpdate = "field_update";
    static constexpr const char* NewValue = "new_value";
    static constexpr const char* AvatarID = "avatar_id";
    static constexpr const char* FrameID = "frame_id";
    static constexpr const char* Country_Code = "country_code";
    static constexpr const char* ISVip = "is_vip";
    // Three distinct members: next_cursor and prev_cursor name a direction, cursor does not.
    static constexpr const char* Next_Cursor = "next_cursor";
    static constexpr const char* Prev_Cursor = "prev_cursor";
    static constexpr const char* Cursor = "cursor";
    static constexpr const char* Records = "records";
    static constexpr const char* Accounts = "accounts";
    // The singular and plural forms are different members, so owner_record cannot stand in for
    // owner_records.
    static constexpr const char* Owner_Record = "owner_record";
    static constexpr const char* Owner_Records = "owner_records";
    static constexpr const char* Owner_Account = "owner_account";
    static constexpr const char* LeaderboardId = "leaderboard_id";
    static constexpr const char* Limit = "limit";
    static constexpr const char* Default_Score = "default_score";
    static constexpr const char* Limited_Score = "limited_score";
    static constexpr const char* Is_Local_Leaderboard = "is_local_leaderboard";
    static constexpr const char* Start_Time = "start_time";
    static constexpr const char* Duration = "duration";
    static constexpr const char* Category = "category";
    static constexpr const char* Is_Claimed = "is_claimed";
    static constexpr const char* Title = "title";
    static constexpr const char* Description = "description";
    static constexpr const char* Tournament = "tournament";
    // Inside this struct the name hides the enum Operator declared below; the enum then needs its
    // namespace in front.
    static constexpr const char* Operator = "operator";
    // This member and prevAmount are in camel case, unlike the snake_case names above; keep the
    // case, since JSON member names are case-sensitive.
    static constexpr const char* CurrencyName = "currencyName";
    static constexpr const char* PrevAmount = "prevAmount";
    static constexpr const char* Amount = "amount";
    static constexpr const char* Source = "source";
    static constexpr const char* Hash = "hash";
    static constexpr const char* Error = "error";
    static constexpr const char* Message = "message";
    static constexpr const char* Result = "result";
};

// Text forms of the two choices that the enum Operator holds as numbers. Nothing here converts
// between them, so a new choice has to be added to both.
struct OperatorType {
    static constexpr const char* Increase = "incr";
    static constexpr const char* Best = "best";
};

// The values are written out so that reordering the names cannot change the numbers.
enum class Operator { Increase = 0, Best = 1 };
// Counting starts at 1, so a zero-initialized value matches none of the named types.
enum class TournamentType { KingsCup = 1, Racing = 2, Weekly = 3 };
// Active is 0, so a zero-initialized state reads as active.
enum class TournamentState { Active = 0, Inactive = 1 };

}  // namespace NakamaClient

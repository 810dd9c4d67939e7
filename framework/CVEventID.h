#pragma once

#include <cstdint>

/// Numbered events of the bus: system-wide facts. Several ids are posted or heard by no code
/// of the game; they stay in the list so the numbers keep their meaning.
enum class CVEventID : int32_t {
    None = 0,
    DeeplinkOpen = 1,
    GameStart = 2,
    GameFail = 3,
    GameWin = 4,
    AdsStatusChange = 5,
    AdsSDKInitSuccess = 6,
    AdsStartWaitToShow = 7,
    AdsWaitCompleted = 8,
    IAPPurchaseProductSuccess = 9,
    VIPUpdatePrice = 10,
    VIPUpdateStatus = 11,
    VIPStatusChanged = 12,
    DownloadSongFailed = 13,
    LoadSongDownloadStart = 14,
    LoadSongSuccess = 15,
    LoadSongFailed = 16,
    LoadSongMP3Success = 17,
    AchievementDisplayStatus = 18,
    CoinChanged = 19,
    ListSongRefresh = 20,
    GetLeaderboardSong = 21,
    FirebaseInitSuccess = 22,
    FirebaseLoadRemoteCompleted = 23,
    FirebaseSignInSuccess = 24,
    FirebaseSignOut = 25,
    FirebaseGetUserDatabaseSuccess = 26,
    FirebaseGetUserDatabaseFailed = 27,
    FirebaseSyncDataSuccess = 28,
    FacebookInitSuccess = 29,
    FacebookLoadAvatarSuccess = 30,
    FacebookLogInFailed = 31,
    FacebookLogInSuccess = 32,
    FacebookLogOut = 33,
};

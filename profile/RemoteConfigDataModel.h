#pragma once

#include <string>

#include "platform/runtime/Record.h"

/// Every value the remote configuration may tune. Field names are the remote keys and the
/// JSON keys of the saved and built-in copies; a missing key keeps the default below.
struct RemoteConfigDataModel {
    int DefaultThemeInGame = 0;
    int FirstSongID = 0;
    bool NeedTutorialSong = false;
    bool Result_UnlockSongIfCompleted = false;
    std::string URLGame;
    std::string URLMoreGame;
    std::string URLPolicy;
    std::string URLTermOfService;
    std::string URLStorages;
    /// JSON text of a LocalizeSupport: countries and regions with a catalogue of their own.
    std::string LocalizeSupport;
    bool IsFirstUserShowInterstitial = true;
    float InterstitialFirstTimeShow = 30.0f;
    int InterstitialMaxTimePlay = 3;
    float InterstitialTimeShow = 30.0f;
    bool InterstitialLoadBackup = false;
    float RewardedTimeShow = 15.0f;
    float RewardedAdsTimeWaitLoad = 5.0f;
    bool RewardedAdsKeepLoading = false;
    bool RewardedCanSkip = false;
    int BannerPosition = 0;
    bool UseBannerAdmob = false;
    bool AppOpenEnable = false;
    bool AppOpenEnableGameOpen = false;
    bool AppOpenEnableFirstTime = false;
    float MusicTimeLatency = 0.0f;
    float MusicTimeLatencyBluetooth = 0.2f;
    int RateMinStar = 3;
    int RateMaxCountShow = 1;
    /// Catalogue selection: not 0 picks the list "ListSongServers_<index>".
    int SongIndex = 0;
    bool SongUseRegion = true;
    bool SongUseCountry = true;
    int CustomDuration = 30;
    int CustomAmplitude = 60;
    int GameResultSongDisplay = 10;
    int FirstTimeCoin = 100;
    float TimeSongDisplayImpression = 3.0f;
    std::string CUpdateNewGame;
    std::string CUpdateMinVersion;
    std::string CUpdateTargetVersion;

    bool operator==(const RemoteConfigDataModel&) const = default;
};
ENGINE_RECORD(RemoteConfigDataModel, DefaultThemeInGame, FirstSongID, NeedTutorialSong,
              Result_UnlockSongIfCompleted, URLGame, URLMoreGame, URLPolicy, URLTermOfService, URLStorages,
              LocalizeSupport, IsFirstUserShowInterstitial, InterstitialFirstTimeShow,
              InterstitialMaxTimePlay, InterstitialTimeShow, InterstitialLoadBackup, RewardedTimeShow,
              RewardedAdsTimeWaitLoad, RewardedAdsKeepLoading, RewardedCanSkip, BannerPosition,
              UseBannerAdmob, AppOpenEnable, AppOpenEnableGameOpen, AppOpenEnableFirstTime, MusicTimeLatency,
              MusicTimeLatencyBluetooth, RateMinStar, RateMaxCountShow, SongIndex, SongUseRegion,
              SongUseCountry, CustomDuration, CustomAmplitude, GameResultSongDisplay, FirstTimeCoin,
              TimeSongDisplayImpression, CUpdateNewGame, CUpdateMinVersion, CUpdateTargetVersion)

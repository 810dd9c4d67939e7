#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/FMODHelper.h"
#include "framework/IStorageController.h"
#include "framework/SingletonMono.h"
#include "platform/audio/EffectBank.h"
#include "platform/audio/EffectInstance.h"
#include "framework/records/SongDataModel.h"

/// The sound manager: finds, loads and plays the song audio and keeps the song's chart text,
/// and fires the short effects.
///
/// A song load looks for the chart and the audio among the built-in resources ("Music/<stem>"),
/// then among the files saved in the data folder's "Music" folder, and downloads what is
/// missing through the storage facade. It reports on the event bus: 14 when an audio download
/// starts, 17 when the audio is in the player, 15 once chart and audio are both ready, 16 on
/// failure (at most once per load). A bad file name, a chart the chart parser rejects, audio
/// that does not load, a download that fails or is cancelled, and being offline all fail the
/// load. A saved file that is not whole (audio cut short, a chart the parser rejects, a file
/// that cannot be read) is removed and downloaded again. Each new load supersedes the
/// previous one: completions of older loads are ignored.
///
/// The catalogue (FindSong, the daily song to preview) and the output latency come from the
/// installed ISongCatalogue.
///
/// Song audio plays through FMODHelper, with the output latency added to start positions.
/// Effects go through an effect bank by event path and are gated by the sound setting
/// "sound_status"; song audio and previews are not.
class SoundManager : public SingletonMono<SoundManager> {
public:
    static constexpr std::string_view BUTTON_SOUND = "event:/Master/button_sound";
    static constexpr std::string_view ERROR_PIANO = "event:/SoundFX/error_piano";
    static constexpr std::string_view HAND_CLAP = "event:/SoundFX/handclap";
    static constexpr std::string_view TQ_STAR_TAKE = "event:/MiniGame/tq_star_take";
    /// Prefix; the star number in decimal follows.
    static constexpr std::string_view TQ_STAR = "event:/MiniGame/tq_star_";
    static constexpr std::string_view KW_TAKENOTE = "event:/Nuzzary/eat_";
    static constexpr std::string_view KW_TAKE_FULL = "event:/Nuzzary/eat_full";

    static constexpr std::string_view SONG_EXTENSION = ".ogg";
    static constexpr std::string_view SONG_DATA_EXTENSION = ".json";
    /// The data folder's song folder; set by Initialize.
    static inline std::string SONG_MP3_PATH;

    /// The chart text of the song last loaded.
    std::string SongDataString;
    /// Length in seconds of the loaded audio, set when chart and audio are both ready.
    float SoundLength = 0.0f;
    /// Progress of the audio download when the caller gave no progress callback.
    float CurrentDownloadProcess = 0.0f;

    /// Once: the song player, the song folder, the sound setting and the effect table.
    void Initialize();
    bool IsInitialized() const { return m_isInit; }

    // Song loading.

    /// Play pipeline: stops the song, then loads audio (not looping) and chart.
    void LoadSongMode(const SongDataModel& songData, DownloadProgressCallback progress = {});
    /// Plain pipeline: loads audio (looping) and chart; a song already in the player is kept.
    void LoadSong(const SongDataModel& songData, DownloadProgressCallback progress = {});
    /// Audio load of the play pipeline (and of the cell previews).
    void LoadSongMp3Mode(const SongDataModel& songData, DownloadProgressCallback progress, bool reset,
                         bool isLoop);
    /// Chart load of the play pipeline: built-in (save-file form, then plain), saved, downloaded.
    void LoadSongDataMode(const SongDataModel& songData);
    /// Audio load of the plain pipeline (and of LoadSongListening).
    void LoadSongMp3(const SongDataModel& songData, DownloadProgressCallback progress, bool reset);
    /// Chart load of the plain pipeline: built-in plain text, saved, downloaded.
    void LoadSongData(const SongDataModel& songData);
    /// When chart and audio are both ready: clears both flags, sets SoundLength, posts 15.
    void CheckLoadSong();

    /// Preview of the daily free song, else of the last played song ("last_song_id", default
    /// the first song). Unless `isForce`, the song previewed last is not started again.
    void ListenLastSong(bool isForce);
    /// Preview used by the song cells: restarts the song when it is already playing, else
    /// loads it (looping) and plays it once ready.
    void LoadSongListeningPawlette(const SongDataModel& songData, DownloadProgressCallback progress,
                                   bool forcePlay);
    /// Preview used by the game manager: a song already playing restarts with `forcePlay`,
    /// else stops; any other song is loaded.
    void LoadSongListening(const SongDataModel& songData, DownloadProgressCallback progress, bool forcePlay);

    /// The song is in the player, playing, and its audio load succeeded.
    bool IsPlayingSong(int songID) const;
    bool IsListeningSong(int songID) const;
    /// The song's audio download is under way.
    bool IsDownloadSong(int songID) const;
    void OnDownloadProgress(float value) { CurrentDownloadProcess = value; }
    /// The song folders among the resources and in the data folder.
    void SetupPath();
    /// Id of the song whose audio is in the player; -1 while a load is under way.
    int CurrentSongLoaded() const { return m_currentSongLoaded; }
    const std::vector<int>& ListSongDownloading() const { return m_listSongDownloading; }
    bool IsListening() const { return m_isListening; }
    int LastSongListeningID() const { return m_lastSongListeningID; }

    // Playback.

    /// Seeks to `time` plus the output latency, in seconds, and plays.
    void PlaySong(float time);
    /// The same through the player's resume.
    void ResumeSong(float time);
    /// Position 0, paused.
    void StopSong();
    void StopSongListening();
    /// Plays from 0 when the player is not playing and the current load's audio is ready.
    void PlaySongListen();
    void CheckToPlayListeningSong();
    void SetPauseSong(bool isPause);
    /// The song's playback rate (1 = normal).
    void ChangeSpeed(float pitch);
    /// Takes the output latency from the catalogue's remote configuration.
    void UpdateMusicLatency();
    /// Song position in seconds. With no song in the player (a chart played without its
    /// audio), a silent clock keeps the position by the null output's rule: unscaled engine
    /// time times pitch.
    float GetCurrentSongTime() const;
    engine::audio::ChannelGroup* GetChannelGroup() { return m_fmodHelper.GetChannelGroup(); }
    /// Not paused, as last set (the silent clock's state when no song is in the player).
    bool IsPlayingSong() const;
    float CurrentPitch() const { return m_pitch; }
    float MusicLatency() const { return m_musicLatency; }
    /// The song player (tests and tools).
    FMODHelper& Player() { return m_fmodHelper; }

    // Effects.

    bool IsSoundOn() const { return m_isSoundOn; }
    /// Flips the sound setting, stores "sound_status" (1 or 0) and returns the new state.
    bool ChangeSoundSetting();
    /// Fires the effect at `path` once when sound is on or `forceSound`.
    void PlaySound(std::string_view path, bool forceSound = false);
    void PlayButtonSound() { PlaySound(BUTTON_SOUND, false); }
    /// Starts the tracked instance of the path again, creating it on first use.
    void PlaySoundInstance(std::string_view soundPath, bool forceSound = false);
    /// Stops and forgets the tracked instance of the path, if any.
    void StopSound(std::string_view path);
    bool HasSoundInstance(std::string_view path) const;
    /// The path of the last effect let through by the sound setting (empty when none).
    const std::string& LastSoundPlayed() const { return m_lastSound; }
    /// Effects let through by the sound setting so far.
    int SoundsPlayed() const { return m_soundsPlayed; }
    engine::audio::EffectBank& Effects() { return m_effects; }

    // Audio-session calls of other platforms; nothing to do here.
    void IOSFixInterruptSound() {}
    void SetAudioSession() {}
    void IOSPauseMusicBackground() {}
    void IOSResumeMusicBackground() {}
    bool IsBluethoothConnected() const { return false; }

protected:
    void Start() override;

private:
    enum class Pipeline { Mode, Plain };
    /// What a running download of one song's file finishes, and for which load.
    struct PendingDownload {
        uint64_t generation = 0;
        SongDataModel song;
        Pipeline pipeline = Pipeline::Mode;
        bool reset = false;
        bool isLoop = false;
    };

    uint64_t BeginLoad();
    bool IsCurrent(uint64_t generation) const;
    /// Takes a finished download off `downloads` and returns what it was for, unless a newer
    /// load has started since (then it is only logged); `what` names it in the log line.
    std::optional<PendingDownload> TakeDownload(std::map<int, PendingDownload>& downloads, int songID,
                                                std::string_view what);
    void FailLoad(uint64_t generation, const std::string& reason);
    bool CheckStem(const SongDataModel& song);
    bool IsOffline() const;

    void LoadAudio(const SongDataModel& song, DownloadProgressCallback progress, bool reset, bool isLoop,
                   Pipeline pipeline, bool afterDownload);
    void AudioReady(const SongDataModel& song, Pipeline pipeline);
    void DownloadAudio(const SongDataModel& song, DownloadProgressCallback progress, bool reset, bool isLoop,
                       Pipeline pipeline);
    void LoadChart(const SongDataModel& song, Pipeline pipeline, bool afterDownload);
    void DownloadChart(const SongDataModel& song, Pipeline pipeline);
    /// Checks the chart and takes it; false when it was refused (the load has failed).
    bool AcceptChart(const SongDataModel& song, std::string text, std::string_view source);
    void TakeChart(std::string text);
    /// The chart parser's verdict; `why` says what is wrong.
    static bool ValidateChart(std::string_view text, std::string& why);

    void SilentRebase();
    double SilentPositionMs() const;
    bool HasSong() const;

    bool m_isInit = false;
    FMODHelper m_fmodHelper;
    engine::audio::EffectBank m_effects;
    std::map<std::string, std::unique_ptr<engine::audio::EffectInstance>, std::less<>> m_dicEventInstance;
    bool m_isSoundOn = true;
    float m_musicLatency = 0.0f;
    float m_pitch = 1.0f;
    std::string m_lastSound;
    int m_soundsPlayed = 0;

    // Loading.
    std::string m_musicPath;
    std::filesystem::path m_musicPathLocal;
    bool m_isLoadSongMp3Success = false;
    bool m_isLoadSongDataSuccess = false;
    int m_currentSongLoaded = -1;
    std::vector<int> m_listSongDownloading;
    std::map<int, PendingDownload> m_audioDownloads;
    std::map<int, PendingDownload> m_chartDownloads;
    uint64_t m_loadGeneration = 0;
    uint64_t m_failedGeneration = 0;
    bool m_isListening = false;
    int m_lastSongListeningID = -1;

    // The song position while no song is in the player.
    bool m_silentPlaying = false;
    double m_silentAnchorMs = 0.0;
    double m_silentAnchorTime = 0.0;
};

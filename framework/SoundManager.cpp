/*
 * Loads a song's audio and chart, plays the song or a preview of it, and plays sound effects. A
 * full load opens a new generation and runs the audio half, then the chart half; each raises its
 * own flag, and CheckLoadSong announces success once both are up. Downloads finish later and carry
 * the generation they serve, so results for an outdated or failed load are dropped. Playback goes
 * to the audio helper when a song is loaded; otherwise a silent clock keeps the song time.
 */
#include "framework/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "framework/services/Services.h"
#include "framework/CVEventID.h"
#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/EventDispatcher.h"
#include "framework/GameDataFilePath.h"
#include "framework/ISongCatalogue.h"
#include "framework/StorageManager.h"
#include "framework/records/ChartParser.h"
#include "platform/audio/OggCheck.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SaveFileCodec.h"
#include "platform/storage/SaveFileStore.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view LOG_TAG = "[Sound]";

// Start positions are whole milliseconds, truncated; a negative sum starts at 0.
std::uint32_t ToMilliseconds(float latency, float time) {
    // The sum is made in double: a latency of 0.25 and a time of 1.5 give 1750.
    double ms = (static_cast<double>(latency) + static_cast<double>(time)) * 1000.0;
    // Written as a negated comparison so that NaN also ends at 0.
    if (!(ms > 0.0))
        return 0;
    // Converting a double that does not fit the integer type is undefined, so large values are
    // clamped first.
    if (ms >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(ms);
}

std::string MusicFolder() {
    return std::string(GameDataFilePath::MUSIC_PATH);
}

// A text shorter than the marker is compared at its own length, so it simply does not match.
bool IsSaveFileImage(std::string_view bytes) {
    return bytes.substr(0, engine::SaveFileCodec::MAGIC.size()) == engine::SaveFileCodec::MAGIC;
}

/// Reads a chart stored with the save-file library as `file` in `folder`, under SAVE_KEY.
std::optional<std::string> ReadSaveFileChart(const fs::path& folder, const std::string& file,
                                             engine::SaveSettings settings) {
    // The settings came in by value, so pointing them at this folder does not affect the caller's
    // copy.
    settings.directory = folder;
    engine::LoadResult result = engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, file, settings);
    if (!result.Ok())
        return std::nullopt;
    return std::move(result.value);
}

void RemoveBadFile(const fs::path& path, std::string_view what, std::string_view why) {
    // The error_code form of remove reports a failure here instead of throwing, so a file that
    // cannot be deleted does not break off the load.
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        engine::Log::Error(LOG_TAG, engine::Concat("could not remove the unusable ", what, " ", path.string(),
                                                   " (", why, "): ", ec.message()));
    } else {
        engine::Log::Warning(LOG_TAG,
                             engine::Concat("removed the unusable ", what, " ", path.string(), " (", why, ")"));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Set-up

void SoundManager::Initialize() {
    if (m_isInit)
        return;
    // Raised before the work below, so a nested call returns at once. Many methods call Initialize
    // themselves and therefore also work before Start has run.
    m_isInit = true;
    m_fmodHelper.Initialize();
    m_fmodHelper.ChangeSpeed(m_pitch);
    SONG_MP3_PATH = (StorageManager::DataFolder() / GameDataFilePath::MUSIC_PATH).string();
    // A player with no stored setting gets sound on; any stored value other than 1 means off.
    m_isSoundOn = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::SOUND_STATUS, 1) == 1;
    m_effects.LoadDefaultTable();
}

void SoundManager::Start() {
    Initialize();
}

void SoundManager::SetupPath() {
    // The relative path names built-in resources and download sources, while the local path is the
    // folder where saved songs are looked up.
    m_musicPath = MusicFolder();
    m_musicPathLocal = StorageManager::DataFolder() / GameDataFilePath::MUSIC_PATH;
}

// ---------------------------------------------------------------------------------------
// Load bookkeeping

uint64_t SoundManager::BeginLoad() {
    // Raising the number makes every earlier load outdated. It does not cancel their downloads;
    // TakeDownload discards those results when they arrive.
    return ++m_loadGeneration;
}

bool SoundManager::IsCurrent(uint64_t generation) const {
    // A load that has succeeded still counts as current; only a failure or a newer load ends it.
    return generation == m_loadGeneration && m_failedGeneration != generation;
}

std::optional<SoundManager::PendingDownload> SoundManager::TakeDownload(
    std::map<int, PendingDownload>& downloads, int songID, std::string_view what) {
    auto it = downloads.find(songID);
    if (it == downloads.end())
        return std::nullopt;
    PendingDownload pending = std::move(it->second);
    // The entry goes away even when its result is then ignored. Otherwise a later load of the same
    // song would wait on a download that has already finished.
    downloads.erase(it);
    if (!IsCurrent(pending.generation)) {
        engine::Log::Info(LOG_TAG,
                          engine::Concat(what, " download of song ", songID,
                                         " finished after its load ended or a newer one started; ignored"));
        return std::nullopt;
    }
    return pending;
}

void SoundManager::FailLoad(uint64_t generation, const std::string& reason) {
    // Each load reports failure at most once. If the audio and the chart both fail, the second
    // report stops here, and so does a report from an older load.
    if (generation != m_loadGeneration || m_failedGeneration == generation)
        return;
    m_failedGeneration = generation;
    // Both flags drop, so a half that had already loaded cannot complete a load that was announced
    // as failed.
    m_isLoadSongMp3Success = false;
    m_isLoadSongDataSuccess = false;
    engine::Log::Warning(LOG_TAG, "song load failed: " + reason);
    EventDispatcherExtension::PostEvent(this, CVEventID::LoadSongFailed);
}

// The stem becomes part of file paths and download names, so both halves check it before building
// any. A refusal fails the current load.
bool SoundManager::CheckStem(const SongDataModel& song) {
    if (StorageManager::IsSafeFileStem(song.SongNameDownload))
        return true;
    FailLoad(m_loadGeneration, engine::Concat("song ", song.ID, " has a file name that is not allowed: \"",
                                              song.SongNameDownload, "\""));
    return false;
}

bool SoundManager::IsOffline() const {
    return engine::net::Reachability::Get() == engine::net::NetworkReachability::NotReachable;
}

// ---------------------------------------------------------------------------------------
// Pipelines

void SoundManager::LoadSongMode(const SongDataModel& songData, DownloadProgressCallback progress) {
    Initialize();
    BeginLoad();
    // Cleared before the audio loads, so AudioReady does not start this song as a preview.
    m_isListening = false;
    StopSong();
    m_isLoadSongMp3Success = false;
    m_isLoadSongDataSuccess = false;
    SetupPath();
    // Audio goes first. If it fails at once, LoadChart sees the failed generation and returns
    // without reading or downloading anything.
    LoadSongMp3Mode(songData, std::move(progress), true, false);
    LoadSongDataMode(songData);
}

// Unlike LoadSongMode, this neither clears the preview flag nor stops playback up front. The
// `reset` it passes stops the song only when the requested audio is already loaded.
void SoundManager::LoadSong(const SongDataModel& songData, DownloadProgressCallback progress) {
    Initialize();
    BeginLoad();
    m_isLoadSongMp3Success = false;
    m_isLoadSongDataSuccess = false;
    SetupPath();
    LoadSongMp3(songData, std::move(progress), true);
    LoadSongData(songData);
}

void SoundManager::LoadSongMp3Mode(const SongDataModel& songData, DownloadProgressCallback progress,
                                   bool reset, bool isLoop) {
    LoadAudio(songData, std::move(progress), reset, isLoop, Pipeline::Mode, false);
}

void SoundManager::LoadSongMp3(const SongDataModel& songData, DownloadProgressCallback progress, bool reset) {
    LoadAudio(songData, std::move(progress), reset, true, Pipeline::Plain, false);
}

void SoundManager::LoadSongDataMode(const SongDataModel& songData) {
    LoadChart(songData, Pipeline::Mode, false);
}

void SoundManager::LoadSongData(const SongDataModel& songData) {
    LoadChart(songData, Pipeline::Plain, false);
}

// Tries the audio already held, then the built-in resource of a local song, then the saved file,
// then a download. `afterDownload` marks the second pass, made when a download has finished; that
// pass fails instead of downloading again, so a bad file on the server cannot cause an endless
// loop.
void SoundManager::LoadAudio(const SongDataModel& song, DownloadProgressCallback progress, bool reset,
                             bool isLoop, Pipeline pipeline, bool afterDownload) {
    Initialize();
    // The single-half loaders can be called without the full load that normally sets the paths.
    if (m_musicPathLocal.empty())
        SetupPath();
    const uint64_t generation = m_loadGeneration;
    if (!CheckStem(song))
        return;
    if (song.ID == m_currentSongLoaded && HasSong()) {
        m_isLoadSongMp3Success = true;
        if (reset)
            StopSong();
        // Only the plain pipeline reuses the loaded audio as it is. The mode pipeline goes on and
        // loads it again, which is where its loop setting is applied.
        if (pipeline == Pipeline::Plain) {
            AudioReady(song, pipeline);
            return;
        }
    }
    // From here until AudioReady no song counts as loaded, so a failure does not leave the old ID
    // behind.
    m_currentSongLoaded = -1;
    const std::string fileName = song.SongNameDownload + std::string(SONG_EXTENSION);

    if (song.IsLocal) {
        const std::string resource = m_musicPath + "/" + song.SongNameDownload;
        // A local song whose resource is not found falls through to the saved file and the
        // download, like any other song.
        if (auto file = engine::Resources::Resolve(resource, {SONG_EXTENSION, ".bytes"})) {
            auto text = engine::files::ReadFile(*file);
            const bool loop = pipeline == Pipeline::Plain || isLoop;
            if (!text ||
                !m_fmodHelper.LoadSound(std::vector<std::uint8_t>(text->begin(), text->end()), true, loop)) {
                FailLoad(generation, "the built-in audio " + file->string() + " does not play");
                return;
            }
            AudioReady(song, pipeline);
            return;
        }
    }

    std::error_code ec;
    // An error is not handled here; without the folder the saved file is not found and the load
    // goes on to the download.
    fs::create_directories(m_musicPathLocal, ec);
    const fs::path saved = m_musicPathLocal / fileName;
    if (fs::is_regular_file(saved, ec)) {
        // A file cut short (by an older download or a crash) opens and plays its first part,
        // then falls silent: it is checked whole before it is used.
        const bool loop = pipeline == Pipeline::Plain || services::Battle().IsBattleOnline();
        engine::audio::OggCheckResult whole = engine::audio::CheckOggFile(saved);
        if (whole.ok && m_fmodHelper.LoadSound(saved.string(), true, loop)) {
            AudioReady(song, pipeline);
            return;
        }
        const std::string why = whole.ok ? "does not play" : whole.error;
        // The bad file is deleted so that the next load fetches it afresh instead of meeting it
        // again.
        RemoveBadFile(saved, "audio", why);
        if (afterDownload) {
            FailLoad(generation, "the downloaded audio " + saved.string() + " does not play: " + why);
            return;
        }
    }
    // The download reported success but left no file, so asking again could repeat without end.
    if (afterDownload) {
        FailLoad(generation, "the downloaded audio " + saved.string() + " is missing");
        return;
    }
    DownloadAudio(song, std::move(progress), reset, isLoop, pipeline);
}

void SoundManager::AudioReady(const SongDataModel& song, Pipeline pipeline) {
    // The flag and the ID are set before the preview starts, because PlaySongListen refuses to
    // play without the flag.
    m_isLoadSongMp3Success = true;
    m_currentSongLoaded = song.ID;
    // The preview starts only if this is still the last song chosen for listening; the player may
    // have moved on while it loaded.
    if (pipeline == Pipeline::Mode && m_isListening && song.ID == m_lastSongListeningID)
        PlaySongListen();
    // Posted before CheckLoadSong, so listeners hear that the audio is ready before they hear that
    // the whole song is.
    EventDispatcherExtension::PostEvent(this, CVEventID::LoadSongMP3Success);
    CheckLoadSong();
}

void SoundManager::DownloadAudio(const SongDataModel& song, DownloadProgressCallback progress, bool reset,
                                 bool isLoop, Pipeline pipeline) {
    const uint64_t generation = m_loadGeneration;
    auto running = m_audioDownloads.find(song.ID);
    // A song has at most one audio download at a time. Replacing the entry hands the running
    // download to the newest load; the `progress` given to this call is not used, and the first
    // callback stays in place.
    if (running != m_audioDownloads.end()) {
        // The download under way finishes this load instead.
        running->second = {generation, song, pipeline, reset, isLoop};
        return;
    }
    // Checked after the lookup above, so joining a running download does not fail for lack of
    // network.
    if (IsOffline()) {
        FailLoad(generation, engine::Concat("no network to download the audio of song ", song.ID));
        return;
    }
    // The entry and the list are filled before the request is made, so a callback that comes back
    // at once finds them and listeners of the start event already see the song as downloading.
    m_audioDownloads[song.ID] = {generation, song, pipeline, reset, isLoop};
    m_listSongDownloading.push_back(song.ID);
    EventDispatcherExtension::PostEvent(this, CVEventID::LoadSongDownloadStart);
    if (!progress) {
        CurrentDownloadProcess = 0.0f;
        // The callback may outlive this component, so it carries a lifetime token and checks it
        // before touching `this`.
        progress = [this, alive = Token()](float value) {
            if (alive.IsAlive())
                OnDownloadProgress(value);
        };
    }
    // The ID is copied because `song` is a reference that may be gone when the callbacks run.
    const int songID = song.ID;
    engine::LifetimeToken alive = Token();
    // Takes the song off the download list and returns what the download was for, unless a
    // newer load has started since (then the result is only logged).
    auto finish = [this, songID]() -> std::optional<PendingDownload> {
        std::erase(m_listSongDownloading, songID);
        return TakeDownload(m_audioDownloads, songID, "audio");
    };
    auto onSuccess = [this, alive, finish] {
        if (!alive.IsAlive())
            return;
        if (auto pending = finish()) {
            // The stored entry is used, not the arguments of the call that began the download,
            // since a later load may have replaced it. Only the mode pipeline keeps its `reset`
            // request.
            const bool reset = pending->pipeline == Pipeline::Mode && pending->reset;
            LoadAudio(pending->song, {}, reset, pending->isLoop, pending->pipeline, true);
        }
    };
    auto onFailure = [this, alive, finish, songID] {
        if (!alive.IsAlive())
            return;
        if (auto pending = finish())
            FailLoad(pending->generation, engine::Concat("the audio download of song ", songID, " failed"));
    };
    StorageManager* storage = StorageManager::Instance();
    // Instance() gives null while the application quits. Going through the failure callback also
    // clears the entry and the download list.
    if (storage == nullptr) {
        onFailure();
        return;
    }
    storage->DownloadFile(m_musicPath + "/" + song.SongNameDownload + std::string(SONG_EXTENSION), false,
                          std::move(onSuccess), std::move(onFailure), std::move(progress), true);
}

// Looks for the chart in the built-in data of a local song, then in the saved file, then downloads
// it. As with the audio, `afterDownload` turns a further problem into a failure rather than
// another download.
void SoundManager::LoadChart(const SongDataModel& song, Pipeline pipeline, bool afterDownload) {
    Initialize();
    if (m_musicPathLocal.empty())
        SetupPath();
    const uint64_t generation = m_loadGeneration;
    if (m_failedGeneration == generation)
        return;  // this load is already over
    if (!CheckStem(song))
        return;
    const std::string stem = song.SongNameDownload;
    const std::string fileName = stem + std::string(SONG_DATA_EXTENSION);

    if (song.IsLocal) {
        std::optional<std::string> text;
        // Only the mode pipeline looks for a built-in chart in save-file form; the plain one goes
        // straight to the text resource.
        if (pipeline == Pipeline::Mode) {
            const fs::path folder = engine::Paths::AssetsDir() / GameDataFilePath::MUSIC_PATH;
            auto image = engine::files::ReadFile(folder / fileName);
            if (image && IsSaveFileImage(*image)) {
                engine::SaveSettings builtIn;  // AES with the library's own password
                text = ReadSaveFileChart(folder, fileName, builtIn);
            }
        }
        // Also reached when the save-file form is absent or could not be read.
        if (!text)
            text = engine::Resources::TryLoadText(m_musicPath + "/" + stem);
        // An empty text counts as no chart and the search goes on. A text that fails validation
        // ends the load inside AcceptChart, without trying the saved file.
        if (text && !text->empty()) {
            AcceptChart(song, std::move(*text), "built-in chart");
            return;
        }
    }

    const fs::path saved = m_musicPathLocal / fileName;
    std::error_code ec;
    if (fs::exists(saved, ec)) {
        std::optional<std::string> image = engine::files::ReadFile(saved);
        std::optional<std::string> text;
        if (image && IsSaveFileImage(*image))
            text = ReadSaveFileChart(m_musicPathLocal, fileName, CVGameConfig::SaveSetting());
        // A file without the marker, or one that could not be decoded, is taken as plain chart
        // text, and the validation below decides.
        if (!text)
            text = std::move(image);
        // This wording remains only when the file gave no text at all; a failed validation
        // replaces it with the parser's reason.
        std::string why = "cannot be read";
        if (text && ValidateChart(*text, why)) {
            TakeChart(std::move(*text));
            return;
        }
        RemoveBadFile(saved, "chart", why);
        if (afterDownload) {
            FailLoad(generation, engine::Concat("the downloaded chart of song ", song.ID, " (",
                                                song.SongNameDownload, ") was rejected: ", why));
            return;
        }
        // A bad saved chart gets one fresh download, whose result comes back with `afterDownload`
        // set.
        DownloadChart(song, pipeline);
        return;
    }
    if (afterDownload) {
        FailLoad(generation, "the downloaded chart " + saved.string() + " is missing");
        return;
    }
    DownloadChart(song, pipeline);
}

void SoundManager::DownloadChart(const SongDataModel& song, Pipeline pipeline) {
    const uint64_t generation = m_loadGeneration;
    auto running = m_chartDownloads.find(song.ID);
    if (running != m_chartDownloads.end()) {
        // The same handover to the newest load as in DownloadAudio. The last two values are
        // `reset` and `isLoop`, which mean nothing for a chart.
        running->second = {generation, song, pipeline, false, false};
        return;
    }
    if (IsOffline()) {
        FailLoad(generation, engine::Concat("no network to download the chart of song ", song.ID));
        return;
    }
    // Chart downloads are not put on the downloading list, so IsDownloadSong answers for audio
    // alone.
    m_chartDownloads[song.ID] = {generation, song, pipeline, false, false};
    const int songID = song.ID;
    engine::LifetimeToken alive = Token();
    auto finish = [this, songID]() -> std::optional<PendingDownload> {
        return TakeDownload(m_chartDownloads, songID, "chart");
    };
    auto onSuccess = [this, alive, finish] {
        if (!alive.IsAlive())
            return;
        if (auto pending = finish())
            LoadChart(pending->song, pending->pipeline, true);
    };
    auto onFailure = [this, alive, finish, songID] {
        if (!alive.IsAlive())
            return;
        if (auto pending = finish())
            FailLoad(pending->generation, engine::Concat("the chart download of song ", songID, " failed"));
    };
    StorageManager* storage = StorageManager::Instance();
    if (storage == nullptr) {
        onFailure();
        return;
    }
    storage->DownloadFile(m_musicPath + "/" + song.SongNameDownload + std::string(SONG_DATA_EXTENSION), false,
                          std::move(onSuccess), std::move(onFailure), {}, false);
}

// Parses the whole chart just to learn whether it is acceptable; the parsed result is dropped and
// the text is what gets kept. `why` is left alone on success.
bool SoundManager::ValidateChart(std::string_view text, std::string& why) {
    ChartParseResult parsed = ChartParser::Parse(text);
    if (!parsed.ok)
        why = parsed.error;
    return parsed.ok;
}

bool SoundManager::AcceptChart(const SongDataModel& song, std::string text, std::string_view source) {
    std::string why;
    if (!ValidateChart(text, why)) {
        FailLoad(m_loadGeneration, engine::Concat("the ", source, " of song ", song.ID, " (",
                                                  song.SongNameDownload, ") was rejected: ", why));
        return false;
    }
    TakeChart(std::move(text));
    return true;
}

// Expects text that has passed ValidateChart. It is stored before the check below, because
// listeners of the success event may read it.
void SoundManager::TakeChart(std::string text) {
    SongDataString = std::move(text);
    m_isLoadSongDataSuccess = true;
    CheckLoadSong();
}

void SoundManager::CheckLoadSong() {
    // Both halves end here, so the one that finishes last completes the load, whichever it is.
    if (!m_isLoadSongMp3Success || !m_isLoadSongDataSuccess)
        return;
    // Lowered before the event so that one load is announced once. With the audio flag down,
    // PlaySongListen does nothing and IsPlayingSong(int) is false until audio loads again.
    m_isLoadSongMp3Success = false;
    m_isLoadSongDataSuccess = false;
    // The helper counts milliseconds: 183500 becomes 183.5 seconds.
    SoundLength = static_cast<float>(m_fmodHelper.SoundLength) / 1000.0f;
    EventDispatcherExtension::PostEvent(this, CVEventID::LoadSongSuccess);
}

// ---------------------------------------------------------------------------------------
// Previews

void SoundManager::ListenLastSong(bool isForce) {
    const ISongCatalogue& catalogue = services::Get<ISongCatalogue>();
    int songID = catalogue.DailySongToPreview();
    // With no daily song, the last song stored in the preferences is used, then the configured
    // first song, and 0 when there is no configuration.
    if (songID <= 0) {
        const int firstSong = CVGameConfig::HasInstance() ? CVGameConfig::Instance()->FirstSongID : 0;
        songID = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID, firstSong);
    }
    // Asking again for the same song does nothing unless forced, so a running preview is not
    // restarted.
    if (!isForce && songID == m_lastSongListeningID)
        return;
    m_lastSongListeningID = songID;
    // A copy: the preview may outlive a catalogue refresh.
    if (const SongDataModel* song = catalogue.FindSong(songID)) {
        const SongDataModel chosen = *song;
        LoadSongListeningPawlette(chosen, {}, false);
    }
}

void SoundManager::LoadSongListeningPawlette(const SongDataModel& songData, DownloadProgressCallback progress,
                                             bool forcePlay) {
    Initialize();
    // Both fields must be set before the load starts: AudioReady compares them to decide whether
    // to play the preview.
    m_isListening = true;
    m_lastSongListeningID = songData.ID;
    SetupPath();
    if (IsPlayingSong(songData.ID)) {
        if (forcePlay) {
            PlaySong(0.0f);
        } else {
            // Stopping comes first because PlaySongListen does nothing while the helper reports
            // playing. Either branch restarts the song from the beginning.
            StopSong();
            PlaySongListen();
        }
        EventDispatcherExtension::PostEvent(this, CVEventID::LoadSongMP3Success);
        return;
    }
    // A preview opens its own generation, so a song load still waiting for a download becomes
    // outdated.
    BeginLoad();
    LoadSongMp3Mode(songData, std::move(progress), false, true);
}

// Works as a toggle: a song that is already playing stops, unless `forcePlay` restarts it. The
// plain pipeline used here does not start playback when the audio is ready, so the caller has to.
void SoundManager::LoadSongListening(const SongDataModel& songData, DownloadProgressCallback progress,
                                     bool forcePlay) {
    Initialize();
    if (IsPlayingSong(songData.ID)) {
        if (forcePlay)
            PlaySong(0.0f);
        else
            StopSong();
        EventDispatcherExtension::PostEvent(this, CVEventID::LoadSongMP3Success);
        return;
    }
    BeginLoad();
    SetupPath();
    LoadSongMp3(songData, std::move(progress), false);
}

bool SoundManager::IsPlayingSong(int songID) const {
    return songID == m_currentSongLoaded && HasSong() && m_fmodHelper.IsPlaying && m_isLoadSongMp3Success;
}

// True once the chosen preview is loaded, even if it is stopped or paused.
bool SoundManager::IsListeningSong(int songID) const {
    return m_isListening && songID == m_currentSongLoaded;
}

bool SoundManager::IsDownloadSong(int songID) const {
    return std::find(m_listSongDownloading.begin(), m_listSongDownloading.end(), songID) !=
           m_listSongDownloading.end();
}

// ---------------------------------------------------------------------------------------
// Playback

bool SoundManager::HasSong() const {
    // The channel is fetched through a non-const helper, hence the cast; this method only asks
    // about its state.
    auto& helper = const_cast<FMODHelper&>(m_fmodHelper);
    return helper.GetChannel() != nullptr && helper.GetChannel()->IsLoaded();
}

double SoundManager::SilentPositionMs() const {
    // The silent clock stores a position and the moment it was valid. With an anchor of 2000 ms,
    // 1.5 seconds elapsed and a pitch of 2, the position is 2000 + 1.5 * 1000 * 2 = 5000 ms.
    double ms = m_silentAnchorMs;
    if (m_silentPlaying) {
        double elapsed = std::max(0.0, engine::Time::unscaledTimeAsDouble() - m_silentAnchorTime);
        ms += elapsed * 1000.0 * static_cast<double>(m_pitch);
    }
    return ms;
}

void SoundManager::SilentRebase() {
    // The position must be taken before the anchor time moves, since it is computed from the old
    // one.
    m_silentAnchorMs = SilentPositionMs();
    m_silentAnchorTime = engine::Time::unscaledTimeAsDouble();
}

void SoundManager::PlaySong(float time) {
    Initialize();
    // The music latency shifts the start position, for the loaded song and the silent clock alike.
    const std::uint32_t ms = ToMilliseconds(m_musicLatency, time);
    if (HasSong()) {
        m_fmodHelper.PlaySound(ms);
        return;
    }
    // With no song loaded, time still runs from here, so GetCurrentSongTime keeps advancing
    // without sound.
    m_silentAnchorMs = static_cast<double>(ms);
    m_silentAnchorTime = engine::Time::unscaledTimeAsDouble();
    m_silentPlaying = true;
}

void SoundManager::ResumeSong(float time) {
    Initialize();
    const std::uint32_t ms = ToMilliseconds(m_musicLatency, time);
    if (HasSong()) {
        m_fmodHelper.Resume(ms);
        return;
    }
    m_silentAnchorMs = static_cast<double>(ms);
    m_silentAnchorTime = engine::Time::unscaledTimeAsDouble();
    m_silentPlaying = true;
}

void SoundManager::StopSong() {
    Initialize();
    m_fmodHelper.Stop();
    // The silent clock is reset along with the helper, so the song time is 0 if no song is loaded.
    m_silentPlaying = false;
    m_silentAnchorMs = 0.0;
}

void SoundManager::StopSongListening() {
    m_isListening = false;
    StopSong();
}

void SoundManager::PlaySongListen() {
    if (!m_fmodHelper.IsPlaying && m_isLoadSongMp3Success)
        PlaySong(0.0f);
}

void SoundManager::CheckToPlayListeningSong() {
    if (m_isListening && m_lastSongListeningID == m_currentSongLoaded)
        PlaySongListen();
}

void SoundManager::SetPauseSong(bool isPause) {
    Initialize();
    if (HasSong()) {
        m_fmodHelper.SetPaused(isPause);
        return;
    }
    // The time run so far is folded into the anchor before the state changes. Pausing thus freezes
    // the position, and the time spent paused is not counted on resuming.
    SilentRebase();
    m_silentPlaying = !isPause;
}

void SoundManager::ChangeSpeed(float pitch) {
    Initialize();
    // Accepts speeds above 0 and up to 16; NaN and infinities are refused, and the old speed
    // stays.
    if (!std::isfinite(pitch) || pitch <= 0.0f || pitch > 16.0f) {
        engine::Log::Warning(LOG_TAG, engine::Concat("song speed refused: ", pitch));
        return;
    }
    // Must precede the new pitch. Four seconds at speed 1 and one at speed 2 make 6 seconds;
    // without this step all five would count double and give 10.
    SilentRebase();
    m_pitch = pitch;
    m_fmodHelper.ChangeSpeed(pitch);
}

void SoundManager::UpdateMusicLatency() {
    // The value is copied, so a change in the catalogue takes effect only after this call and at
    // the next PlaySong or ResumeSong.
    m_musicLatency = services::Get<ISongCatalogue>().MusicTimeLatency();
}

float SoundManager::GetCurrentSongTime() const {
    if (HasSong())
        return m_fmodHelper.CurrentSongPosition() / 1000.0f;
    return static_cast<float>(SilentPositionMs() / 1000.0);
}

bool SoundManager::IsPlayingSong() const {
    return HasSong() ? m_fmodHelper.IsPlaying : m_silentPlaying;
}

// ---------------------------------------------------------------------------------------
// Effects

bool SoundManager::ChangeSoundSetting() {
    Initialize();
    m_isSoundOn = !m_isSoundOn;
    // Stored under the key that Initialize reads. The switch affects only effects started later;
    // songs do not consult it, and running effects go on.
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::SOUND_STATUS, m_isSoundOn ? 1 : 0);
    return m_isSoundOn;
}

void SoundManager::PlaySound(std::string_view path, bool forceSound) {
    Initialize();
    if (!m_isSoundOn && !forceSound)
        return;
    // Recorded before the effect is played, so the name and the count tell what was requested, not
    // what was heard.
    m_lastSound = std::string(path);
    ++m_soundsPlayed;
    m_effects.PlayOneShot(path);
}

void SoundManager::PlaySoundInstance(std::string_view soundPath, bool forceSound) {
    Initialize();
    if (!m_isSoundOn && !forceSound)
        return;
    m_lastSound = std::string(soundPath);
    ++m_soundsPlayed;
    // One instance is kept per path, so playing the path again restarts that instance instead of
    // adding a second one.
    auto it = m_dicEventInstance.find(soundPath);
    if (it != m_dicEventInstance.end()) {
        it->second->Start();
        return;
    }
    // When no instance can be made nothing is stored, and the next call tries again.
    auto instance = m_effects.CreateInstance(soundPath);
    if (!instance)
        return;
    instance->Start();
    m_dicEventInstance.emplace(std::string(soundPath), std::move(instance));
}

// Reaches only effects begun by PlaySoundInstance; one-shots from PlaySound leave nothing to look
// up. The instance is dropped after stopping, so the next play creates a new one.
void SoundManager::StopSound(std::string_view path) {
    auto it = m_dicEventInstance.find(path);
    if (it == m_dicEventInstance.end())
        return;
    it->second->Stop();
    m_dicEventInstance.erase(it);
}

// An entry stays until StopSound removes it, so true does not mean that the effect is still
// audible.
bool SoundManager::HasSoundInstance(std::string_view path) const {
    return m_dicEventInstance.find(path) != m_dicEventInstance.end();
}

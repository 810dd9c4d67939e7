/*
 * Runs the flow from choosing a song to hearing it, and answers questions about the catalogue and
 * the player's progress. A play entry sets CurrentSong, requests the play scene, then logs and
 * stores the start; the sound load follows later, from a loading action or a routine. Song queries
 * hand the catalogue list and a view of the profile to SongQueries, which does the selecting.
 * Preferences carry the last song, the recent list, the daily pick and the vibration flag between
 * runs. InitializeBasic and InitializePiano fill the state, and OnDestroy withdraws what was
 * registered with services and scene events.
 */
#include "profile/GameManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/ListExtension.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/services/Services.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/SceneManager.h"
#include "profile/ListSongID.h"
#include "profile/ProfileManager.h"
#include "profile/SongQueries.h"

namespace {
constexpr const char* TAG = "[GameManager]";

/// The player's ownership and best results as the song queries read them.
class ProfileOwnership final : public SongOwnershipView {
public:
    // Keeps a reference, not a copy, so the view must not outlive the profile manager; it is built
    // anew for each query.
    explicit ProfileOwnership(const ProfileManager& profile) : m_profile(profile) {}
    bool IsOwned(const SongDataModel& song) const override { return m_profile.IsOwnedSongPremium(song); }
    // Uses a different profile test from IsOwned, so a song may count as owned by one and not by
    // the other.
    bool IsOwnedWithoutTier(const SongDataModel& song) const override { return m_profile.IsOwnSong(song); }
    int BestStars(int songID) const override { return m_profile.Music_GetStarTaked(songID); }
    int BestScore(int songID) const override { return m_profile.Music_GetHighscoreTaked(songID); }

private:
    const ProfileManager& m_profile;
};

// Needs a live ProfileManager, because the instance is dereferenced to build the view.
ProfileOwnership Ownership() {
    return ProfileOwnership(*ProfileManager::Instance());
}
}  // namespace

// m_catalogue is constructed before m_remote, which itself refers to m_catalogue. The lambda
// breaks that circle by reading m_remote only when called, so it must not be called while the
// members are still being constructed.
GameManager::GameManager() : m_catalogue([this]() -> const RemoteConfigDataModel& { return m_remote.Get(); }) {}

void GameManager::InitSingleton() {
    services::Install<ISongCatalogue>(this);
}

GameManager::BackActionId GameManager::AddButtonBackAction(BackAction action) {
    // Incremented before use, so the first id is 1 and 0 can serve as "no action". Ids are not
    // reused after a removal.
    BackActionId id = ++m_nextActionId;
    ListExtension::Push(m_executionQueue, Entry{id, std::move(action)});
    return id;
}

void GameManager::ExecuteButtonBackAction() {
    if (m_executionQueue.empty())
        return;
    // The entry leaves the stack before its action runs, so the action can push, remove or clear
    // entries without touching the one being executed. The local copy also keeps the callable
    // alive until it returns.
    std::optional<Entry> top = ListExtension::Pop(m_executionQueue);
    if (top && top->action)
        top->action();
}

void GameManager::RemoveButtonBackAction(BackActionId id) {
    for (auto it = m_executionQueue.begin(); it != m_executionQueue.end(); ++it) {
        if (it->id == id) {
            // Erasing invalidates the iterator, so the loop must end here. An id whose action
            // already ran or was cleared matches nothing and changes nothing.
            m_executionQueue.erase(it);
            return;
        }
    }
}

void GameManager::RemoveButtonBackAction() {
    if (!m_executionQueue.empty())
        m_executionQueue.erase(m_executionQueue.begin());
}

void GameManager::ClearButtonBackAction() {
    m_executionQueue.clear();
}

void GameManager::ButtonBackControl() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
        ExecuteButtonBackAction();
}

// The load mode is ignored, so an additive load empties the stack as well. Actions pushed before a
// scene finished loading are lost; push them afterwards.
void GameManager::ResetActionChangeScene(const engine::Scene&, engine::LoadSceneMode) {
    ClearButtonBackAction();
}

void GameManager::InitializeBasic() {
    services::Ads().InitConsent(false);
    LoadLocalRemoteConfig();
    // A missing preference reads as 1, so vibration starts on; a stored value other than 1 turns
    // it off.
    m_isVibration = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::VIBRATION_STATUS, 1) == 1;
    engine::LifetimeToken token = Token();
    // The returned id is kept so that OnDestroy can remove the hook. The token covers a call
    // arriving after the manager is gone, when touching this would be invalid.
    m_sceneLoadedHooks.push_back(engine::SceneManager::AddSceneLoaded(
        [this, token](const engine::Scene& scene, engine::LoadSceneMode mode) {
            if (token.IsAlive())
                ResetActionChangeScene(scene, mode);
        }));
}

void GameManager::ReloadGame() {
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MenuHome, {}, true);
}

// Play entries.

void GameManager::LoadSongForPlay(const SongDataModel& song, bool playPipeline) {
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr)
        return;
    if (playPipeline)
        sound->LoadSongMode(song);
    else
        sound->LoadSong(song);
}

// Captures no song: if CurrentSong is changed from song 5 to song 8 before the loading scene runs
// the action, song 8 is loaded.
std::function<void()> GameManager::CurrentSongLoadAction(bool playPipeline) {
    engine::LifetimeToken token = Token();
    return [this, token, playPipeline] {
        if (!token.IsAlive())
            return;
        if (!CurrentSong) {
            engine::Log::Warning(TAG, "the loading scene asked for the song load, but no song is current");
            return;
        }
        // Copy: the load may replace CurrentSong's target while it runs.
        const SongDataModel song = *CurrentSong;
        LoadSongForPlay(song, playPipeline);
    };
}

void GameManager::RecordSongStart(const SongDataModel& songData, bool updateRecent) {
    // ListenLastSong reads this id back, so it is stored for each start, even when the recent list
    // is left alone.
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::LAST_SONG_ID, songData.ID);
    if (updateRecent)
        SaveRecentlyPlayedSong(songData.ID);
}

void GameManager::PlaySongWithMode(const SongDataModel& songData) {
    const SongDataModel song = songData;  // the caller's record may be CurrentSong itself
    // Must come before LoadScene, whose loading action reads CurrentSong. A new object is made, so
    // holders of the previous pointer keep their old record unchanged.
    CurrentSong = std::make_shared<SongDataModel>(song);
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MainGame, CurrentSongLoadAction(true), true);
    // Logging and recording do not depend on the scene manager; the start is stored even when
    // there is none to load the scene.
    services::Analytics().LogSongStart(song);
    RecordSongStart(song, true);
}

void GameManager::PlaySong(const SongDataModel& songData, std::string_view songPlayType,
                           std::string_view songMode) {
    // Copied first because the reference may point into CurrentSong, which the next line replaces,
    // or into the catalogue.
    const SongDataModel song = songData;
    CurrentSong = std::make_shared<SongDataModel>(song);
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MainGame, CurrentSongLoadAction(false), true);
    services::Analytics().LogSongStart(song, songPlayType, songMode);
    RecordSongStart(song, false);
}

bool GameManager::PlaySong(int id, std::string_view songPlayType) {
    const SongDataModel* found = GetSongData(id);
    if (found == nullptr) {
        engine::Log::Warning(TAG, engine::Concat("song ", id, " is not in the catalogue; not played"));
        return false;
    }
    // The empty third argument selects the overload taking a record. The true returned below means
    // the id was found, not that the scene or sound has loaded.
    PlaySong(*found, songPlayType, {});
    return true;
}

void GameManager::PlaySongTutorial(const SongDataModel& songData) {
    const SongDataModel song = songData;
    CurrentSong = std::make_shared<SongDataModel>(song);
    IsPlayingTutorialSong = true;
    if (ProfileManager* profile = ProfileManager::Instance())
        profile->SetIsTutorialSongPlaying(true);
    // Only id, file stem and local flag are set; other fields keep their defaults. A stem "abc"
    // becomes "abc_tutorial", while the id stays that of the real song.
    SongDataModel tutorial;
    tutorial.ID = song.ID;
    tutorial.SongNameDownload = song.SongNameDownload + "_tutorial";
    tutorial.IsLocal = true;
    engine::LifetimeToken token = Token();
    if (CVSceneManager* scenes = CVSceneManager::Instance()) {
        // Captures the tutorial record by value instead of using CurrentSongLoadAction, which
        // would load the real song held in CurrentSong.
        scenes->LoadScene(
            SceneID::MainGame,
            [this, token, tutorial] {
                if (token.IsAlive())
                    LoadSongForPlay(tutorial, true);
            },
            true);
    }
    // Analytics and the stored history get the real song, not the tutorial record.
    services::Analytics().LogSongStart(song);
    RecordSongStart(song, true);
}

void GameManager::PlayOnlineSong(const SongDataModel& songData) {
    const SongDataModel song = songData;
    CurrentSong = std::make_shared<SongDataModel>(song);
    services::Analytics().LogSongStart(song);
    // Done before the scene load begins, so the start stays recorded even if that load fails.
    RecordSongStart(song, true);
    StartRoutine(IELoadOnlineMainGame());
}

engine::Routine GameManager::IELoadOnlineMainGame() {
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(SceneID::MainGame);
    if (op == nullptr) {
        engine::Log::Error(TAG, "the play scene cannot be loaded; the online song does not start");
        co_return;
    }
    // Yields once per frame until the scene is in; asking for the sound earlier would run the play
    // load while the old scene is still active.
    while (!op->isDone())
        co_await engine::NextFrame{};
    // Checked again here because frames have passed since PlayOnlineSong set it; the song current
    // at this moment is the one loaded.
    if (CurrentSong) {
        const SongDataModel song = *CurrentSong;
        LoadSongForPlay(song, true);
    }
}

const std::vector<int>& GameManager::LoadRecentlyPlayedSong() {
    if (m_listLastSongPlayedIDs)
        return *m_listLastSongPlayedIDs;
    // Filled with an empty list before reading, so a missing or unreadable preference is
    // remembered as empty and not parsed again on each call.
    m_listLastSongPlayedIDs.emplace();
    const std::string stored = engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED);
    if (stored.empty())
        return *m_listLastSongPlayedIDs;
    ListSongID recent;
    if (!engine::FromJsonText(stored, recent, CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED)) {
        engine::Log::Warning(TAG, "the recently played list cannot be read; starting a new one");
        return *m_listLastSongPlayedIDs;
    }
    *m_listLastSongPlayedIDs = std::move(recent.ListIDs);
    return *m_listLastSongPlayedIDs;
}

void GameManager::SaveRecentlyPlayedSong(int id) {
    // Called for its effect: it fills the optional that the next line dereferences, and keeps
    // earlier songs from being overwritten by a list holding only this one.
    LoadRecentlyPlayedSong();
    std::vector<int>& ids = *m_listLastSongPlayedIDs;
    // Removing the id first keeps the list free of duplicates. With 5, 7, 9 stored, playing 7
    // leaves 5, 9 and then gives 7, 5, 9. A new id on a full list of 30 makes 31, and the resize
    // drops the oldest.
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    ids.insert(ids.begin(), id);
    if (ids.size() > MAX_RECENT_SONGS)
        ids.resize(MAX_RECENT_SONGS);
    ListSongID record;
    record.ListIDs = ids;
    engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED, engine::ToJsonText(record));
}

void GameManager::ListenLastSong() {
    // The fallback counts only when no song was ever started. If the resulting id is not in the
    // catalogue, the lookup below ends the method silently.
    const int fallback = CVGameConfig::HasInstance() ? CVGameConfig::Instance()->FirstSongID : 0;
    const int songID = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID, fallback);
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr || sound->IsPlayingSong(songID))
        return;
    const SongDataModel* found = GetSongData(songID);
    if (found == nullptr)
        return;
    // Copied so the sound calls do not depend on a pointer into the catalogue list.
    const SongDataModel song = *found;
    sound->LoadSongListening(song, {}, true);
    sound->PlaySongListen();
}

SongDifficult GameManager::ConvertBattleModeToSongDifficulty(BattleMode battleMode) {
    switch (battleMode) {
        case BattleMode::SuperStar:
            return SongDifficult::Extreme;
        case BattleMode::Professional:
            return SongDifficult::Hard;
        default:
            return SongDifficult::Medium;
    }
}

int GameManager::GetBattleOnlineSongID(BattleMode battleMode) const {
    const std::vector<SongDataModel> songs = Music_SearchSong(ConvertBattleModeToSongDifficulty(battleMode));
    if (songs.empty()) {
        engine::Log::Warning(TAG, "the catalogue has no song of the battle mode's difficulty");
        return 0;
    }
    // The index is used directly, so this relies on Range leaving out its upper bound: 3 songs
    // give 0, 1 or 2. The empty case has already returned, so the range holds at least one index.
    const int index = engine::Random::Range(0, static_cast<int>(songs.size()));
    return songs[static_cast<size_t>(index)].ID;
}

// Device settings.

void GameManager::TriggerVibration() {
    if (m_isVibration)
        services::Device().LightImpactHaptic();
}

bool GameManager::ChangeViabrtionSetting() {
    m_isVibration = !m_isVibration;
    // Written at once as 1 or 0, the form InitializeBasic compares against on the next start.
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::VIBRATION_STATUS, m_isVibration ? 1 : 0);
    return m_isVibration;
}

bool GameManager::IsConnectionOnline() {
    return engine::net::Reachability::Get() != engine::net::NetworkReachability::NotReachable;
}

void GameManager::Update() {
    ButtonBackControl();
}

void GameManager::OnDestroy() {
    // Stops the refresh first, since it works on the catalogue owned by this object.
    m_refresh.Cancel();
    // Withdraws the service only if it is still this object, so a catalogue installed later by
    // another instance is left in place.
    if (&services::Get<ISongCatalogue>() == this)
        services::Install<ISongCatalogue>(nullptr);
    for (uint64_t id : m_sceneLoadedHooks)
        engine::SceneManager::RemoveSceneLoaded(id);
    m_sceneLoadedHooks.clear();
    SingletonMono<GameManager>::OnDestroy();
}

// Remote configuration and catalogue.

void GameManager::LoadLocalizeSupport() {
    // Has() is asked first because Get() would load a record on demand; with none held, an empty
    // text is passed instead.
    m_catalogue.LoadLocalizeSupport(m_remote.Has() ? m_remote.Get().LocalizeSupport : std::string());
}

void GameManager::InitializePiano() {
    // Reading the configuration loads it if needed. The first song is set before the catalogue
    // work, and ListenLastSong later uses it as its fallback.
    if (RemoteConfigData().SongIndex == 1 && CVGameConfig::HasInstance())
        CVGameConfig::Instance()->FirstSongID = 200001;
    // Keep this order: the version document is chosen before the list is loaded, and the local
    // catalogue is in place before the download starts.
    LoadGameDataVersion();
    LoadListSongServers();
    DownloadGameDataVersion();
}

int GameManager::DailySongToPreview() const {
    // Returns before the query, so no new daily pick is drawn or stored once a song has been
    // current or while daily songs are off.
    if (CurrentSong || !UI_EnableSongDaily)
        return 0;
    // Clamps a negative id to 0, leaving callers a single value for "no song".
    return std::max(Music_GetRandomDailySong(), 0);
}

// Song queries.

std::vector<SongDataModel> GameManager::Music_GetListSongByID(const std::vector<int>& listIDs) const {
    return SongQueries::ByIDs(ListSong.ListSong, listIDs);
}

std::vector<SongDataModel> GameManager::Music_SearchSong(std::string_view nameSearch) const {
    return SongQueries::SearchByName(ListSong.ListSong, nameSearch);
}

std::vector<SongDataModel> GameManager::Music_SearchSong(SongDifficult songDifficult) const {
    return SongQueries::ByDifficulty(ListSong.ListSong, songDifficult);
}

std::vector<SongDataModel> GameManager::Music_GetListSongTag(SongTag songTag) const {
    return SongQueries::ByTag(ListSong.ListSong, songTag);
}

std::vector<SongDataModel> GameManager::Music_GetListSongLabel(SongLabel songLabel) const {
    return SongQueries::ByLabel(ListSong.ListSong, songLabel);
}

std::vector<SongDataModel> GameManager::Music_GetListSongLocked() const {
    // The ownership view is a temporary that lives until this call returns, so the query must not
    // keep a reference to it.
    return SongQueries::Locked(ListSong.ListSong, Ownership());
}

std::optional<SongDataModel> GameManager::Music_GetNextSongLocked() const {
    return SongQueries::NextLocked(ListSong.ListSong, Ownership());
}

std::vector<SongDataModel> GameManager::Music_GetListSongUncompleted() const {
    return SongQueries::Uncompleted(ListSong.ListSong, Ownership());
}

std::vector<SongDataModel> GameManager::Music_GetListRecentlySongPlayed() const {
    // Parses the preference instead of using the cached ids, which a const method cannot fill.
    // Both agree after a save, because SaveRecentlyPlayedSong writes the complete list.
    const std::string stored = engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED);
    if (stored.empty())
        return {};
    ListSongID recent;
    if (!engine::FromJsonText(stored, recent, CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED)) {
        engine::Log::Warning(TAG, "the recently played list cannot be read; showing none");
        return {};
    }
    return Music_GetListSongByID(recent.ListIDs);
}

std::vector<SongDataModel> GameManager::Music_GetListSongFavorite() const {
    return Music_GetListSongByID(ProfileManager::Instance()->ListSongFavorite());
}

std::vector<SongDataModel> GameManager::Music_GetRandomSongResult(const SongDataModel* currentSong, int count,
                                                                  int countMix) const {
    return SongQueries::NextSongsForResult(ListSong.ListSong, Ownership(), currentSong, count, countMix,
                                           SongQueries::EngineRandom());
}

std::vector<SongDataModel> GameManager::GetRandomSongResult(int count) const {
    // No random source is passed here, unlike in Music_GetRandomSongResult.
    return SongQueries::RandomSongResult(ListSong.ListSong, Ownership(), count);
}

std::optional<SongDataModel> GameManager::GetSongNextSong() const {
    if (!CurrentSong)
        return std::nullopt;
    // Matches by id, so it works although CurrentSong is a separate copy and not an element of the
    // catalogue.
    return SongQueries::NextSong(ListSong.ListSong, CurrentSong->ID);
}

int GameManager::Music_GetRandomDailySong() const {
    // The query itself touches no preferences: the stored pick, the clock and the random source go
    // in, and a state to save may come back.
    const SongQueries::DailySongState stored{
        engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::DAILY_SONG_DATE_CHECK),
        engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::DAILY_SONG_ID, 0)};
    const SongQueries::DailySongPick pick = SongQueries::DailySong(
        ListSong.ListSong, Ownership(), stored, engine::DateTime::Now(), SongQueries::EngineRandom());
    // Date and id are written together so that the next call reads a matching pair. This means a
    // const query can still change preferences.
    if (pick.store) {
        engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::DAILY_SONG_DATE_CHECK, pick.store->dateCheck);
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::DAILY_SONG_ID, pick.store->songID);
    }
    return pick.songID;
}

int GameManager::CalculateSongOwned() const {
    return CalculateSongOwnedInAListSong(ListSong.ListSong);
}

int GameManager::CalculateSongOwnedInAListSong(const std::vector<SongDataModel>& listSongData) const {
    return SongQueries::CountOwned(listSongData, Ownership());
}

// Albums.

const std::vector<ListSongAlbum>* GameManager::GetAllSongAlbums() {
    // The pointer refers to the cached list, so it stays valid only until the cache is reset or
    // the manager is destroyed.
    if (m_allSongAlbums)
        return &*m_allSongAlbums;
    const std::optional<std::string> text = engine::Resources::LoadText(ALBUM_RESOURCE);
    if (!text)
        return nullptr;
    m_allSongAlbums = SongQueries::ReadAlbums(*text);
    return m_allSongAlbums ? &*m_allSongAlbums : nullptr;
}

std::optional<ListSongAlbum> GameManager::GetSongAlbumToShow() {
    const std::vector<ListSongAlbum>* albums = GetAllSongAlbums();
    if (albums == nullptr)
        return std::nullopt;
    // The poster index is read but not advanced here. With index 5 and 3 eligible albums, 5 modulo
    // 3 is 2, which picks the third.
    return SongQueries::AlbumToShow(*albums, ListSong.ListSong, Ownership(),
                                    ProfileManager::Instance()->UserData.IndexShowAlbumPoster);
}

bool GameManager::NakamaAvailable() {
    const ProfileManager* profile = ProfileManager::Instance();
    return profile != nullptr && profile->IsOnlineUnlocked();
}

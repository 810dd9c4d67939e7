#include "profile/GameManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/GameDataFilePath.h"
#include "framework/ListExtension.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/StorageManager.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/SceneManager.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/ListSongID.h"
#include "profile/ListSongServersReader.h"
#include "profile/ProfileManager.h"

namespace {
constexpr const char* TAG = "[GameManager]";

/// System language -> country code, used when the device reports no network country.
constexpr std::array<std::pair<std::string_view, std::string_view>, 43> COUTRY_CODES{{
    {"Afrikaans", "ZA"},
    {"Arabic", "SA"},
    {"Basque", "US"},
    {"Belarusian", "BY"},
    {"Bulgarian", "BJ"},
    {"Catalan", "ES"},
    {"Chinese", "CN"},
    {"Czech", "HK"},
    {"Danish", "DK"},
    {"Dutch", "BE"},
    {"English", "US"},
    {"Estonian", "EE"},
    {"Faroese", "FU"},
    {"Finnish", "FI"},
    {"French", "FR"},
    {"German", "DE"},
    {"Greek", "JR"},
    {"Hebrew", "IL"},
    {"Icelandic", "IS"},
    {"Indonesian", "ID"},
    {"Italian", "IT"},
    {"Japanese", "JP"},
    {"Korean", "KR"},
    {"Latvian", "LV"},
    {"Lithuanian", "LT"},
    {"Norwegian", "NO"},
    {"Polish", "PL"},
    {"Portuguese", "BR"},
    {"Romanian", "RO"},
    {"Russian", "RU"},
    {"SerboCroatian", "SP"},
    {"Slovak", "SK"},
    {"Slovenian", "SI"},
    {"Spanish", "MX"},
    {"Swedish", "SE"},
    {"Thai", "TH"},
    {"Turkish", "TR"},
    {"Ukrainian", "UA"},
    {"Vietnamese", "VN"},
    {"ChineseSimplified", "CN"},
    {"ChineseTraditional", "CN"},
    {"Unknown", "US"},
    {"Hungarian", "HU"},
}};

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

/// Text saved under the shared key in `file`; nullopt (with a warning naming `what`) when the
/// file exists but cannot be read, and nullopt silently when it is missing.
std::optional<std::string> LoadSavedText(std::string_view file, std::string_view what) {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    if (!engine::SaveFileStore::FileExists(file, settings))
        return std::nullopt;
    engine::LoadResult stored = engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, file, settings);
    if (!stored.Ok()) {
        engine::Log::Warning(TAG, engine::Concat("the saved ", what, " \"", file, "\" cannot be read (",
                                                 engine::ToString(stored.status), ")"));
        return std::nullopt;
    }
    return std::move(stored.value);
}

/// `file` under the storage base `base`.
std::string StorageAddress(const std::string& base, std::string_view file) {
    std::string url = base;
    if (!url.empty() && url.back() == '/')
        url.pop_back();
    url += '/';
    url += file;
    return url;
}

void LogFailedDownload(std::string_view what, const std::string& url,
                       const engine::net::HttpResponse& response) {
    engine::Log::Warning(TAG, engine::Concat("the ", what, " could not be fetched from \"", url, "\" (",
                                             engine::net::ToString(response.Result), ", status ",
                                             response.Status, "); the catalogue stays as it is"));
}
}  // namespace

GameManager::BackActionId GameManager::AddButtonBackAction(BackAction action) {
    BackActionId id = ++m_nextActionId;
    ListExtension::Push(m_executionQueue, Entry{id, std::move(action)});
    return id;
}

void GameManager::ExecuteButtonBackAction() {
    if (m_executionQueue.empty())
        return;
    std::optional<Entry> top = ListExtension::Pop(m_executionQueue);
    if (top && top->action)
        top->action();
}

void GameManager::RemoveButtonBackAction(BackActionId id) {
    for (auto it = m_executionQueue.begin(); it != m_executionQueue.end(); ++it) {
        if (it->id == id) {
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

void GameManager::ResetActionChangeScene(const engine::Scene&, engine::LoadSceneMode) {
    ClearButtonBackAction();
}

void GameManager::InitializeBasic() {
    StartRoutine(IEConsentStep());
    LoadLocalRemoteConfig();
    m_isVibration = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::VIBRATION_STATUS, 1) == 1;
    engine::LifetimeToken token = Token();
    m_sceneLoadedHooks.push_back(engine::SceneManager::AddSceneLoaded(
        [this, token](const engine::Scene& scene, engine::LoadSceneMode mode) {
            if (token.IsAlive())
                ResetActionChangeScene(scene, mode);
        }));
}

engine::Routine GameManager::IEConsentStep() {
    // No consent form is shown: after a short pause consent counts as given.
    co_await engine::WaitForSeconds(0.5f);
    if (m_isConsentCompleted)
        co_return;
    m_isConsentCompleted = true;
    engine::Log::Info(TAG, "consent step completed; the ads SDK may start");
    if (Hooks.ConsentCompleted)
        Hooks.ConsentCompleted();
}

void GameManager::ReloadGame() {
    if (Hooks.InitializeAchievements)
        Hooks.InitializeAchievements();
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MenuHome, {}, true);
}

// Play entries.

void GameManager::LoadSongForPlay(const SongDataModel& song, bool playPipeline) {
    if (Hooks.LoadSongForPlay) {
        Hooks.LoadSongForPlay(song, playPipeline);
        return;
    }
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr)
        return;
    if (playPipeline)
        sound->LoadSongMode(song);
    else
        sound->LoadSong(song);
}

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

void GameManager::RecordSongStart(const SongDataModel& songData, std::string_view playType,
                                  std::string_view mode, bool updateRecent) {
    if (Hooks.LogSongStart)
        Hooks.LogSongStart(songData, playType, mode);
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::LAST_SONG_ID, songData.ID);
    if (updateRecent)
        SaveRecentlyPlayedSong(songData.ID);
}

void GameManager::PlaySongWithMode(const SongDataModel& songData) {
    const SongDataModel song = songData;  // the caller's record may be CurrentSong itself
    CurrentSong = std::make_shared<SongDataModel>(song);
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MainGame, CurrentSongLoadAction(true), true);
    RecordSongStart(song, {}, {}, true);
}

void GameManager::PlaySong(const SongDataModel& songData, std::string_view songPlayType,
                           std::string_view songMode) {
    const SongDataModel song = songData;
    CurrentSong = std::make_shared<SongDataModel>(song);
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MainGame, CurrentSongLoadAction(false), true);
    RecordSongStart(song, songPlayType, songMode, false);
}

bool GameManager::PlaySong(int id, std::string_view songPlayType) {
    const SongDataModel* found = GetSongData(id);
    if (found == nullptr) {
        engine::Log::Warning(TAG, engine::Concat("song ", id, " is not in the catalogue; not played"));
        return false;
    }
    PlaySong(*found, songPlayType, {});
    return true;
}

void GameManager::PlaySongTutorial(const SongDataModel& songData) {
    const SongDataModel song = songData;
    CurrentSong = std::make_shared<SongDataModel>(song);
    IsPlayingTutorialSong = true;
    if (ProfileManager* profile = ProfileManager::Instance())
        profile->SetIsTutorialSongPlaying(true);
    SongDataModel tutorial;
    tutorial.ID = song.ID;
    tutorial.SongNameDownload = song.SongNameDownload + "_tutorial";
    tutorial.IsLocal = true;
    engine::LifetimeToken token = Token();
    if (CVSceneManager* scenes = CVSceneManager::Instance()) {
        scenes->LoadScene(
            SceneID::MainGame,
            [this, token, tutorial] {
                if (token.IsAlive())
                    LoadSongForPlay(tutorial, true);
            },
            true);
    }
    RecordSongStart(song, {}, {}, true);
}

void GameManager::PlayOnlineSong(const SongDataModel& songData) {
    const SongDataModel song = songData;
    CurrentSong = std::make_shared<SongDataModel>(song);
    RecordSongStart(song, {}, {}, true);
    StartRoutine(IELoadOnlineMainGame());
}

engine::Routine GameManager::IELoadOnlineMainGame() {
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(SceneID::MainGame);
    if (op == nullptr) {
        engine::Log::Error(TAG, "the play scene cannot be loaded; the online song does not start");
        co_return;
    }
    while (!op->isDone())
        co_await engine::NextFrame{};
    if (CurrentSong) {
        const SongDataModel song = *CurrentSong;
        LoadSongForPlay(song, true);
    }
}

const std::vector<int>& GameManager::LoadRecentlyPlayedSong() {
    if (m_listLastSongPlayedIDs)
        return *m_listLastSongPlayedIDs;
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
    LoadRecentlyPlayedSong();
    std::vector<int>& ids = *m_listLastSongPlayedIDs;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    ids.insert(ids.begin(), id);
    if (ids.size() > MAX_RECENT_SONGS)
        ids.resize(MAX_RECENT_SONGS);
    ListSongID record;
    record.ListIDs = ids;
    engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED, engine::ToJsonText(record));
}

void GameManager::ListenLastSong() {
    const int fallback = CVGameConfig::HasInstance() ? CVGameConfig::Instance()->FirstSongID : 0;
    const int songID = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID, fallback);
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr || sound->IsPlayingSong(songID))
        return;
    const SongDataModel* found = GetSongData(songID);
    if (found == nullptr)
        return;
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
    const int index = engine::Random::Range(0, static_cast<int>(songs.size()));
    return songs[static_cast<size_t>(index)].ID;
}

// Device settings.

void GameManager::TriggerVibration() {
    if (m_isVibration && Hooks.LightImpactHaptic)
        Hooks.LightImpactHaptic();
}

bool GameManager::ChangeViabrtionSetting() {
    m_isVibration = !m_isVibration;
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
    m_versionRequest.Cancel();
    m_listRequest.Cancel();
    for (uint64_t id : m_sceneLoadedHooks)
        engine::SceneManager::RemoveSceneLoaded(id);
    m_sceneLoadedHooks.clear();
    SingletonMono<GameManager>::OnDestroy();
}

// Remote configuration.

const RemoteConfigDataModel& GameManager::RemoteConfigData() {
    if (!m_remoteConfigData)
        LoadLocalRemoteConfig();
    return *m_remoteConfigData;
}

void GameManager::LoadLocalRemoteConfig() {
    if (m_remoteConfigData)
        return;
    const std::string_view file = GameDataFilePath::REMOTE_CONFIG_PATH;
    std::optional<RemoteConfigDataModel> record;
    if (engine::SaveFileStore::FileExists(file, CVGameConfig::SaveSetting())) {
        std::optional<std::string> saved = LoadSavedText(file, "remote configuration");
        RemoteConfigDataModel parsed;
        if (saved && !saved->empty() && engine::FromJsonText(*saved, parsed, "saved RemoteConfigData")) {
            record = std::move(parsed);
            engine::Log::Info(TAG, "remote configuration: the saved copy");
        } else {
            engine::Log::Warning(TAG, "the saved remote configuration is unusable; using the built-in copy");
            if (!saved) {
                // An unreadable copy would block every later save of fetched values; it holds
                // nothing the next fetch does not bring back.
                engine::SaveFileStore::DeleteFile(file, CVGameConfig::SaveSetting());
            }
        }
    }
    if (!record) {
        std::optional<std::string> builtIn = engine::Resources::TryLoadText(file);
        RemoteConfigDataModel parsed;
        if (!builtIn || builtIn->empty()) {
            engine::Log::Warning(TAG, "no built-in remote configuration; using the defaults");
        } else if (!engine::FromJsonText(*builtIn, parsed, "built-in RemoteConfigData")) {
            engine::Log::Warning(TAG,
                                 "the built-in remote configuration cannot be parsed; using the defaults");
        } else {
            record = std::move(parsed);
            engine::Log::Info(TAG, "remote configuration: the built-in copy");
        }
    }
    UpdateNewRemoteconfig(record ? *record : RemoteConfigDataModel{}, false);
}

void GameManager::UpdateNewRemoteconfig(const RemoteConfigDataModel& newRemoteData, bool isSaveFile) {
    m_remoteConfigData = newRemoteData;
    if (Hooks.SetupAdsConfig)
        Hooks.SetupAdsConfig(*m_remoteConfigData);
    UpdateStorageURL();
    LoadLocalizeSupport();
    if (isSaveFile) {
        const std::string_view file = GameDataFilePath::REMOTE_CONFIG_PATH;
        if (!engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, engine::ToJsonText(*m_remoteConfigData),
                                         file, CVGameConfig::SaveSetting())) {
            engine::Log::Error(TAG, "the remote configuration could not be saved; the previous copy is kept");
        }
    }
}

void GameManager::UpdateStorageURL() {
    if (!CVGameConfig::HasInstance())
        return;
    const std::vector<std::string>& urls = CVGameConfig::Instance()->URLStorages;
    if (urls.empty())
        return;
    m_urlStorage = urls.front();
    if (StorageManager* storage = StorageManager::Instance())
        storage->SetupURLBackup(urls);
}

void GameManager::LoadLocalizeSupport() {
    const std::string& text = m_remoteConfigData ? m_remoteConfigData->LocalizeSupport : std::string();
    if (text.empty()) {
        m_localizeSupport = LocalizeSupport{};
        return;
    }
    LocalizeSupport parsed;
    if (!engine::FromJsonText(text, parsed, "LocalizeSupport")) {
        engine::Log::Warning(TAG,
                             "LocalizeSupport cannot be parsed; the previous country and region lists stay");
        return;
    }
    m_localizeSupport = std::move(parsed);
}

// Song catalogue.

void GameManager::InitializePiano() {
    if (RemoteConfigData().SongIndex == 1 && CVGameConfig::HasInstance())
        CVGameConfig::Instance()->FirstSongID = 200001;
    LoadGameDataVersion();
    LoadListSongServers();
    DownloadGameDataVersion();
}

void GameManager::LoadGameDataVersion() {
    const std::string_view name = GameDataFilePath::GAME_CONFIG_VERSION_PATH;
    GameConfigVersion builtIn;
    std::optional<std::string> builtInText = engine::Resources::TryLoadText(name);
    if (!builtInText || !engine::FromJsonText(*builtInText, builtIn, "built-in GameConfigVersion")) {
        engine::Log::Warning(TAG,
                             "the built-in catalogue version is missing or unreadable; taking version 0");
        builtIn = GameConfigVersion{};
    }
    m_isNewerConfigInAPK = true;
    const std::string savedName = std::string(name) + std::string(DATA_EXTENSION);
    if (!engine::SaveFileStore::FileExists(savedName, CVGameConfig::SaveSetting())) {
        m_gameDataVersion = builtIn;
        return;
    }
    std::optional<std::string> savedText = LoadSavedText(savedName, "catalogue version");
    GameConfigVersion saved;
    if (!savedText || savedText->empty() ||
        !engine::FromJsonText(*savedText, saved, "saved GameConfigVersion")) {
        engine::Log::Warning(TAG, "the saved catalogue version is unusable; using the built-in catalogue");
        m_gameDataVersion.reset();
        return;
    }
    if (builtIn.Version >= saved.Version) {
        m_gameDataVersion = builtIn;
    } else {
        m_gameDataVersion = saved;
        m_isNewerConfigInAPK = false;
    }
}

void GameManager::LoadListSongServers() {
    const std::string_view baseName = GameDataFilePath::LIST_SONG_SERVERS_PATH;
    const std::string located = GetFileNameSpecificLocation(baseName);
    std::optional<std::string> text;
    std::string source;
    if (!m_isNewerConfigInAPK) {
        const std::string savedName = located + std::string(DATA_EXTENSION);
        text = LoadSavedText(savedName, "catalogue");
        if (text && !text->empty()) {
            source = "saved " + savedName;
        } else {
            text.reset();
        }
    }
    if (!text) {
        text = engine::Resources::TryLoadText(located);
        source = "built-in " + located;
    }
    if (!text && located != baseName) {
        text = engine::Resources::TryLoadText(baseName);
        source = "built-in " + std::string(baseName);
    }
    ListSongServersConfig parsed;
    if (text && ListSongServersReader::Read(*text, parsed, source)) {
        ListSong = std::move(parsed);
        return;
    }
    if (source.rfind("saved ", 0) == 0) {
        // A saved copy that does not parse: fall back to the built-in lists.
        std::optional<std::string> builtIn = engine::Resources::TryLoadText(located);
        if (!builtIn)
            builtIn = engine::Resources::TryLoadText(baseName);
        if (builtIn && ListSongServersReader::Read(*builtIn, parsed, "built-in ListSongServers")) {
            engine::Log::Warning(
                TAG, engine::Concat("the ", source, " cannot be parsed; using the built-in list"));
            ListSong = std::move(parsed);
            return;
        }
    }
    engine::Log::Error(TAG, engine::Concat("no song catalogue could be loaded (tried ", source,
                                           "); the catalogue stays as it was"));
}

bool GameManager::IsRefreshingCatalogue() const {
    return (m_versionRequest.IsValid() && !m_versionRequest.IsDone()) ||
           (m_listRequest.IsValid() && !m_listRequest.IsDone());
}

void GameManager::DownloadGameDataVersion() {
    if (IsRefreshingCatalogue()) {
        engine::Log::Info(TAG, "a catalogue refresh is already running");
        return;
    }
    if (m_urlStorage.empty()) {
        engine::Log::Info(TAG, "no storage base address; the catalogue is not refreshed");
        return;
    }
    if (!m_gameDataVersion) {
        engine::Log::Info(TAG, "no catalogue version in use; the catalogue is not refreshed this run");
        return;
    }
    if (engine::net::Reachability::Get() == engine::net::NetworkReachability::NotReachable) {
        engine::Log::Info(TAG, "offline; the catalogue is not refreshed");
        return;
    }
    const std::string url = StorageAddress(
        m_urlStorage, std::string(GameDataFilePath::GAME_CONFIG_VERSION_PATH) + std::string(DATA_EXTENSION));
    engine::LifetimeToken token = Token();
    m_versionRequest = engine::net::HttpClient::Instance().Get(
        url, [this, token, url](const engine::net::HttpResponse& response) {
            if (!token.IsAlive())
                return;
            if (!response.IsSuccess()) {
                LogFailedDownload("catalogue version", url, response);
                return;
            }
            OnGameDataVersionDownloaded(url, response.Body);
        });
}

void GameManager::OnGameDataVersionDownloaded(const std::string& url, const std::string& body) {
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("Version") ||
        !document["Version"].is_number_integer() || !document.contains("VersionSongServes") ||
        !document["VersionSongServes"].is_number_integer()) {
        engine::Log::Warning(
            TAG, engine::Concat("the reply from \"", url, "\" is not a catalogue version document; ignored"));
        return;
    }
    GameConfigVersion fetched;
    if (!engine::FromJson(document, fetched, "downloaded GameConfigVersion") || !m_gameDataVersion)
        return;
    if (fetched.Version <= m_gameDataVersion->Version) {
        engine::Log::Info(TAG, engine::Concat("the catalogue is current (version ",
                                              m_gameDataVersion->Version, ", server ", fetched.Version, ")"));
        return;
    }
    if (!CheckVersionToDownloadFile(fetched, body)) {
        engine::Log::Info(TAG, engine::Concat("server catalogue version ", fetched.Version,
                                              " announces no list newer than the one in use"));
    }
}

bool GameManager::CheckVersionToDownloadFile(const GameConfigVersion& newConfigVersion,
                                             std::string versionText) {
    if (ListSong.Version >= newConfigVersion.VersionSongServes)
        return false;
    DownloadSongServers(std::move(versionText));
    return true;
}

void GameManager::DownloadSongServers(std::string versionText) {
    if (m_urlStorage.empty())
        return;
    const std::string file =
        GetFileNameSpecificLocation(GameDataFilePath::LIST_SONG_SERVERS_PATH) + std::string(DATA_EXTENSION);
    const std::string url = StorageAddress(m_urlStorage, file);
    engine::LifetimeToken token = Token();
    m_listRequest.Cancel();
    m_listRequest = engine::net::HttpClient::Instance().Get(
        url, [this, token, url, file,
              versionText = std::move(versionText)](const engine::net::HttpResponse& response) {
            if (!token.IsAlive())
                return;
            if (!response.IsSuccess()) {
                LogFailedDownload("catalogue", url, response);
                return;
            }
            OnSongServersDownloaded(file, response.Body, versionText);
        });
}

void GameManager::OnSongServersDownloaded(const std::string& file, const std::string& body,
                                          const std::string& versionText) {
    ListSongServersConfig fetched;
    if (!ListSongServersReader::Read(body, fetched, "downloaded " + file)) {
        engine::Log::Warning(TAG,
                             engine::Concat("the downloaded \"", file, "\" is not a catalogue; ignored"));
        return;
    }
    if (fetched.ListSong.empty()) {
        engine::Log::Warning(TAG, engine::Concat("the downloaded \"", file, "\" holds no songs; ignored"));
        return;
    }
    const int appVersion = CVGameConfig::HasInstance() ? CVGameConfig::Instance()->APKVersionConfig : 0;
    if (appVersion < fetched.MinVersionSupport) {
        engine::Log::Info(TAG, engine::Concat("the downloaded \"", file, "\" needs catalogue version ",
                                              fetched.MinVersionSupport, " of the app (this one has ",
                                              appVersion, "); ignored"));
        return;
    }
    // The version document goes out only after its list, so that a list that was not saved
    // is fetched again on a later start.
    if (!SaveCatalogueFile(file, body, "catalogue"))
        return;
    ListSong = std::move(fetched);
    engine::Log::Info(
        TAG, engine::Concat("catalogue version ", ListSong.Version, " from the storage server is in use"));
    if (!versionText.empty()) {
        SaveCatalogueFile(
            std::string(GameDataFilePath::GAME_CONFIG_VERSION_PATH) + std::string(DATA_EXTENSION),
            versionText, "catalogue version");
    }
}

bool GameManager::SaveCatalogueFile(const std::string& file, const std::string& text, std::string_view what) {
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    if (engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, file, settings))
        return true;
    // The store never overwrites a copy it cannot read. Such a copy holds nothing the
    // server cannot send again, so it goes; a readable one is kept.
    const engine::LoadStatus existing =
        engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, file, settings).status;
    const bool unreadable = existing != engine::LoadStatus::Ok &&
                            existing != engine::LoadStatus::MissingFile &&
                            existing != engine::LoadStatus::MissingKey;
    if (unreadable && engine::SaveFileStore::DeleteFile(file, settings) &&
        engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, file, settings)) {
        engine::Log::Warning(TAG,
                             engine::Concat("the saved ", what, " \"", file,
                                            "\" could not be read and was replaced by the downloaded one"));
        return true;
    }
    engine::Log::Error(TAG, engine::Concat("the downloaded ", what, " could not be saved as \"", file,
                                           "\"; the previous copy is kept"));
    return false;
}

std::string GameManager::GetFileNameSpecificLocation(std::string_view fileName) {
    const RemoteConfigDataModel& config = RemoteConfigData();
    const std::string name(fileName);
    if (config.SongIndex != 0)
        return name + "_" + std::to_string(config.SongIndex);
    std::string country = GetCountryCode();
    if (CVGameConfig::HasInstance()) {
        const CVGameConfig* gameConfig = CVGameConfig::Instance();
        if (gameConfig->IsDebugMode && !gameConfig->DebugConfig.CurrentCountry.empty())
            country = gameConfig->DebugConfig.CurrentCountry;
    }
    auto logLocation = [](std::string_view id) {
        if (Hooks.LogEventWithID)
            Hooks.LogEventWithID("user_location_detected", id);
    };
    if (config.SongUseCountry && Contains(m_localizeSupport.ListCountry, country)) {
        logLocation(country);
        return name + "_" + country;
    }
    if (config.SongUseRegion) {
        for (const RegionDataModel& region : m_localizeSupport.ListRegion) {
            if (Contains(region.ListCountry, country)) {
                logLocation(region.ID);
                return name + "_" + region.ID;
            }
        }
    }
    logLocation("global");
    return name;
}

std::string_view GameManager::CountryCodeOfLanguage(std::string_view language) {
    for (const auto& [name, code] : COUTRY_CODES) {
        if (name == language)
            return code;
    }
    return "US";
}

std::string GameManager::GetCountryCode() const {
    std::string code = Hooks.NetworkCountryCode ? Hooks.NetworkCountryCode() : std::string();
    if (code.empty()) {
        const std::string language = Hooks.SystemLanguage ? Hooks.SystemLanguage() : std::string("Unknown");
        code = std::string(CountryCodeOfLanguage(language));
    }
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return code;
}

// Song queries.

namespace {

std::string Lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

template <class Pred>
std::vector<SongDataModel> Where(const std::vector<SongDataModel>& songs, Pred pred) {
    std::vector<SongDataModel> found;
    for (const SongDataModel& song : songs) {
        if (pred(song))
            found.push_back(song);
    }
    return found;
}

bool HasSong(const std::vector<SongDataModel>& list, int songID) {
    return std::any_of(list.begin(), list.end(), [songID](const SongDataModel& s) { return s.ID == songID; });
}

}  // namespace

std::vector<SongDataModel> GameManager::Music_GetListSongByID(const std::vector<int>& listIDs) const {
    return ListSong.GetListSong(listIDs);
}

std::vector<SongDataModel> GameManager::Music_SearchSong(std::string_view nameSearch) const {
    if (nameSearch.empty())
        return {};
    const std::string wanted = Lower(nameSearch);
    return Where(ListSong.ListSong, [&wanted](const SongDataModel& song) {
        return Lower(song.Name).find(wanted) != std::string::npos ||
               Lower(song.Author).find(wanted) != std::string::npos;
    });
}

std::vector<SongDataModel> GameManager::Music_SearchSong(SongDifficult songDifficult) const {
    return Where(ListSong.ListSong,
                 [songDifficult](const SongDataModel& song) { return song.Difficult == songDifficult; });
}

std::vector<SongDataModel> GameManager::Music_GetListSongTag(SongTag songTag) const {
    return ListSong.GetListSong(songTag);
}

std::vector<SongDataModel> GameManager::Music_GetListSongLabel(SongLabel songLabel) const {
    if (songLabel == SongLabel::None)
        return ListSong.ListSong;
    return Where(ListSong.ListSong, [songLabel](const SongDataModel& song) {
        return std::find(song.SongLabels.begin(), song.SongLabels.end(), songLabel) != song.SongLabels.end();
    });
}

std::vector<SongDataModel> GameManager::Music_GetListSongLocked() const {
    const ProfileManager* profile = ProfileManager::Instance();
    return Where(ListSong.ListSong,
                 [profile](const SongDataModel& song) { return !profile->IsOwnedSongPremium(song); });
}

std::optional<SongDataModel> GameManager::Music_GetNextSongLocked() const {
    const ProfileManager* profile = ProfileManager::Instance();
    for (const SongDataModel& song : ListSong.ListSong) {
        if (!profile->IsOwnedSongPremium(song))
            return song;
    }
    return std::nullopt;
}

std::vector<SongDataModel> GameManager::Music_GetListSongUncompleted() const {
    const ProfileManager* profile = ProfileManager::Instance();
    return Where(ListSong.ListSong, [profile](const SongDataModel& song) {
        return profile->IsOwnedSongPremium(song) && profile->Music_GetStarTaked(song.ID) <= 2;
    });
}

std::vector<SongDataModel> GameManager::Music_GetListRecentlySongPlayed() const {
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
    const ProfileManager* profile = ProfileManager::Instance();
    const std::vector<SongDataModel>& catalogue = ListSong.ListSong;
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    std::vector<SongDataModel> locked;
    std::vector<SongDataModel> owned;
    for (const SongDataModel& song : catalogue) {
        if (!profile->IsOwnedSongPremium(song))
            locked.push_back(song);
        else if (currentSong == nullptr || song.ID != currentSong->ID)
            owned.push_back(song);
    }

    std::vector<SongDataModel> result;
    if (countMix > 0) {
        while (!locked.empty()) {
            const int index = engine::Random::Range(0, static_cast<int>(locked.size()));
            result.push_back(std::move(locked[static_cast<size_t>(index)]));
            locked.erase(locked.begin() + index);
        }
    } else {
        for (size_t i = 0; i < locked.size() && result.size() < wanted; ++i)
            result.push_back(locked[i]);
    }

    auto fillFrom = [&](size_t start) {
        for (size_t i = start; i < catalogue.size() && result.size() < wanted; ++i) {
            if (!HasSong(result, catalogue[i].ID))
                result.push_back(catalogue[i]);
        }
    };
    if (result.size() < wanted) {
        size_t start = 0;
        if (currentSong != nullptr) {
            for (size_t i = 0; i < catalogue.size(); ++i) {
                if (catalogue[i].ID == currentSong->ID) {
                    start = i + 1 < catalogue.size() ? i + 1 : 0;
                    break;
                }
            }
        }
        fillFrom(start);
    }
    if (result.size() < wanted)
        fillFrom(0);

    for (const SongDataModel& song : owned) {
        if (!HasSong(result, song.ID) && profile->Music_GetHighscoreTaked(song.ID) == 0) {
            result.insert(result.begin(), song);
            break;
        }
    }
    return result;
}

std::vector<SongDataModel> GameManager::GetRandomSongResult(int count) const {
    const ProfileManager* profile = ProfileManager::Instance();
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    std::vector<SongDataModel> result;
    for (const SongDataModel& song : ListSong.ListSong) {
        if (result.size() >= wanted)
            break;
        if (!profile->IsOwnSong(song))
            result.push_back(song);
    }
    for (const SongDataModel& song : ListSong.ListSong) {
        if (result.size() >= wanted)
            break;
        if (!HasSong(result, song.ID))
            result.push_back(song);
    }
    return result;
}

std::optional<SongDataModel> GameManager::GetSongNextSong() const {
    if (!CurrentSong)
        return std::nullopt;
    const std::vector<SongDataModel>& catalogue = ListSong.ListSong;
    for (size_t i = 0; i + 1 < catalogue.size(); ++i) {
        if (catalogue[i].ID == CurrentSong->ID)
            return catalogue[i + 1];
    }
    return std::nullopt;
}

int GameManager::Music_GetRandomDailySong() {
    const engine::DateTime now = engine::DateTime::Now();
    const int storedID = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::DAILY_SONG_ID, 0);
    const std::string storedDate = engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::DAILY_SONG_DATE_CHECK);
    if (const std::optional<engine::DateTime> picked = engine::DateTime::FromStorageText(storedDate)) {
        // A clock that reads earlier than the pick keeps the pick too.
        if ((now - *picked).count() < engine::DateTime::TICKS_PER_DAY)
            return storedID;
    } else if (!storedDate.empty()) {
        engine::Log::Warning(TAG, "the daily song's date cannot be read; picking a new daily song");
    }

    const std::vector<SongDataModel> locked = Music_GetListSongLocked();
    if (locked.empty())
        return 0;
    const int n = static_cast<int>(locked.size());
    const int lo = n >= 4 ? 3 : 0;
    const int hi = n >= 12 ? 12 : n - 1;
    int index = lo;
    // Draw only when another song than yesterday's can come out (the catalogue might repeat
    // an id, and the loop must end).
    const bool canDiffer = std::any_of(locked.begin() + lo, locked.begin() + std::max(lo, hi),
                                       [storedID](const SongDataModel& song) { return song.ID != storedID; });
    if (hi - lo >= 2 && canDiffer) {
        do {
            index = engine::Random::Range(lo, hi);
        } while (locked[static_cast<size_t>(index)].ID == storedID);
    }
    const int songID = locked[static_cast<size_t>(index)].ID;
    engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::DAILY_SONG_DATE_CHECK, now.ToStorageText());
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::DAILY_SONG_ID, songID);
    return songID;
}

int GameManager::CalculateSongOwned() const {
    return CalculateSongOwnedInAListSong(ListSong.ListSong);
}

int GameManager::CalculateSongOwnedInAListSong(const std::vector<SongDataModel>& listSongData) const {
    const ProfileManager* profile = ProfileManager::Instance();
    return static_cast<int>(
        std::count_if(listSongData.begin(), listSongData.end(),
                      [profile](const SongDataModel& song) { return profile->IsOwnedSongPremium(song); }));
}

// Albums.

const std::vector<ListSongAlbum>* GameManager::GetAllSongAlbums() {
    if (m_allSongAlbums)
        return &*m_allSongAlbums;
    const std::optional<std::string> text = engine::Resources::LoadText(ALBUM_RESOURCE);
    if (!text)
        return nullptr;
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error(TAG,
                           engine::Concat("the album list is not valid JSON (", e.what(), "); no albums"));
        return nullptr;
    }
    if (!document.is_array()) {
        engine::Log::Error(TAG, "the album list is not a JSON array; no albums");
        return nullptr;
    }
    std::vector<ListSongAlbum> albums;
    for (const nlohmann::json& entry : document) {
        ListSongAlbum album;
        if (engine::FromJson(entry, album, ALBUM_RESOURCE))
            albums.push_back(std::move(album));
    }
    m_allSongAlbums = std::move(albums);
    return &*m_allSongAlbums;
}

std::optional<ListSongAlbum> GameManager::GetSongAlbumToShow() {
    const std::vector<ListSongAlbum>* albums = GetAllSongAlbums();
    if (albums == nullptr)
        return std::nullopt;
    std::vector<const ListSongAlbum*> shown;
    for (const ListSongAlbum& album : *albums) {
        if (album.SongIDs.empty())
            continue;
        if (CalculateSongOwnedInAListSong(Music_GetListSongByID(album.SongIDs)) <
            static_cast<int>(album.SongIDs.size()))
            shown.push_back(&album);
    }
    if (shown.empty())
        return std::nullopt;
    const int count = static_cast<int>(shown.size());
    int index = ProfileManager::Instance()->UserData.IndexShowAlbumPoster % count;
    if (index < 0)
        index += count;
    return *shown[static_cast<size_t>(index)];
}

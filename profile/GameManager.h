#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/ISongCatalogue.h"
#include "framework/SingletonMono.h"
#include "framework/records/SongDataModel.h"
#include "framework/records/SongMusicDataModel.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneManager.h"
#include "profile/CatalogueRefresh.h"
#include "profile/GameConfigVersion.h"
#include "profile/ListSongAlbum.h"
#include "profile/ListSongServersConfig.h"
#include "profile/LocalizeSupport.h"
#include "profile/RemoteConfigDataModel.h"
#include "profile/RemoteConfigStore.h"
#include "profile/SongCatalogueStore.h"
#include "profile/UserDataModel.h"

/// The game manager: the one entry through which scenes reach the song catalogue and its
/// refresh (SongCatalogueStore, CatalogueRefresh), the song queries (SongQueries), the
/// remote-configuration record (RemoteConfigStore), the play entries, the state of the song
/// being played, handed from scene to scene, and the back-button stack that the Escape key
/// runs one action at a time. It serves the catalogue to the sound code (ISongCatalogue)
/// while it lives.
class GameManager : public SingletonMono<GameManager>, public ISongCatalogue {
private:
    // The parts come first: the public ListSong below refers to the catalogue's list.
    SongCatalogueStore m_catalogue;
    CatalogueRefresh m_refresh{m_catalogue};
    // Loaded on first read, also from const readers.
    mutable RemoteConfigStore m_remote{m_catalogue};

public:
    GameManager();

    /// Extension of the catalogue's save-file copies.
    static constexpr std::string_view DATA_EXTENSION = SongCatalogueStore::DATA_EXTENSION;

    using BackAction = std::function<void()>;
    /// Identifies one pushed back action (actions themselves cannot be compared).
    using BackActionId = uint64_t;

    // Running-song state; never saved.
    std::shared_ptr<SongDataModel> CurrentSong;
    std::shared_ptr<SongMusicDataModel> CurrentSongMusicData;
    int Song_CurrentScore = 0;
    int Song_CurrentStar = 0;
    bool IsFirstUserStart = false;
    bool IsFirstTime = false;
    bool UI_EnableSongDaily = true;
    static inline bool IsPlayingTutorialSong = false;

    /// Pushes an action on top of the stack; the same action may be pushed more than once.
    BackActionId AddButtonBackAction(BackAction action);
    /// Removes the top action and then runs it; an empty stack does nothing, an empty action
    /// is dropped without running.
    void ExecuteButtonBackAction();
    /// Removes the first occurrence of the given push, if still on the stack.
    void RemoveButtonBackAction(BackActionId id);
    /// Removes the top action, if any.
    void RemoveButtonBackAction();
    void ClearButtonBackAction();
    /// Runs the top action when Escape went down this frame.
    void ButtonBackControl();
    /// The scene-loaded hook: every scene load empties the stack.
    void ResetActionChangeScene(const engine::Scene& scene, engine::LoadSceneMode mode);
    size_t ButtonBackActionCount() const { return m_executionQueue.size(); }

    /// Start-up basics, in order: the ads facade's consent step (no form), the local
    /// remote-configuration copy, the vibration setting, and the scene-loaded hook (each call
    /// adds one more).
    void InitializeBasic();
    /// Loads the home scene through the loading scene with no loading action.
    void ReloadGame();

    // Play entries. None checks ownership. "Load the play scene" means the loading scene
    // brings in scene 3 after running the song load given as its loading action; that action
    // reads CurrentSong when it runs.

    /// Maximum length of the recently played list.
    static constexpr size_t MAX_RECENT_SONGS = 30;
    /// The common entry: current song, play scene with the play load, the start logged in its
    /// short form, last song id stored, song put at the front of the recently played list.
    void PlaySongWithMode(const SongDataModel& songData);
    /// Current song, play scene with the plain load, the start logged in its long form with
    /// the play type and mode, last song id stored; unlike PlaySongWithMode the recently
    /// played list is left as it is.
    void PlaySong(const SongDataModel& songData, std::string_view songPlayType, std::string_view songMode);
    /// The catalogue song of that id through the entry above with no mode; an unknown id does
    /// nothing (returns false).
    bool PlaySong(int id, std::string_view songPlayType);
    /// Asks the sound manager for the song: with `playPipeline` its play load (LoadSongMode),
    /// else its plain load (LoadSong).
    void LoadSongForPlay(const SongDataModel& song, bool playPipeline);
    /// The tutorial: CurrentSong names the real song while the play scene loads the built-in
    /// record of stem `SongNameDownload` + "_tutorial"; sets both tutorial flags.
    void PlaySongTutorial(const SongDataModel& songData);
    /// The online battle's entry: records the song, then loads scene 3 directly (no loading
    /// scene) and asks for the song load once the scene is in.
    void PlayOnlineSong(const SongDataModel& songData);
    /// Moves `id` to the front of the recently played list (at most MAX_RECENT_SONGS, no id
    /// twice) and stores it.
    void SaveRecentlyPlayedSong(int id);
    /// The recently played ids, newest first (read from the preference on first use; an
    /// unreadable value gives an empty list).
    const std::vector<int>& LoadRecentlyPlayedSong();
    /// Background listening of the last song started ("last_song_id", default the scene-set
    /// first song): nothing when the sound manager already plays it, else the catalogue song
    /// is loaded for listening and played.
    void ListenLastSong();
    /// A catalogue song id of the battle mode's difficulty drawn at random; 0 when the
    /// catalogue has none of that difficulty.
    int GetBattleOnlineSongID(BattleMode battleMode) const;
    /// SuperStar: Extreme, Professional: Hard, otherwise Medium.
    static SongDifficult ConvertBattleModeToSongDifficulty(BattleMode battleMode);

    // Device settings.

    bool IsVibration() const { return m_isVibration; }
    /// Plays a light haptic impact when vibration is on.
    void TriggerVibration();
    /// Flips vibration, stores 1 or 0 in "vibration_status" and returns the new flag.
    bool ChangeViabrtionSetting();
    /// False only when the network is reported as not reachable.
    static bool IsConnectionOnline();

    // Remote configuration.

    /// The record in use; loaded on first use (saved copy, else built-in, else defaults).
    const RemoteConfigDataModel& RemoteConfigData() { return m_remote.Get(); }
    /// Loads the record when none is held: the saved copy "RemoteConfigData", else the
    /// built-in resource "RemoteConfigData", else the defaults; then applies it.
    void LoadLocalRemoteConfig() { m_remote.LoadLocal(); }
    /// Applies a record: stores it, hands it to the ads facade, refreshes the storage base
    /// address and the localized-catalogue lists, and saves it when `isSaveFile` is set.
    void UpdateNewRemoteconfig(const RemoteConfigDataModel& newRemoteData, bool isSaveFile) {
        m_remote.Update(newRemoteData, isSaveFile);
    }
    /// With scene-set storage addresses: the first becomes the catalogue's base address and
    /// the whole list goes to the storage manager as its fallback chain.
    void UpdateStorageURL() { m_catalogue.UpdateStorageURL(); }
    /// Parses the record's LocalizeSupport text; an empty text gives empty lists, a bad one
    /// keeps the previous lists.
    void LoadLocalizeSupport();
    const LocalizeSupport& GetLocalizeSupport() const { return m_catalogue.GetLocalizeSupport(); }
    /// Base address of the storage server (empty when none is configured).
    const std::string& UrlStorage() const { return m_catalogue.UrlStorage(); }

    // Song catalogue.

    /// The catalogue in use (the catalogue store's list).
    ListSongServersConfig& ListSong = m_catalogue.ListSong;

    /// Catalogue start: with remote SongIndex 1 the first song becomes 200001; then the
    /// version document and the list are loaded and the refresh from the storage server starts.
    void InitializePiano();
    /// Chooses the version document (SongCatalogueStore::LoadGameDataVersion).
    void LoadGameDataVersion() { m_catalogue.LoadGameDataVersion(); }
    /// Loads the located list (SongCatalogueStore::LoadListSongServers).
    void LoadListSongServers() { m_catalogue.LoadListSongServers(); }
    /// The refresh from the storage server (CatalogueRefresh::DownloadGameDataVersion).
    void DownloadGameDataVersion() { m_refresh.DownloadGameDataVersion(); }
    void DownloadSongServers(std::string versionText = {}) { m_refresh.DownloadSongServers(std::move(versionText)); }
    bool CheckVersionToDownloadFile(const GameConfigVersion& newConfigVersion, std::string versionText = {}) {
        return m_refresh.CheckVersionToDownloadFile(newConfigVersion, std::move(versionText));
    }
    /// True while a request of the refresh is in flight.
    bool IsRefreshingCatalogue() const { return m_refresh.IsRefreshing(); }
    /// The list name for this player (SongCatalogueStore::GetFileNameSpecificLocation).
    std::string GetFileNameSpecificLocation(std::string_view fileName) const {
        return m_catalogue.GetFileNameSpecificLocation(fileName);
    }
    static std::string GetCountryCode() { return SongCatalogueStore::GetCountryCode(); }
    /// The online features are open: the player has collected more than 4 stars. Gates the
    /// score submissions and the leaderboard's fresh pages. False without a profile manager.
    static bool NakamaAvailable();
    static std::string_view CountryCodeOfLanguage(std::string_view language) {
        return SongCatalogueStore::CountryCodeOfLanguage(language);
    }
    /// The song with that id in the catalogue, or null.
    const SongDataModel* GetSongData(int songID) const { return ListSong.GetSongData(songID); }
    /// The version document in use; unset when the saved one could not be read.
    const std::optional<GameConfigVersion>& GameDataVersion() const { return m_catalogue.GameDataVersion(); }
    /// True when the built-in version document is at least as new as the saved one.
    bool IsNewerConfigInAPK() const { return m_catalogue.IsNewerConfigInAPK(); }

    // What the sound code reads of the catalogue.

    const SongDataModel* FindSong(int songID) const override { return GetSongData(songID); }
    /// The daily free song while no song has been played in this process and daily songs
    /// are on; else 0.
    int DailySongToPreview() const override;
    float MusicTimeLatency() const override { return m_remote.Get().MusicTimeLatency; }

    // Song queries. Each returns a new list in catalogue order unless noted; the catalogue is
    // never changed. "Owned" is ProfileManager::IsOwnedSongPremium.

    /// The catalogue list itself.
    const std::vector<SongDataModel>& Music_GetListSong() const { return ListSong.ListSong; }
    /// The songs of those ids in the order of the ids; unknown ids are skipped.
    std::vector<SongDataModel> Music_GetListSongByID(const std::vector<int>& listIDs) const;
    /// Songs whose name, or failing that whose author, contains the text (case-insensitive);
    /// empty for an empty text.
    std::vector<SongDataModel> Music_SearchSong(std::string_view nameSearch) const;
    std::vector<SongDataModel> Music_SearchSong(SongDifficult songDifficult) const;
    std::vector<SongDataModel> Music_GetListSongTag(SongTag songTag) const;
    /// Label None gives the whole catalogue.
    std::vector<SongDataModel> Music_GetListSongLabel(SongLabel songLabel) const;
    std::vector<SongDataModel> Music_GetListSongLocked() const;
    /// The first song not owned, or none.
    std::optional<SongDataModel> Music_GetNextSongLocked() const;
    /// Owned songs whose best stars are at most 2.
    std::vector<SongDataModel> Music_GetListSongUncompleted() const;
    /// The recently played songs, newest first (ids not in the catalogue are skipped). An
    /// unreadable stored list gives none.
    std::vector<SongDataModel> Music_GetListRecentlySongPlayed() const;
    /// The favourite songs in the order they were marked.
    std::vector<SongDataModel> Music_GetListSongFavorite() const;
    /// The result screen's next songs: locked songs (in order, or all of them shuffled when
    /// `countMix` > 0), then the songs after `currentSong`, then any from the start, up to
    /// `count`; then one owned, never-scored song other than the current one goes in front, so
    /// the result may hold `count` + 1 songs.
    std::vector<SongDataModel> Music_GetRandomSongResult(const SongDataModel* currentSong, int count,
                                                         int countMix) const;
    /// Songs not owned by the tier-less test up to `count`, then any others, in order.
    std::vector<SongDataModel> GetRandomSongResult(int count) const;
    /// The song after CurrentSong in the catalogue; none when it is last or not found.
    std::optional<SongDataModel> GetSongNextSong() const;
    /// The daily free song's id: the stored pick while it is less than 24 h old, else a new
    /// pick among the locked songs 4 to 12 (the first locked song when fewer than 4 are
    /// locked) that differs from the previous one when the range allows; 0 when nothing is
    /// locked.
    int Music_GetRandomDailySong() const;
    /// How many catalogue songs, or songs of the list, are owned.
    int CalculateSongOwned() const;
    int CalculateSongOwnedInAListSong(const std::vector<SongDataModel>& listSongData) const;

    // Albums.

    /// Built-in resource holding the album list.
    static constexpr std::string_view ALBUM_RESOURCE = "ListAlbumData";
    /// The album list, read once; null while the resource is missing or unreadable (the next
    /// call tries again).
    const std::vector<ListSongAlbum>* GetAllSongAlbums();
    /// The album for the album poster: among the albums with songs that are not fully owned,
    /// the one at the profile's poster index modulo their count; none when there is none.
    std::optional<ListSongAlbum> GetSongAlbumToShow();
    /// Forgets the cached album list (tests swap the assets folder).
    void ResetAlbumsForTesting() { m_allSongAlbums.reset(); }

protected:
    void InitSingleton() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Entry {
        BackActionId id;
        BackAction action;
    };
    std::vector<Entry> m_executionQueue;  // index 0 is the top
    BackActionId m_nextActionId = 0;
    std::vector<uint64_t> m_sceneLoadedHooks;
    bool m_isVibration = true;
    std::optional<std::vector<int>> m_listLastSongPlayedIDs;
    std::optional<std::vector<ListSongAlbum>> m_allSongAlbums;

    engine::Routine IELoadOnlineMainGame();
    /// Runs the play load of the current song (the loading action of the entries).
    std::function<void()> CurrentSongLoadAction(bool playPipeline);
    /// Last song id stored, and the song put in the recent list with `updateRecent`.
    void RecordSongStart(const SongDataModel& songData, bool updateRecent);
};

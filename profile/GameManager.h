#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/SingletonMono.h"
#include "gameplay/SongMusicDataModel.h"
#include "platform/net/HttpRequestHandle.h"
#include "platform/runtime/SceneManager.h"
#include "profile/GameConfigVersion.h"
#include "profile/ListSongServersConfig.h"
#include "profile/LocalizeSupport.h"
#include "profile/RemoteConfigDataModel.h"
#include "profile/SongDataModel.h"

/// The game manager: the song catalogue, the remote-configuration record, the state of the
/// song being played, handed from scene to scene, and the back-button stack that the Escape
/// key runs one action at a time.
class GameManager : public SingletonMono<GameManager> {
public:
    /// Extension of the catalogue's save-file copies.
    static constexpr std::string_view DATA_EXTENSION = ".json";

    /// Calls into subsystems wired in from outside (ads facade, device, analytics). Each one
    /// may be left unset.
    struct GameManagerHooks {
        /// Hands the applied remote configuration to the ads facade.
        std::function<void(const RemoteConfigDataModel&)> SetupAdsConfig;
        /// The device's network country code (may be empty).
        std::function<std::string()> NetworkCountryCode;
        /// The device's system language by name ("English", "Czech", ...).
        std::function<std::string()> SystemLanguage;
        /// Logs an analytics event with the one parameter "id".
        std::function<void(std::string_view eventName, std::string_view id)> LogEventWithID;
    };
    static inline GameManagerHooks Hooks;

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

    /// Start-up basics: registers the scene-loaded hook (each call adds one more).
    void InitializeBasic();

    // Remote configuration.

    /// The record in use; loaded on first use (saved copy, else built-in, else defaults).
    const RemoteConfigDataModel& RemoteConfigData();
    /// Loads the record when none is held: the saved copy "RemoteConfigData", else the
    /// built-in resource "RemoteConfigData", else the defaults; then applies it.
    void LoadLocalRemoteConfig();
    /// Applies a record: stores it, hands it to the ads facade, refreshes the storage base
    /// address and the localized-catalogue lists, and saves it when `isSaveFile` is set.
    void UpdateNewRemoteconfig(const RemoteConfigDataModel& newRemoteData, bool isSaveFile);
    /// With scene-set storage addresses: the first becomes the catalogue's base address and
    /// the whole list goes to the storage manager as its fallback chain.
    void UpdateStorageURL();
    /// Parses the record's LocalizeSupport text; an empty text gives empty lists, a bad one
    /// keeps the previous lists.
    void LoadLocalizeSupport();
    const LocalizeSupport& GetLocalizeSupport() const { return m_localizeSupport; }
    /// Base address of the storage server (empty when none is configured).
    const std::string& UrlStorage() const { return m_urlStorage; }

    // Song catalogue.

    /// The catalogue in use. Replaced only while the catalogue loads.
    ListSongServersConfig ListSong;

    /// Catalogue start: with remote SongIndex 1 the first song becomes 200001; then the
    /// version document and the list are loaded and the refresh from the storage server starts.
    void InitializePiano();
    /// Chooses the version document: the built-in one unless the saved copy is newer.
    void LoadGameDataVersion();
    /// Loads the located list: built-in when the built-in version is at least as new as
    /// the saved one, else the saved copy; a located name without a built-in list falls
    /// back to the global built-in list.
    void LoadListSongServers();
    /// The refresh: one GET (no retry) of the version document from the storage base. A
    /// document whose Version is above the one in use starts the list download when it
    /// announces a newer list (see CheckVersionToDownloadFile). Nothing is requested when
    /// offline, without a storage base, without a version document in use, or while a
    /// refresh is still running. A failed request or a reply of the wrong shape is logged
    /// and changes nothing.
    void DownloadGameDataVersion();
    /// Downloads the located list (located anew) and, when it is a catalogue with songs whose
    /// MinVersionSupport the app meets, saves it and puts it in use; only then is
    /// `versionText` (the server's version document, when given) saved, so that a list that
    /// never arrived is fetched again on a later start.
    void DownloadSongServers(std::string versionText = {});
    /// True when the catalogue in use is older than the list `newConfigVersion` announces;
    /// the list download (carrying `versionText`) is then started.
    bool CheckVersionToDownloadFile(const GameConfigVersion& newConfigVersion, std::string versionText = {});
    /// True while a request of the refresh is in flight.
    bool IsRefreshingCatalogue() const;
    /// The list name for this player: by remote SongIndex, else by country, else by region,
    /// else `fileName` unchanged.
    std::string GetFileNameSpecificLocation(std::string_view fileName);
    /// The network country code, else the code of the system language ("US" when unknown),
    /// upper-cased.
    std::string GetCountryCode() const;
    /// Country code for a system language name; "US" for a language the table lacks.
    static std::string_view CountryCodeOfLanguage(std::string_view language);
    /// The song with that id in the catalogue, or null.
    const SongDataModel* GetSongData(int songID) const { return ListSong.GetSongData(songID); }
    /// The version document in use; unset when the saved one could not be read.
    const std::optional<GameConfigVersion>& GameDataVersion() const { return m_gameDataVersion; }
    /// True when the built-in version document is at least as new as the saved one.
    bool IsNewerConfigInAPK() const { return m_isNewerConfigInAPK; }

protected:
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

    std::optional<RemoteConfigDataModel> m_remoteConfigData;
    LocalizeSupport m_localizeSupport;
    std::string m_urlStorage;
    std::optional<GameConfigVersion> m_gameDataVersion;
    bool m_isNewerConfigInAPK = true;
    engine::net::HttpRequestHandle m_versionRequest;
    engine::net::HttpRequestHandle m_listRequest;

    /// Saves `text` as the save file `file`; a copy that cannot be read blocks the save, so
    /// it is deleted and the save made once more. False (logged) when the text is not saved.
    bool SaveCatalogueFile(const std::string& file, const std::string& text, std::string_view what);
    void OnGameDataVersionDownloaded(const std::string& url, const std::string& body);
    void OnSongServersDownloaded(const std::string& file, const std::string& body,
                                 const std::string& versionText);
};

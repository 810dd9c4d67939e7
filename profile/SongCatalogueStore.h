#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/records/SongDataModel.h"
#include "profile/GameConfigVersion.h"
#include "profile/ListSongServersConfig.h"
#include "profile/LocalizeSupport.h"
#include "profile/RemoteConfigDataModel.h"

/// The song catalogue in use and where it comes from: the built-in list, or the save-file
/// copy of a list fetched from the storage server while the saved version document is newer
/// than the built-in one. Which list a player gets ("ListSongServers", "_<index>",
/// "_<country>" or "_<region>") follows the remote configuration, the device's country and
/// the countries and regions that have a list of their own.
class SongCatalogueStore {
public:
    /// Extension of the save-file copies.
    static constexpr std::string_view DATA_EXTENSION = ".json";
    /// The remote configuration in force when asked.
    using RemoteConfigSource = std::function<const RemoteConfigDataModel&()>;

    explicit SongCatalogueStore(RemoteConfigSource remoteConfig);

    /// The catalogue in use.
    ListSongServersConfig ListSong;

    /// Chooses the version document: the built-in one unless the saved copy is newer. A saved
    /// copy that cannot be read or parsed leaves no version in use for this start and is
    /// deleted, so that the next start goes by the built-in one.
    void LoadGameDataVersion();
    /// Loads the located list: the saved copy when the saved version is newer and the copy
    /// yields songs, else the built-in list of that name, else the global built-in list.
    void LoadListSongServers();

    /// The list name for this player: by remote SongIndex, else by country, else by region,
    /// else `fileName` unchanged; the last three log "user_location_detected".
    std::string GetFileNameSpecificLocation(std::string_view fileName) const;
    /// The network country code, else the code of the system language ("US" when unknown),
    /// upper-cased.
    static std::string GetCountryCode();
    /// Country code for a system language name; "US" for a language the table lacks.
    static std::string_view CountryCodeOfLanguage(std::string_view language);

    /// With scene-set storage addresses: the first becomes the base address of the storage
    /// server and the whole list goes to the storage manager as its fallback chain.
    void UpdateStorageURL();
    /// Parses the remote LocalizeSupport text; an empty text gives empty lists, a bad one
    /// keeps the previous lists.
    void LoadLocalizeSupport(const std::string& text);

    const SongDataModel* GetSongData(int songID) const { return ListSong.GetSongData(songID); }
    const LocalizeSupport& GetLocalizeSupport() const { return m_localizeSupport; }
    /// Base address of the storage server (empty when none is configured).
    const std::string& UrlStorage() const { return m_urlStorage; }
    /// The version document in use; unset when the saved one could not be read.
    const std::optional<GameConfigVersion>& GameDataVersion() const { return m_gameDataVersion; }
    /// True when the built-in version document is at least as new as the saved one.
    bool IsNewerConfigInAPK() const { return m_isNewerConfigInAPK; }

private:
    /// The saved list `file` when it can be read and yields at least one song, else nullopt
    /// (logged when the copy exists).
    std::optional<ListSongServersConfig> ReadSavedList(const std::string& file) const;

    RemoteConfigSource m_remoteConfig;
    LocalizeSupport m_localizeSupport;
    std::string m_urlStorage;
    std::optional<GameConfigVersion> m_gameDataVersion;
    bool m_isNewerConfigInAPK = true;
};

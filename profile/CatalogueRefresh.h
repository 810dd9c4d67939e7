#pragma once

#include <memory>
#include <string>

#include "platform/net/HttpRequestHandle.h"
#include "profile/GameConfigVersion.h"

class SongCatalogueStore;

/// The refresh of the catalogue from the storage server: one GET of the version document and,
/// when it announces a newer list, one GET of the located list. A list that arrives whole is
/// saved and put in use at once; the version document is saved only after its list, so that a
/// list that never arrived is fetched again on a later start. No failure reaches the player:
/// a failed request or a reply of the wrong shape is logged and changes nothing.
class CatalogueRefresh {
public:
    explicit CatalogueRefresh(SongCatalogueStore& store);
    /// Requests still in flight are cancelled; their completions do nothing.
    ~CatalogueRefresh();
    CatalogueRefresh(const CatalogueRefresh&) = delete;
    CatalogueRefresh& operator=(const CatalogueRefresh&) = delete;

    /// Requests the version document. Nothing is requested when offline, without a storage
    /// base, without a version document in use, or while a refresh is still running. A
    /// document whose Version is above the one in use starts the list download when it
    /// announces a newer list (CheckVersionToDownloadFile).
    void DownloadGameDataVersion();
    /// Downloads the located list (located anew) and, when it is a catalogue with songs whose
    /// MinVersionSupport the app meets, saves it and puts it in use; only then is
    /// `versionText` (the server's version document, when given) saved.
    void DownloadSongServers(std::string versionText = {});
    /// True when the catalogue in use is older than the list `newConfigVersion` announces;
    /// the list download (carrying `versionText`) is then started.
    bool CheckVersionToDownloadFile(const GameConfigVersion& newConfigVersion, std::string versionText = {});
    /// True while a request of the refresh is in flight.
    bool IsRefreshing() const;
    /// Cancels the requests in flight.
    void Cancel();

private:
    void OnGameDataVersionDownloaded(const std::string& url, const std::string& body);
    void OnSongServersDownloaded(const std::string& file, const std::string& body, const std::string& versionText);

    SongCatalogueStore& m_store;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    engine::net::HttpRequestHandle m_versionRequest;
    engine::net::HttpRequestHandle m_listRequest;
};

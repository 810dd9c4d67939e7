/*
 * Replaces the song catalogue in use with a newer one from the storage server, in two chained
 * requests. The version reply is checked and compared with the store's versions; if it announces a
 * newer list, the list is requested and the raw version text travels along in the completion. The
 * list reply is validated, saved, moved into the store, and only then is the version text saved.
 * Completions capture this, so each first tests a token tied to m_alive.
 */
#include "profile/CatalogueRefresh.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Log.h"
#include "profile/ListSongServersReader.h"
#include "profile/SavedCopy.h"
#include "profile/SongCatalogueStore.h"

namespace {
constexpr const char* TAG = "[GameManager]";

std::string VersionFileName() {
    return std::string(GameDataFilePath::GAME_CONFIG_VERSION_PATH) + std::string(SongCatalogueStore::DATA_EXTENSION);
}

void LogFailedDownload(std::string_view what, const std::string& url, const engine::net::HttpResponse& response) {
    engine::Log::Warning(TAG, engine::Concat("the ", what, " could not be fetched from \"", url, "\" (",
                                             engine::net::ToString(response.Result), ", status ",
                                             response.Status, "); the catalogue stays as it is"));
}
}  // namespace

CatalogueRefresh::CatalogueRefresh(SongCatalogueStore& store) : m_store(store) {}

CatalogueRefresh::~CatalogueRefresh() {
    Cancel();
}

void CatalogueRefresh::Cancel() {
    m_versionRequest.Cancel();
    m_listRequest.Cancel();
}

// Covers both stages, since the list request is started from within the version request's
// completion.
bool CatalogueRefresh::IsRefreshing() const {
    return (m_versionRequest.IsValid() && !m_versionRequest.IsDone()) ||
           (m_listRequest.IsValid() && !m_listRequest.IsDone());
}

void CatalogueRefresh::DownloadGameDataVersion() {
    if (IsRefreshing()) {
        engine::Log::Info(TAG, "a catalogue refresh is already running");
        return;
    }
    if (m_store.UrlStorage().empty()) {
        engine::Log::Info(TAG, "no storage base address; the catalogue is not refreshed");
        return;
    }
    // Without a version in use there is nothing to compare the server's number with.
    if (!m_store.GameDataVersion()) {
        engine::Log::Info(TAG, "no catalogue version in use; the catalogue is not refreshed this run");
        return;
    }
    if (engine::net::Reachability::Get() == engine::net::NetworkReachability::NotReachable) {
        engine::Log::Info(TAG, "offline; the catalogue is not refreshed");
        return;
    }
    const std::string url = savedcopy::StorageAddress(m_store.UrlStorage(), VersionFileName());
    // The token is made from m_alive, which dies with this object; the completion tests it before
    // touching any member.
    engine::LifetimeToken token(m_alive);
    m_versionRequest =
        engine::net::HttpClient::Instance().Get(url, [this, token, url](const engine::net::HttpResponse& response) {
            if (!token.IsAlive())
                return;
            if (!response.IsSuccess()) {
                LogFailedDownload("catalogue version", url, response);
                return;
            }
            OnGameDataVersionDownloaded(url, response.Body);
        });
}

void CatalogueRefresh::OnGameDataVersionDownloaded(const std::string& url, const std::string& body) {
    // With exceptions turned off, a malformed body yields a discarded value instead of a throw.
    // The type checks that follow also reject numbers sent as strings or fractions.
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("Version") ||
        !document["Version"].is_number_integer() || !document.contains("VersionSongServes") ||
        !document["VersionSongServes"].is_number_integer()) {
        engine::Log::Warning(
            TAG, engine::Concat("the reply from \"", url, "\" is not a catalogue version document; ignored"));
        return;
    }
    GameConfigVersion fetched;
    const std::optional<GameConfigVersion>& inUse = m_store.GameDataVersion();
    if (!engine::FromJson(document, fetched, "downloaded GameConfigVersion") || !inUse)
        return;
    // Only a strictly higher number goes on: with 7 in use, a server answer of 7 or 6 stops here
    // and 8 continues.
    if (fetched.Version <= inUse->Version) {
        engine::Log::Info(TAG, engine::Concat("the catalogue is current (version ", inUse->Version, ", server ",
                                              fetched.Version, ")"));
        return;
    }
    // When the list itself is not newer, nothing is saved, so the version in use stays as it was
    // and a later refresh compares again.
    if (!CheckVersionToDownloadFile(fetched, body)) {
        engine::Log::Info(TAG, engine::Concat("server catalogue version ", fetched.Version,
                                              " announces no list newer than the one in use"));
    }
}

bool CatalogueRefresh::CheckVersionToDownloadFile(const GameConfigVersion& newConfigVersion,
                                                  std::string versionText) {
    // This compares list versions, not document versions: a document can be newer while its list
    // is the one already held.
    if (m_store.ListSong.Version >= newConfigVersion.VersionSongServes)
        return false;
    DownloadSongServers(std::move(versionText));
    return true;
}

void CatalogueRefresh::DownloadSongServers(std::string versionText) {
    if (m_store.UrlStorage().empty())
        return;
    const std::string file = m_store.GetFileNameSpecificLocation(GameDataFilePath::LIST_SONG_SERVERS_PATH) +
                             std::string(SongCatalogueStore::DATA_EXTENSION);
    const std::string url = savedcopy::StorageAddress(m_store.UrlStorage(), file);
    engine::LifetimeToken token(m_alive);
    // This method can be called directly, without the IsRefreshing test, so an earlier list
    // request is cancelled before its handle is replaced.
    m_listRequest.Cancel();
    m_listRequest = engine::net::HttpClient::Instance().Get(
        url, [this, token, url, file, versionText = std::move(versionText)](const engine::net::HttpResponse& response) {
            if (!token.IsAlive())
                return;
            if (!response.IsSuccess()) {
                LogFailedDownload("catalogue", url, response);
                return;
            }
            OnSongServersDownloaded(file, response.Body, versionText);
        });
}

// Each check returns before anything is written or replaced, so a rejected list leaves both the
// saved copy and the catalogue in use untouched.
void CatalogueRefresh::OnSongServersDownloaded(const std::string& file, const std::string& body,
                                               const std::string& versionText) {
    ListSongServersConfig fetched;
    if (!ListSongServersReader::Read(body, fetched, "downloaded " + file)) {
        engine::Log::Warning(TAG, engine::Concat("the downloaded \"", file, "\" is not a catalogue; ignored"));
        return;
    }
    if (fetched.ListSong.empty()) {
        engine::Log::Warning(TAG, engine::Concat("the downloaded \"", file, "\" holds no songs; ignored"));
        return;
    }
    // Without a config instance the app counts as version 0, so any list with a minimum above 0 is
    // refused.
    const int appVersion = CVGameConfig::HasInstance() ? CVGameConfig::Instance()->APKVersionConfig : 0;
    if (appVersion < fetched.MinVersionSupport) {
        engine::Log::Info(TAG, engine::Concat("the downloaded \"", file, "\" needs catalogue version ",
                                              fetched.MinVersionSupport, " of the app (this one has ", appVersion,
                                              "); ignored"));
        return;
    }
    // The list is put in use only after it was written; if the write fails, the version text is
    // not saved either.
    if (!savedcopy::Write(TAG, file, body, "catalogue"))
        return;
    m_store.ListSong = std::move(fetched);
    engine::Log::Info(TAG, engine::Concat("catalogue version ", m_store.ListSong.Version,
                                          " from the storage server is in use"));
    // Saving this last keeps the stored version from running ahead of the stored list. The text is
    // empty when the download was started without a version document.
    if (!versionText.empty())
        savedcopy::Write(TAG, VersionFileName(), versionText, "catalogue version");
}

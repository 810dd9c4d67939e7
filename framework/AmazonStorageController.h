#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/IStorageController.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Component.h"

/// The storage controller: holds the base addresses, builds each file's address, downloads
/// the file over HTTP, reports progress, checks and saves it, moves to the next base after a
/// transport failure or a connection time-out (never after an error status), and serves the
/// shared cancel request.
///
/// The body streams into a temporary file beside the target in the Music folder, so memory
/// stays flat whatever the file's size. The file is moved into place only once it is checked
/// whole: an audio file must be a complete Ogg Vorbis stream (CheckOggFile), a chart must pass
/// the chart parser. A reply that fails the check was not the whole file (typically a server
/// that closed the connection early without announcing a length) and counts as a transport
/// failure, like a body shorter than its announced length or a transfer that receives nothing
/// for STALL_TIMEOUT_MS. Success is reported only once the file is in place.
///
/// The move is not followed by an fsync: a file torn by a crash right after it fails the same
/// check when the song is next loaded, which removes it and downloads it again.
class AmazonStorageController : public engine::Component, public IStorageController {
public:
    static constexpr std::string_view LOG_TAG = "[Storage][Amazon] ";
    /// Marker of a base address that takes the escaped-path form.
    static constexpr std::string_view URL_FIREBASE_STORAGE = "firebasestorage";
    /// A download that receives no byte for this long fails as a transport failure.
    static constexpr long STALL_TIMEOUT_MS = 15000;

    /// Stores the bases in their normal form (StorageManager::NormalizeBaseUrl).
    void SetUp(const std::vector<std::string>& urls) override;
    void DownloadFile(const std::string& fileName, const std::filesystem::path& fileDestination,
                      bool isEncryption, DownloadCallback downloadSuccess, DownloadCallback downloadFailed,
                      DownloadProgressCallback downloadProgress, bool isUseURLBackup, int indexURL) override;
    /// Plain files only: encrypted song files are refused (and reported).
    bool SaveFile(const std::filesystem::path& filePath, std::string_view bytes, bool isEncryption) override;
    void CancelDownloadFile() override;

    /// The file part of the address for `base`: each segment of `fileName` percent-encoded,
    /// joined by "/", or by "%2F" and followed by "?alt=media" when the base holds the marker.
    static std::string BuildFilePart(std::string_view base, std::string_view fileName);
    /// The normal form of `base` + "/" + BuildFilePart(base, fileName).
    static std::string BuildAddress(std::string_view base, std::string_view fileName);
    /// True when `file` holds the whole of what `fileName` names: a complete Ogg Vorbis
    /// stream for ".ogg", a chart the chart parser accepts for ".json". `why` says what is wrong.
    static bool CheckDownloadedFile(std::string_view fileName, const std::filesystem::path& file,
                                    std::string* why = nullptr);

    /// The HTTP client used for downloads (HttpClient::Instance() unless set).
    void SetHttpClient(engine::net::HttpClient* client) { m_client = client; }
    /// The stall limit of every download from now on (STALL_TIMEOUT_MS unless set).
    void SetStallTimeoutMs(long ms) { m_stallTimeoutMs = ms; }
    const std::vector<std::string>& Urls() const { return m_urls; }
    bool IsCancelRequested() const { return m_isCancelDownload; }
    /// Downloads whose request is still in flight.
    std::size_t InFlightCount() const;

protected:
    /// Stops every download in flight; their callbacks are not called.
    void OnDestroy() override;

private:
    struct InFlight {
        engine::net::HttpRequestHandle handle;
        std::filesystem::path destination;
    };

    engine::net::HttpClient& Client() const;
    void Prune();
    /// A fresh, empty temporary file beside `destination`; nullopt (logged and reported)
    /// when the folder cannot take it.
    std::optional<std::filesystem::path> CreateTemporary(const std::filesystem::path& destination);

    std::vector<std::string> m_urls;
    int m_countURL = 0;
    bool m_isCancelDownload = false;
    long m_stallTimeoutMs = STALL_TIMEOUT_MS;
    engine::net::HttpClient* m_client = nullptr;
    std::vector<InFlight> m_inFlight;
};

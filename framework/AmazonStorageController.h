#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/IStorageController.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Component.h"

/// The storage controller: holds the base addresses, builds each file's address, downloads
/// the file over HTTP, reports progress, checks and saves it, moves to the next base after a
/// transport error or a connection time-out (never after an error status), and serves the
/// shared cancel request. A reply is saved only when it is complete and looks like what
/// its name says (an Ogg stream for ".ogg", JSON for ".json"); it is written to a
/// temporary file and renamed over the target, so a reader never sees a partial file.
/// Success is reported only once the file is in place.
class AmazonStorageController : public engine::Component, public IStorageController {
public:
    static constexpr std::string_view LOG_TAG = "[Storage][Amazon] ";
    /// Marker of a base address that takes the escaped-path form.
    static constexpr std::string_view URL_FIREBASE_STORAGE = "firebasestorage";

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
    /// base + "/" + BuildFilePart(base, fileName).
    static std::string BuildAddress(std::string_view base, std::string_view fileName);
    /// True when `bytes` look like the kind of file `fileName` names; `why` says what is wrong.
    static bool IsValidContent(std::string_view fileName, std::string_view bytes, std::string* why = nullptr);

    /// The HTTP client used for downloads (HttpClient::Instance() unless set).
    void SetHttpClient(engine::net::HttpClient* client) { m_client = client; }
    const std::vector<std::string>& Urls() const { return m_urls; }
    bool IsCancelRequested() const { return m_isCancelDownload; }
    /// Downloads whose request is still in flight.
    std::size_t InFlightCount() const;

protected:
    /// Stops every download in flight; their callbacks are not called.
    void OnDestroy() override;

private:
    engine::net::HttpClient& Client() const;
    void Prune();

    std::vector<std::string> m_urls;
    int m_countURL = 0;
    bool m_isCancelDownload = false;
    engine::net::HttpClient* m_client = nullptr;
    std::vector<engine::net::HttpRequestHandle> m_inFlight;
};

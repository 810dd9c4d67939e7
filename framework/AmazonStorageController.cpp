#include "framework/AmazonStorageController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <system_error>

#include "framework/EventDispatcher.h"
#include "framework/StorageManager.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"

namespace {

using engine::net::HttpResponse;
using engine::net::HttpResult;

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string PercentEncodeSegment(std::string_view segment) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (char c : segment) {
        auto u = static_cast<unsigned char>(c);
        bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                          u == '-' || u == '_' || u == '.' || u == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(HEX[u >> 4]);
            out.push_back(HEX[u & 0x0F]);
        }
    }
    return out;
}

void Warn(const std::string& message) {
    engine::Log::Warning(std::string(AmazonStorageController::LOG_TAG) + message);
}

bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec1, ec2;
    auto ca = std::filesystem::weakly_canonical(a, ec1);
    auto cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

}  // namespace

void AmazonStorageController::SetUp(const std::vector<std::string>& urls) {
    m_urls = urls;
    m_countURL = static_cast<int>(m_urls.size());
}

std::string AmazonStorageController::BuildFilePart(std::string_view base, std::string_view fileName) {
    bool firebase = base.find(URL_FIREBASE_STORAGE) != std::string_view::npos;
    std::string separator = firebase ? "%2F" : "/";
    std::string part;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = fileName.find('/', start);
        part += PercentEncodeSegment(fileName.substr(start, slash - start));
        if (slash == std::string_view::npos)
            break;
        part += separator;
        start = slash + 1;
    }
    if (firebase)
        part += "?alt=media";
    return part;
}

std::string AmazonStorageController::BuildAddress(std::string_view base, std::string_view fileName) {
    return std::string(base) + "/" + BuildFilePart(base, fileName);
}

bool AmazonStorageController::IsValidContent(std::string_view fileName, std::string_view bytes,
                                             std::string* why) {
    auto fail = [&](const char* reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (EndsWith(fileName, ".ogg"))
        return bytes.substr(0, 4) == "OggS" ? true : fail("not an Ogg stream");
    if (EndsWith(fileName, ".json"))
        return nlohmann::json::accept(bytes) ? true : fail("not valid JSON");
    return fail("unsupported file kind");
}

engine::net::HttpClient& AmazonStorageController::Client() const {
    return m_client != nullptr ? *m_client : engine::net::HttpClient::Instance();
}

void AmazonStorageController::Prune() {
    m_inFlight.erase(std::remove_if(m_inFlight.begin(), m_inFlight.end(),
                                    [](const engine::net::HttpRequestHandle& h) { return h.IsDone(); }),
                     m_inFlight.end());
}

std::size_t AmazonStorageController::InFlightCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_inFlight.begin(), m_inFlight.end(),
                      [](const engine::net::HttpRequestHandle& h) { return !h.IsDone(); }));
}

void AmazonStorageController::DownloadFile(const std::string& fileName,
                                           const std::filesystem::path& fileDestination, bool isEncryption,
                                           DownloadCallback downloadSuccess, DownloadCallback downloadFailed,
                                           DownloadProgressCallback downloadProgress, bool isUseURLBackup,
                                           int indexURL) {
    auto failNow = [&downloadFailed] {
        if (downloadFailed)
            downloadFailed();
    };
    if (engine::net::Reachability::Get() == engine::net::NetworkReachability::NotReachable) {
        StorageManager::LogEvent("download_file_no_network");
        failNow();
        return;
    }
    if (indexURL < 0 || indexURL >= m_countURL) {
        engine::Log::Error(std::string(LOG_TAG) + "no storage base " + std::to_string(indexURL) + " for \"" +
                           fileName + "\" (" + std::to_string(m_countURL) + " set up)");
        failNow();
        return;
    }
    auto place = StorageManager::ResolveMusicFile(fileName);
    if (!place || !SamePlace(*place, fileDestination)) {
        Warn("rejected file name \"" + fileName +
             "\": only Music/<name>.ogg or .json with [A-Za-z0-9_.-] is allowed");
        failNow();
        return;
    }
    if (isEncryption) {
        engine::Log::Error(std::string(LOG_TAG) + "encrypted song files are not supported: \"" + fileName +
                           "\"");
        failNow();
        return;
    }
    if (indexURL >= 1)
        StorageManager::LogEvent("download_file_backup_url_start", m_urls[indexURL]);
    m_isCancelDownload = false;

    const std::string& base = m_urls[indexURL];
    std::string filePart = BuildFilePart(base, fileName);
    std::string address = base + "/" + filePart;
    std::filesystem::path destination = *place;

    auto handle = std::make_shared<engine::net::HttpRequestHandle>();
    engine::LifetimeToken alive = Token();

    auto onComplete = [this, alive, fileName, destination, isEncryption, downloadSuccess, downloadFailed,
                       downloadProgress, isUseURLBackup, indexURL, address, filePart,
                       baseUrl = base](const HttpResponse& response) {
        if (!alive.IsAlive())
            return;
        Prune();
        auto fail = [&] {
            if (downloadFailed)
                downloadFailed();
        };
        if (m_isCancelDownload) {
            // A cancel asked while the download ran wins, also when it finished before a
            // progress report could serve it: the reply is dropped.
            m_isCancelDownload = false;
            EventDispatcherExtension::PostEvent(this, CVEventID::DownloadSongFailed);
            StorageManager::LogEvent("download_file_cancel", filePart);
            fail();
            return;
        }
        switch (response.Result) {
            case HttpResult::Success: {
                std::string why;
                if (!IsValidContent(fileName, response.Body, &why)) {
                    Warn("discarded the reply for \"" + fileName + "\" from " + address + ": " + why);
                    StorageManager::LogEvent("download_file_failed", fileName + ": " + why);
                    fail();
                    return;
                }
                if (!SaveFile(destination, response.Body, isEncryption)) {
                    fail();
                    return;
                }
                if (downloadSuccess)
                    downloadSuccess();
                if (indexURL >= 1)
                    StorageManager::LogEvent("download_file_backup_url_success", baseUrl);
                return;
            }
            case HttpResult::HttpError:
                Warn("\"" + fileName + "\" answered " + std::to_string(response.Status) + " from " + address);
                fail();
                return;
            case HttpResult::TransportError:
            case HttpResult::ConnectTimeout:
            case HttpResult::InvalidRequest:
                Warn("\"" + fileName + "\" failed at " + address + " (" +
                     std::string(ToString(response.Result)) + "): " + response.Error);
                if (isUseURLBackup && indexURL < m_countURL - 1) {
                    DownloadFile(fileName, destination, isEncryption, downloadSuccess, downloadFailed,
                                 downloadProgress, isUseURLBackup, indexURL + 1);
                } else {
                    fail();
                }
                return;
            case HttpResult::Aborted:
            case HttpResult::Timeout:
                Warn("\"" + fileName + "\" stopped at " + address + " (" +
                     std::string(ToString(response.Result)) + ")");
                fail();
                return;
        }
    };

    engine::net::HttpClient::ProgressCallback onProgress;
    if (downloadProgress) {
        onProgress = [this, alive, handle, downloadProgress, filePart](std::uint64_t now,
                                                                       std::uint64_t total) {
            if (!alive.IsAlive())
                return;
            downloadProgress(total > 0 ? static_cast<float>(now) / static_cast<float>(total) : 0.0f);
            if (m_isCancelDownload) {
                m_isCancelDownload = false;
                handle->Cancel();
                EventDispatcherExtension::PostEvent(this, CVEventID::DownloadSongFailed);
                StorageManager::LogEvent("download_file_cancel", filePart);
            }
        };
    }
    *handle = Client().Get(address, std::move(onComplete), std::move(onProgress));
    Prune();
    m_inFlight.push_back(*handle);
}

bool AmazonStorageController::SaveFile(const std::filesystem::path& filePath, std::string_view bytes,
                                       bool isEncryption) {
    std::string error;
    if (isEncryption) {
        error = "encrypted song files are not supported";
    } else if (engine::files::WriteFileAtomic(filePath, bytes, &error)) {
        return true;
    }
    std::string description = "SaveFile failed for " + filePath.string() + ": " + error;
    engine::Log::Error(std::string(LOG_TAG) + description);
    StorageManager::LogEvent("download_file_failed", description);
    return false;
}

void AmazonStorageController::CancelDownloadFile() {
    if (!m_isCancelDownload)
        m_isCancelDownload = true;
}

void AmazonStorageController::OnDestroy() {
    for (const auto& handle : m_inFlight)
        handle.Cancel();
    m_inFlight.clear();
}

/*
 * Downloads one song file at a time per call into a temporary file, checks it there and renames it
 * onto its target. DownloadFile first refuses what it can judge locally (network, base index,
 * name, encryption), then sends the request, and the rest happens in the completion callback,
 * which either finishes, fails or calls DownloadFile again with the next base index. The list of
 * requests in flight ties the parts together: it tells CreateTemporary whether old temporaries may
 * be cleared and lets OnDestroy stop what still runs. Cancelling is a shared flag that the
 * progress and completion callbacks look at and clear. SetUp has to run before a download, since
 * with no bases each index is refused.
 */
#include "framework/AmazonStorageController.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <system_error>

#include "framework/EventDispatcher.h"
#include "framework/StorageManager.h"
#include "framework/records/ChartParser.h"
#include "platform/audio/OggCheck.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"

namespace {

// Prefix of this controller's log lines (LOG_TAG without its trailing space).
constexpr std::string_view TAG = "[Storage][Amazon]";

using engine::net::HttpResponse;
using engine::net::HttpResult;

// The length test comes first because the subtraction would wrap around for a text shorter than
// the suffix.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Works on bytes, so a multi-byte UTF-8 character becomes several escapes. A space (0x20) gives
// "%20": the high four bits pick '2', the low four '0'. A slash is escaped too, which is why
// BuildFilePart splits the name before calling this.
std::string PercentEncodeSegment(std::string_view segment) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (char c : segment) {
        // Where char is signed, a byte above 0x7F would be negative, and its shifted value would
        // index outside HEX.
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
    engine::Log::Warning(TAG, message);
}

/// The temporaries' names follow the atomic writes' "<target>.tmp.<pid>.<n>.<random>", so that
/// engine::files::RemoveStaleTemporaries clears those a killed process left behind.
std::filesystem::path TemporaryBeside(const std::filesystem::path& destination) {
    // The counter separates names made within this process, and the pid and random part separate
    // them from those of other runs. Being atomic, it can be raised from several threads.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    std::ostringstream suffix;
    suffix << ".tmp." << ::getpid() << "." << counter++ << "." << std::hex << rd();
    std::filesystem::path temp = destination;
    temp += suffix.str();
    return temp;
}

// Uses the overload that reports through an error code, because it runs inside a destructor, where
// a throw would end the program. A file that is already gone, as after a successful rename, is no
// error.
void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// weakly_canonical also accepts a path whose last parts do not exist yet, as for a song not
// downloaded before. If either path cannot be resolved, the two count as different.
bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec1, ec2;
    auto ca = std::filesystem::weakly_canonical(a, ec1);
    auto cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

}  // namespace

// Replaces the earlier list. The position matters: DownloadFile reports index 1 and above as
// backups and moves through the list in ascending order.
void AmazonStorageController::SetUp(const std::vector<std::string>& urls) {
    m_urls.clear();
    for (const std::string& url : urls)
        m_urls.push_back(StorageManager::NormalizeBaseUrl(url));
    m_countURL = static_cast<int>(m_urls.size());
}

// For "Music/a.ogg" the result is "Music/a.ogg" on a plain base and "Music%2Fa.ogg?alt=media" on
// one with the marker. The separator is added after encoding, otherwise its percent sign would be
// escaped again.
std::string AmazonStorageController::BuildFilePart(std::string_view base, std::string_view fileName) {
    bool firebase = base.find(URL_FIREBASE_STORAGE) != std::string_view::npos;
    std::string separator = firebase ? "%2F" : "/";
    std::string part;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = fileName.find('/', start);
        // On the last segment slash is npos, and substr cuts the oversized length down to the end
        // of the name.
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

// Normalizes the base itself, so it takes a raw one. DownloadFile joins the parts directly because
// SetUp already stored normal forms.
std::string AmazonStorageController::BuildAddress(std::string_view base, std::string_view fileName) {
    std::string normal = StorageManager::NormalizeBaseUrl(base);
    return normal + "/" + BuildFilePart(normal, fileName);
}

bool AmazonStorageController::CheckDownloadedFile(std::string_view fileName, const std::filesystem::path& file,
                                                  std::string* why) {
    // Returns false so that a caller can set the reason and give the result in one expression. The
    // reason is dropped when why is null.
    auto fail = [&](std::string reason) {
        if (why != nullptr)
            *why = std::move(reason);
        return false;
    };
    // The kind is taken from the ending of fileName, with case counted, so ".OGG" ends up as an
    // unsupported kind.
    if (EndsWith(fileName, ".ogg")) {
        engine::audio::OggCheckResult checked = engine::audio::CheckOggFile(file);
        return checked.ok ? true : fail("not a whole Ogg Vorbis file: " + checked.error);
    }
    if (EndsWith(fileName, ".json")) {
        std::optional<std::string> text = engine::files::ReadFile(file);
        if (!text)
            return fail("the downloaded chart cannot be read back");
        ChartParseResult parsed = ChartParser::Parse(*text);
        return parsed.ok ? true : fail("not a playable chart: " + parsed.error);
    }
    return fail("unsupported file kind");
}

// Looked up at each send, so a client set later serves the next download.
engine::net::HttpClient& AmazonStorageController::Client() const {
    return m_client != nullptr ? *m_client : engine::net::HttpClient::Instance();
}

void AmazonStorageController::Prune() {
    m_inFlight.erase(std::remove_if(m_inFlight.begin(), m_inFlight.end(),
                                    [](const InFlight& f) { return f.handle.IsDone(); }),
                     m_inFlight.end());
}

// Counts by asking each handle, so the number is right even when finished entries have not been
// pruned yet.
std::size_t AmazonStorageController::InFlightCount() const {
    return static_cast<std::size_t>(std::count_if(m_inFlight.begin(), m_inFlight.end(),
                                                  [](const InFlight& f) { return !f.handle.IsDone(); }));
}

std::optional<std::filesystem::path> AmazonStorageController::CreateTemporary(
    const std::filesystem::path& destination) {
    // Finished entries must go first, or a completed download of the same target would still count
    // as busy and keep the cleanup from running.
    Prune();
    // Temporaries of this target left by a killed run go first; not while one of ours is
    // still being written.
    bool busy = std::any_of(m_inFlight.begin(), m_inFlight.end(),
                            [&](const InFlight& f) { return f.destination == destination; });
    if (!busy)
        engine::files::RemoveStaleTemporaries(destination);

    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(destination.parent_path(), ec);
    std::filesystem::path temp = TemporaryBeside(destination);
    if (ec) {
        error = "cannot create folder " + destination.parent_path().string() + ": " + ec.message();
    } else {
        // O_EXCL makes the call fail if the name already exists, so no existing file is opened or
        // overwritten. The file is closed again at once, since the request gets its path and not
        // the descriptor.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            return temp;
        }
        error = "cannot create " + temp.string() + ": " + std::strerror(errno);
    }
    std::string description = "SaveFile failed for " + destination.string() + ": " + error;
    engine::Log::Error(TAG, description);
    StorageManager::LogEvent("download_file_failed", description);
    return std::nullopt;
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
    // With no bases set up, index 0 is refused as well, because 0 >= 0.
    if (indexURL < 0 || indexURL >= m_countURL) {
        engine::Log::Error(TAG, "no storage base " + std::to_string(indexURL) + " for \"" +
                           fileName + "\" (" + std::to_string(m_countURL) + " set up)");
        failNow();
        return;
    }
    // The target is worked out again from the name and must agree with the caller's path. From
    // here on the resolved place is used, not the argument.
    auto place = StorageManager::ResolveMusicFile(fileName);
    if (!place || !SamePlace(*place, fileDestination)) {
        Warn("rejected file name \"" + fileName +
             "\": only Music/<name>.ogg or .json with [A-Za-z0-9_.-] is allowed");
        failNow();
        return;
    }
    if (isEncryption) {
        engine::Log::Error(TAG, "encrypted song files are not supported: \"" + fileName +
                           "\"");
        failNow();
        return;
    }
    if (indexURL >= 1)
        StorageManager::LogEvent("download_file_backup_url_start", m_urls[indexURL]);
    // Cleared after the checks above, so a cancel asked before this download was accepted does not
    // stop it.
    m_isCancelDownload = false;

    const std::string& base = m_urls[indexURL];
    std::string filePart = BuildFilePart(base, fileName);
    std::string address = base + "/" + filePart;
    std::filesystem::path destination = *place;
    // The temporary lies in the target's own folder, so the later rename stays within one file
    // system and replaces the target in one step.
    std::optional<std::filesystem::path> temp = CreateTemporary(destination);
    if (!temp) {
        failNow();
        return;
    }

    // The progress callback needs the handle before Send has returned it. Both share this object,
    // which is filled in by the Send call below.
    auto handle = std::make_shared<engine::net::HttpRequestHandle>();
    engine::LifetimeToken alive = Token();

    // Everything is captured by copy because the reply can arrive after this call has returned.
    // The base is copied too, since a new SetUp would clear the list that the reference points
    // into.
    auto onComplete = [this, alive, fileName, destination, temp = *temp, isEncryption, downloadSuccess,
                       downloadFailed, downloadProgress, isUseURLBackup, indexURL, address, filePart,
                       baseUrl = base](const HttpResponse& response) {
        // Whatever happens below, the temporary does not outlive this reply.
        struct RemoveTemp {
            const std::filesystem::path& path;
            ~RemoveTemp() { RemoveQuietly(path); }
        } removeTemp{temp};
        // Must come before the first use of a member, as the component may be gone by now. The
        // temporary is still removed, because removeTemp was created earlier.
        if (!alive.IsAlive())
            return;
        Prune();
        auto fail = [&] {
            if (downloadFailed)
                downloadFailed();
        };
        // With three bases, a failure at index 1 goes on to index 2, and a failure at index 2
        // reports failure. The retry creates a temporary with a new name, so removing this reply's
        // file afterwards does not touch it.
        auto nextBaseOrFail = [&] {
            if (isUseURLBackup && indexURL < m_countURL - 1) {
                DownloadFile(fileName, destination, isEncryption, downloadSuccess, downloadFailed,
                             downloadProgress, isUseURLBackup, indexURL + 1);
            } else {
                fail();
            }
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
                // The check gets fileName as well because the temporary's own name ends in a
                // random suffix, which does not show the kind.
                if (!CheckDownloadedFile(fileName, temp, &why)) {
                    Warn("discarded the reply for \"" + fileName + "\" from " + address + " (" +
                         std::to_string(response.BodyBytes) + " bytes): " + why);
                    StorageManager::LogEvent("download_file_failed", fileName + ": " + why);
                    nextBaseOrFail();
                    return;
                }
                std::error_code ec;
                std::filesystem::rename(temp, destination, ec);
                // A failed move is a local problem that another base would not cure, so this
                // reports failure without a retry.
                if (ec) {
                    std::string description = "SaveFile failed for " + destination.string() + ": " + ec.message();
                    engine::Log::Error(TAG, description);
                    StorageManager::LogEvent("download_file_failed", description);
                    fail();
                    return;
                }
                if (downloadSuccess)
                    downloadSuccess();
                if (indexURL >= 1)
                    StorageManager::LogEvent("download_file_backup_url_success", baseUrl);
                return;
            }
            // The server was reached and gave an answer, so the remaining bases are not tried.
            case HttpResult::HttpError:
                Warn("\"" + fileName + "\" answered " + std::to_string(response.Status) + " from " + address);
                fail();
                return;
            // These three share one path: no usable reply came from this base, so the next one
            // gets its turn.
            case HttpResult::TransportError:
            case HttpResult::ConnectTimeout:
            case HttpResult::InvalidRequest:
                Warn("\"" + fileName + "\" failed at " + address + " (" +
                     std::string(ToString(response.Result)) + "): " + response.Error);
                nextBaseOrFail();
                return;
            case HttpResult::Aborted:
            case HttpResult::Timeout:
                Warn("\"" + fileName + "\" stopped at " + address + " (" +
                     std::string(ToString(response.Result)) + ")");
                fail();
                return;
        }
    };

    // Stays empty when the caller wants no progress. A cancel is then noticed when the reply
    // arrives, not during the transfer.
    engine::net::HttpClient::ProgressCallback onProgress;
    if (downloadProgress) {
        onProgress = [this, alive, handle, downloadProgress, filePart](std::uint64_t now,
                                                                       std::uint64_t total) {
            if (!alive.IsAlive())
                return;
            // A total of 0 reports 0.0 and avoids a division by zero; 512 of 2048 bytes reports
            // 0.25.
            downloadProgress(total > 0 ? static_cast<float>(now) / static_cast<float>(total) : 0.0f);
            if (m_isCancelDownload) {
                // Cleared before the request is stopped, so that a completion caused by stopping
                // it does not serve the same cancel a second time.
                m_isCancelDownload = false;
                handle->Cancel();
                EventDispatcherExtension::PostEvent(this, CVEventID::DownloadSongFailed);
                StorageManager::LogEvent("download_file_cancel", filePart);
            }
        };
    }
    engine::net::HttpRequest request;
    request.Url = address;
    request.BodyFile = *temp;
    request.StallTimeoutMs = m_stallTimeoutMs;
    *handle = Client().Send(std::move(request), std::move(onComplete), std::move(onProgress));
    // Recorded with its target so that CreateTemporary leaves this target's temporaries alone
    // while the request runs.
    m_inFlight.push_back({*handle, destination});
}

// Both failures, a refused encrypted file and a failed write, meet in the same logging and
// reporting code below. The write is atomic, so a failure does not leave a half-written target.
bool AmazonStorageController::SaveFile(const std::filesystem::path& filePath, std::string_view bytes,
                                       bool isEncryption) {
    std::string error;
    if (isEncryption) {
        error = "encrypted song files are not supported";
    } else if (engine::files::WriteFileAtomic(filePath, bytes, &error)) {
        return true;
    }
    std::string description = "SaveFile failed for " + filePath.string() + ": " + error;
    engine::Log::Error(TAG, description);
    StorageManager::LogEvent("download_file_failed", description);
    return false;
}

// Stops nothing by itself. The flag takes effect at the next progress report or, failing that,
// when the reply comes in.
void AmazonStorageController::CancelDownloadFile() {
    if (!m_isCancelDownload)
        m_isCancelDownload = true;
}

void AmazonStorageController::OnDestroy() {
    // Handles are cancelled before the list is cleared, because the list is what this class uses
    // to reach its running requests.
    for (const auto& f : m_inFlight)
        f.handle.Cancel();
    m_inFlight.clear();
}

/*
 * Runs HTTP requests on one libcurl multi handle per client, with no thread of its own. Send
 * prepares a transfer and queues it; network work, progress, stall checks and completions happen
 * in Pump, which PumpAll calls for each registered client. A transfer owns its curl handle,
 * headers, buffers and body file, and leaves the client's list before its completion is called.
 * Cancelling raises an atomic flag that the progress hook and the pump look at. SendAsync puts a
 * task on top of the same path.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/runtime/Log.h"

namespace engine::net {

namespace {

constexpr const char* LOG_TAG = "[Http]";
using Clock = std::chrono::steady_clock;
constexpr const char* ALLOWED_PROTOCOLS = "http,https";
/// A body going to a file is gathered into writes of this size: fewer, larger writes.
constexpr std::size_t FILE_WRITE_BYTES = 1024 * 1024;

// libcurl's global setup runs once for the process, whichever client comes first. Its result is
// kept, so a failure is not tried again.
std::once_flag g_curlInit;
bool g_curlReady = false;

// Guards the list itself, not the clients in it.
std::mutex g_registryMutex;
std::vector<HttpClient*> g_clients;

bool InitCurl() {
    std::call_once(g_curlInit, [] { g_curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return g_curlReady;
}

bool HasHttpScheme(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

bool HasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and count as control
        // characters, which would refuse UTF-8 text.
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

}  // namespace

std::string_view ToString(HttpResult result) {
    switch (result) {
        case HttpResult::Success:
            return "Success";
        case HttpResult::HttpError:
            return "HttpError";
        case HttpResult::TransportError:
            return "TransportError";
        case HttpResult::ConnectTimeout:
            return "ConnectTimeout";
        case HttpResult::Timeout:
            return "Timeout";
        case HttpResult::Aborted:
            return "Aborted";
        case HttpResult::InvalidRequest:
            return "InvalidRequest";
    }
    return "Unknown";
}

/// One request from Send until its completion has been delivered.
struct HttpClient::Transfer {
    // Shared with the handle that Send returns, so the handle can still ask about a transfer that
    // is gone.
    std::shared_ptr<detail::RequestControl> control = std::make_shared<detail::RequestControl>();
    HttpRequest request;
    CompletionCallback onComplete;
    ProgressCallback onProgress;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // True while the easy handle is attached to the multi handle, from which it must be removed
    // before its cleanup.
    bool inMulti = false;
    /// Set when the request fails before it is sent; delivered by the next pump.
    std::optional<HttpResponse> early;

    std::string body;
    std::size_t maxBody = 0;
    bool overLimit = false;
    // Body bytes accepted so far, whether they went to memory or to the file; this is what maxBody
    // limits.
    std::uint64_t received = 0;
    /// The body file (HttpRequest::BodyFile) once opened; -1 before and after.
    int fd = -1;
    bool fileOpened = false;
    /// Kept or removed for good: nothing more happens to the file.
    bool fileSettled = false;
    /// Why the body file could not be written (empty when it could).
    std::string fileError;
    /// Bytes for the body file not written yet.
    std::string pending;
    /// The connection was open (or reused) and the request about to go out.
    bool connected = false;
    /// The last time a byte arrived (or the connection opened); the stall check counts from it.
    Clock::time_point lastActivity;
    /// 0: no stall check.
    Clock::duration stallLimit{};
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};

    curl_off_t dlNow = 0;
    curl_off_t dlTotal = 0;
    // -1 matches no real count, so the first bytes always differ from what was reported.
    curl_off_t reportedNow = -1;
    curl_off_t reportedTotal = -1;

    Transfer() = default;
    // libcurl holds raw pointers to this object and its error buffer, so it must stay at one
    // address. That is why it cannot be copied and the client keeps it by unique_ptr.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // A body file not settled by now is removed. The easy handle goes before the header list it
    // refers to, and `done` is raised even when no completion was delivered.
    ~Transfer() {
        CloseFile(false);
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (headers != nullptr)
            curl_slist_free_all(headers);
        control->done.store(true, std::memory_order_release);
    }

    bool ToFile() const { return !request.BodyFile.empty(); }

    /// Closes the body file; removes it unless `keep`. A kept body that never had a byte is
    /// created empty here.
    void CloseFile(bool keep) {
        if (fd >= 0) {
            // The last buffered bytes are written only here, so a full disk may first show at this
            // point; the file is then removed rather than kept short.
            if (keep && !Flush())
                keep = false;
            ::close(fd);
            fd = -1;
        }
        pending.clear();
        pending.shrink_to_fit();
        if (!ToFile() || fileSettled)
            return;
        // Makes later calls harmless: the destructor's CloseFile(false) does not remove a file
        // that was already kept.
        fileSettled = true;
        // Only a file this transfer opened is ever removed. A request that fails before its first
        // body byte leaves an older file at that path alone.
        if (keep && !fileOpened) {
            if (OpenFile())
                ::close(fd);
            fd = -1;
        } else if (!keep && fileOpened) {
            ::unlink(request.BodyFile.c_str());
        }
    }

    bool OpenFile() {
        // Truncates an existing file, refuses a symbolic link as the last part of the path, and
        // gives a new file owner-only access.
        fd = ::open(request.BodyFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            fileError = "cannot create " + request.BodyFile.string() + ": " + std::strerror(errno);
            return false;
        }
        fileOpened = true;
        return true;
    }

    bool WriteToFile(const char* data, size_t bytes) {
        // Once opened and closed again, the file is not reopened, since that would truncate what
        // it holds.
        if (fd < 0 && (fileOpened || !OpenFile()))
            return false;
        if (pending.capacity() < FILE_WRITE_BYTES)
            pending.reserve(FILE_WRITE_BYTES);
        // Older bytes go out first, which keeps the order right. With 1000000 bytes waiting, a
        // chunk of 131072 would pass 1048576, so the buffer is written and the chunk starts a new
        // one.
        if (pending.size() + bytes > FILE_WRITE_BYTES && !Flush())
            return false;
        // A chunk this large skips the buffer, which is empty at this point.
        if (bytes >= FILE_WRITE_BYTES)
            return WriteAll(data, bytes);
        pending.append(data, bytes);
        return true;
    }

    bool Flush() {
        bool ok = WriteAll(pending.data(), pending.size());
        // Emptied even after a failed write: the bytes are not tried again.
        pending.clear();
        return ok;
    }

    bool WriteAll(const char* data, size_t bytes) {
        // write() may take only part of the data or be interrupted by a signal, so it goes on
        // until all is out. A result of 0 counts as failure, which keeps the loop from spinning.
        while (bytes > 0) {
            ssize_t n = ::write(fd, data, bytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fileError = "cannot write " + request.BodyFile.string() + ": " + std::strerror(errno);
                return false;
            }
            data += n;
            bytes -= static_cast<size_t>(n);
        }
        return true;
    }

    // Headers only count as activity for the stall check. Returning the full size tells libcurl to
    // carry on.
    static size_t OnHeader(char*, size_t size, size_t count, void* user) {
        static_cast<Transfer*>(user)->lastActivity = Clock::now();
        return size * count;
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        self->lastActivity = Clock::now();
        // Tested before anything is stored, so a body of exactly maxBody bytes is still accepted.
        if (self->received + bytes > self->maxBody) {
            self->overLimit = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        if (self->ToFile()) {
            long status = 0;
            curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &status);
            // Only a 2xx body goes to the file. An error page falls through to memory, where the
            // caller can read it, and no file is created for it.
            if (status >= 200 && status < 300) {
                if (!self->WriteToFile(data, bytes))
                    return 0;
                self->received += bytes;
                return bytes;
            }
        }
        self->received += bytes;
        if (self->body.empty()) {
            // Size the body once from the announced length instead of growing it chunk by chunk.
            curl_off_t length = -1;
            if (curl_easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
                // Capped at maxBody, so a huge announced length cannot reserve more than the
                // limit.
                self->body.reserve(std::min(static_cast<std::size_t>(length), self->maxBody));
            }
        }
        self->body.append(data, bytes);
        return bytes;
    }

    // Only notes the counts; the caller's progress callback runs later, from Pump. A non-zero
    // result makes libcurl abort the transfer, which is how a cancel takes effect while it is
    // running.
    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* self = static_cast<Transfer*>(user);
        self->dlTotal = dltotal;
        self->dlNow = dlnow;
        return self->control->cancelRequested.load(std::memory_order_acquire) ? 1 : 0;
    }

    // libcurl calls this once a connection is ready and before the request is sent. The flag later
    // tells a connect timeout from a slow reply, and the stall clock starts here.
    static int OnConnected(void* user, char*, char*, int, int) {
        auto* self = static_cast<Transfer*>(user);
        self->connected = true;
        self->lastActivity = Clock::now();
        return CURL_PREREQFUNC_OK;
    }
};

HttpClient::HttpClient() {
    if (InitCurl())
        m_multi = curl_multi_init();
    if (m_multi == nullptr)
        Log::Error(LOG_TAG, "libcurl could not be initialised: every request will fail");
    // Registered even without a multi handle, because the failures stored by Send still need a
    // pump to deliver them.
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_clients.push_back(this);
}

HttpClient::~HttpClient() {
    {
        // Leaves the registry first, so PumpAll no longer finds this client.
        std::lock_guard<std::mutex> lock(g_registryMutex);
        g_clients.erase(std::remove(g_clients.begin(), g_clients.end(), this), g_clients.end());
    }
    // Each easy handle is detached before it is freed, and the multi handle goes last. Requests
    // still open here end without their completion being called; their unfinished body files are
    // removed.
    for (auto& transfer : m_transfers) {
        if (transfer->inMulti)
            curl_multi_remove_handle(static_cast<CURLM*>(m_multi), transfer->easy);
    }
    m_transfers.clear();
    if (m_multi != nullptr)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

HttpClient& HttpClient::Instance() {
    static HttpClient instance;
    return instance;
}

void HttpClient::PumpAll() {
    // Works on a copy, with the lock released while pumping: callbacks may create or destroy
    // clients, which takes the same mutex.
    std::vector<HttpClient*> clients;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        clients = g_clients;
    }
    for (HttpClient* client : clients) {
        bool alive;
        {
            // A callback of an earlier client in this round may have destroyed this one, so the
            // pointer is looked up again before use.
            std::lock_guard<std::mutex> lock(g_registryMutex);
            alive = std::find(g_clients.begin(), g_clients.end(), client) != g_clients.end();
        }
        if (alive)
            client->Pump();
    }
}

HttpRequestHandle HttpClient::Get(std::string url, CompletionCallback onComplete,
                                  ProgressCallback onProgress) {
    HttpRequest request;
    request.Url = std::move(url);
    return Send(std::move(request), std::move(onComplete), std::move(onProgress));
}

HttpRequestHandle HttpClient::Send(HttpRequest request, CompletionCallback onComplete,
                                   ProgressCallback onProgress) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->onComplete = std::move(onComplete);
    transfer->onProgress = std::move(onProgress);
    // A failure in here is only stored in the transfer. The caller still gets a handle, and the
    // completion comes from a later pump, never from inside Send.
    StartTransfer(*transfer);
    HttpRequestHandle handle(transfer->control);
    m_transfers.push_back(std::move(transfer));
    return handle;
}

void HttpClient::StartTransfer(Transfer& t) {
    auto fail = [&](HttpResult result, std::string why) {
        HttpResponse response;
        response.Result = result;
        response.Error = std::move(why);
        t.early = std::move(response);
    };
    const HttpRequest& r = t.request;
    if (!HasHttpScheme(r.Url) || HasControlCharacters(r.Url)) {
        fail(HttpResult::InvalidRequest, "only http and https addresses are allowed");
        return;
    }
    for (const auto& [name, value] : r.Headers) {
        // A line break in a value would start another header line, and a colon in the name would
        // shift where the value begins.
        if (name.empty() || HasControlCharacters(name) || HasControlCharacters(value) ||
            name.find(':') != std::string::npos) {
            fail(HttpResult::InvalidRequest, "malformed header");
            return;
        }
    }
    if (m_multi == nullptr || (t.easy = curl_easy_init()) == nullptr) {
        fail(HttpResult::TransportError, "libcurl is not available");
        return;
    }

    CURL* e = t.easy;
    // A value of 0 or less in the request means the client's default, here and for the two
    // timeouts.
    t.maxBody = r.MaxBodyBytes > 0 ? r.MaxBodyBytes : m_defaults.MaxBodyBytes;
    long connectMs = r.ConnectTimeoutMs > 0 ? r.ConnectTimeoutMs : m_defaults.ConnectTimeoutMs;
    long timeoutMs = r.TimeoutMs > 0 ? r.TimeoutMs : m_defaults.TimeoutMs;

    bool ok = curl_easy_setopt(e, CURLOPT_URL, r.Url.c_str()) == CURLE_OK;
    // The list is set for the first address and again for redirects, so a server cannot send the
    // request on to another scheme.
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS) == CURLE_OK;
    if (!ok) {
        fail(HttpResult::InvalidRequest, "address refused by the transport");
        return;
    }
    // Lets Pump find the transfer again from the easy handle that libcurl reports as finished.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // Keeps libcurl from using signals for its timeouts, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer.data());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Velourin");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.MaxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(r.MaxRedirects, 0)));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    // The stall check is our own (milliseconds, counted per pump), not libcurl's low-speed
    // limit, which only counts whole seconds.
    long stallMs = r.StallTimeoutMs != 0 ? r.StallTimeoutMs : m_defaults.StallTimeoutMs;
    // 0 in the request takes the default, while a negative value turns the check off for this
    // request.
    if (stallMs > 0)
        t.stallLimit = std::chrono::milliseconds(stallMs);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 128L * 1024L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    // libcurl calls the progress function only with this set to 0, and cancelling depends on that
    // function.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);

    switch (r.Method) {
        case HttpMethod::Get:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Head:
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
            break;
        case HttpMethod::Post:
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            break;
        case HttpMethod::Put:
            // Changes only the method word; the body is attached below.
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case HttpMethod::Patch:
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PATCH");
            break;
        case HttpMethod::Delete:
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
    }
    // A POST sets its body even when empty, because libcurl would otherwise read one through its
    // read callback. PUT, PATCH and DELETE send one only if it has bytes; a body given to GET or
    // HEAD is ignored.
    bool sendsBody = r.Method == HttpMethod::Post || !r.Body.empty();
    if (sendsBody && r.Method != HttpMethod::Get && r.Method != HttpMethod::Head) {
        // The size must be set before the copy: libcurl then copies that many bytes instead of
        // stopping at the first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.Body.c_str());
    }
    for (const auto& [name, value] : r.Headers) {
        // To libcurl "Name:" with nothing after it means leaving that header out; "Name;" sends it
        // with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* grown = curl_slist_append(t.headers, line.c_str());
        // On failure the old list is untouched and still owned by the transfer, which frees it.
        if (grown == nullptr) {
            fail(HttpResult::TransportError, "out of memory for headers");
            return;
        }
        t.headers = grown;
    }
    if (t.headers != nullptr)
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), e) != CURLM_OK) {
        fail(HttpResult::TransportError, "the transfer could not be started");
        return;
    }
    t.inMulti = true;
}

HttpResponse HttpClient::BuildResponse(Transfer& t, int code) {
    HttpResponse response;
    response.CurlCode = code;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    response.Status = status;
    response.Body = std::move(t.body);
    response.BodyBytes = t.received;
    // A cancel outranks whatever libcurl reported: even a finished download becomes Aborted and
    // its file is removed.
    bool cancelled = t.control->cancelRequested.load(std::memory_order_acquire);
    if (cancelled) {
        t.CloseFile(false);
        response.Result = HttpResult::Aborted;
        response.Error = "request cancelled";
        return response;
    }
    if (code == CURLE_OK) {
        // CURLE_OK only says that a reply arrived; the status decides the rest. A 404 becomes
        // HttpError with its page in Body, and no body file is kept.
        response.Result = status >= 200 && status < 300 ? HttpResult::Success : HttpResult::HttpError;
        t.CloseFile(response.Result == HttpResult::Success);
        // CloseFile has just written the last buffered bytes, so a late write error turns the
        // success into a failure here.
        if (response.Result == HttpResult::Success && !t.fileError.empty()) {
            response.Result = HttpResult::TransportError;
            response.Error = t.fileError;
        }
        return response;
    }
    t.CloseFile(false);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            response.Result = t.connected ? HttpResult::Timeout : HttpResult::ConnectTimeout;
            break;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            // A redirect to another scheme lands here too: the server sent us somewhere we refuse to go.
            response.Result = t.connected ? HttpResult::TransportError : HttpResult::InvalidRequest;
            break;
        default:
            response.Result = HttpResult::TransportError;
            break;
    }
    // Our own reasons come first, since libcurl sees only a refused write in both cases. Its
    // detailed text is next, and the generic one for the code is the last resort.
    if (t.overLimit)
        response.Error = "reply larger than the allowed size";
    else if (!t.fileError.empty())
        response.Error = t.fileError;
    else if (t.errorBuffer[0] != '\0')
        response.Error = t.errorBuffer.data();
    else
        response.Error = curl_easy_strerror(static_cast<CURLcode>(code));
    return response;
}

void HttpClient::Pump() {
    // A callback that pumps again returns here at once, so the lists below are not changed by a
    // nested round.
    if (m_pumping)
        return;
    m_pumping = true;
    // Clears the flag on every way out, including an exception from a callback.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_pumping};

    auto* multi = static_cast<CURLM*>(m_multi);
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> finished;
    // Moves a transfer out of the list and detaches it from libcurl, but leaves its completion for
    // the end of the pump. The next transfer slides into this index, so the loops below do not
    // advance after a take.
    auto take = [&](std::size_t index, HttpResponse response) {
        std::unique_ptr<Transfer> t = std::move(m_transfers[index]);
        m_transfers.erase(m_transfers.begin() + static_cast<std::ptrdiff_t>(index));
        if (t->inMulti) {
            curl_multi_remove_handle(multi, t->easy);
            t->inMulti = false;
        }
        finished.emplace_back(std::move(t), std::move(response));
    };

    // Requests that never went out, and cancels asked since the last pump.
    for (std::size_t i = 0; i < m_transfers.size();) {
        Transfer& t = *m_transfers[i];
        if (t.early) {
            HttpResponse response = std::move(*t.early);
            take(i, std::move(response));
        } else if (t.control->cancelRequested.load(std::memory_order_acquire)) {
            HttpResponse response;
            response.Result = HttpResult::Aborted;
            response.Error = "request cancelled";
            take(i, std::move(response));
        } else {
            ++i;
        }
    }

    if (multi != nullptr && !m_transfers.empty()) {
        int running = 0;
        // Does what can be done without waiting; the write, header, progress and connect hooks run
        // inside this call.
        curl_multi_perform(multi, &running);

        // Progress first: a callback may cancel, which the completion below honours.
        std::vector<std::pair<Transfer*, std::shared_ptr<detail::RequestControl>>> moved;
        for (auto& t : m_transfers) {
            // Reported only when the counts have changed and at least one byte has arrived. The
            // transfers are gathered first because a callback may call Send, which can reallocate
            // m_transfers; the Transfer objects themselves stay where they are.
            if (t->onProgress && (t->dlNow != t->reportedNow || t->dlTotal != t->reportedTotal) &&
                t->dlNow > 0) {
                t->reportedNow = t->dlNow;
                t->reportedTotal = t->dlTotal;
                moved.emplace_back(t.get(), t->control);
            }
        }
        for (auto& [t, control] : moved) {
            // A callback earlier in this round may have cancelled this one.
            if (control->cancelRequested.load(std::memory_order_acquire))
                continue;
            ProgressCallback progress = t->onProgress;  // the callback may outlive nothing it captured
            progress(static_cast<std::uint64_t>(std::max<curl_off_t>(t->reportedNow, 0)),
                     static_cast<std::uint64_t>(std::max<curl_off_t>(t->reportedTotal, 0)));
        }

        // Connected transfers that received nothing for their stall limit.
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < m_transfers.size();) {
            Transfer& t = *m_transfers[i];
            // Before the connection is up, only the connect timeout applies. libcurl has just run,
            // so bytes that arrived between pumps have already renewed lastActivity. With a limit
            // of 5000 ms and the last byte at 10.0 s, a pump at 15.0 s ends the transfer.
            if (t.inMulti && t.connected && t.stallLimit.count() > 0 && now - t.lastActivity >= t.stallLimit) {
                HttpResponse response;
                curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.Status);
                response.Body = std::move(t.body);
                response.BodyBytes = t.received;
                t.CloseFile(false);
                response.Result = HttpResult::TransportError;
                response.Error = "no data received for " +
                                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    t.stallLimit)
                                                    .count()) +
                                 " ms";
                take(i, std::move(response));
            } else {
                ++i;
            }
        }

        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&owner));
            // Copied now, because the message is no longer valid once take() removes the handle.
            CURLcode code = message->data.result;
            for (std::size_t i = 0; i < m_transfers.size(); ++i) {
                if (m_transfers[i].get() == owner) {
                    HttpResponse response = BuildResponse(*owner, code);
                    take(i, std::move(response));
                    break;
                }
            }
        }
    }

    // Callbacks run after the loops over m_transfers, so they may call Send freely; a request sent
    // here waits for a later pump.
    for (auto& [t, response] : finished) {
        CompletionCallback complete = std::move(t->onComplete);
        // Raised before the callback, so a handle checked inside it already reads as done.
        t->control->done.store(true, std::memory_order_release);
        if (complete)
            complete(response);
        t.reset();
    }
}

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, CancellationToken token,
                                         ProgressCallback onProgress) {
    // Nothing is sent for a token that is already cancelled.
    if (token.IsCancellationRequested())
        return Task<HttpResponse>::FromCanceled();
    TaskCompletionSource<HttpResponse> source;
    // Shared because the completion needs it before it can be filled in: the hook requires the
    // handle, which exists only after Send. The completion comes from a later pump, so it finds
    // the hook in place.
    auto registration = std::make_shared<CancellationRegistration>();
    HttpRequestHandle handle = Send(
        std::move(request),
        [source, registration, token](const HttpResponse& response) {
            registration->Dispose();
            // Only a cancel asked through the token cancels the task. HTTP and transport errors
            // arrive as an ordinary response, as does an abort without the token.
            if (response.Result == HttpResult::Aborted && token.IsCancellationRequested())
                source.TrySetCanceled();
            else
                source.TrySetResult(response);
        },
        std::move(onProgress));
    if (token.CanBeCanceled()) {
        // The hook may run on whichever thread cancels: it only flags the request.
        *registration = token.Register([handle] { handle.Cancel(); });
    }
    return source.GetTask();
}

}  // namespace engine::net

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestHandle.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Task.h"

namespace engine::net {

/// An HTTP client on libcurl's multi interface, driven by Pump() on the main thread: the
/// frame loop pumps every live client once per frame (PumpAll), so progress reports and
/// completions always run on the main thread, outside any libcurl call. Only http and https
/// are spoken, on the first request and on every redirect. A client, its requests and its
/// callbacks belong to the main thread; only HttpRequestHandle::Cancel may be called from
/// elsewhere. A client must not be destroyed from inside its own callbacks.
class HttpClient {
public:
    /// Called when a request ends, exactly once, from Pump().
    using CompletionCallback = std::function<void(const HttpResponse&)>;
    /// Called from Pump() when more bytes arrived: bytes so far and the expected total
    /// (0 while the server has not said).
    using ProgressCallback = std::function<void(std::uint64_t downloaded, std::uint64_t total)>;

    /// Limits applied when a request leaves its own at 0.
    struct Defaults {
        long ConnectTimeoutMs = 30000;
        /// 0: no overall limit.
        long TimeoutMs = 0;
        /// Once connected, a transfer that receives no byte for this long ends as a transport
        /// error; 0 disables the check.
        long StallTimeoutMs = 15000;
        std::size_t MaxBodyBytes = std::size_t{512} * 1024 * 1024;
    };

    HttpClient();
    /// Drops every request still in flight without calling its callbacks (tasks from
    /// SendAsync end canceled).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The process-wide client used by game code.
    static HttpClient& Instance();
    /// Pumps every live client once; the frame loop calls it each frame on the main thread.
    static void PumpAll();

    /// Starts a request. Nothing is sent before the next Pump(); the callbacks run only from
    /// Pump(), never inside this call.
    HttpRequestHandle Send(HttpRequest request, CompletionCallback onComplete,
                           ProgressCallback onProgress = {});
    /// A plain GET of `url`.
    HttpRequestHandle Get(std::string url, CompletionCallback onComplete, ProgressCallback onProgress = {});

    /// Task form of Send: the task succeeds with the response whatever its result, except
    /// that a request stopped by `token` ends the task canceled. The token's hook only flags
    /// the request; the abort itself happens in the next Pump().
    Task<HttpResponse> SendAsync(HttpRequest request, CancellationToken token = CancellationToken::None(),
                                 ProgressCallback onProgress = {});

    /// Moves every transfer forward without blocking, then reports progress and completions.
    /// A call made from inside one of this client's callbacks does nothing.
    void Pump();

    /// Requests not completed yet.
    std::size_t ActiveCount() const { return m_transfers.size(); }

    void SetDefaults(const Defaults& defaults) { m_defaults = defaults; }
    const Defaults& GetDefaults() const { return m_defaults; }

private:
    struct Transfer;

    void StartTransfer(Transfer& transfer);
    HttpResponse BuildResponse(Transfer& transfer, int curlCode);

    void* m_multi = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    Defaults m_defaults;
    bool m_pumping = false;
};

}  // namespace engine::net

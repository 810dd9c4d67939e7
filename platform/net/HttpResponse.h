#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::net {

/// How a request ended. Only Success and HttpError carry a full reply from the server.
enum class HttpResult {
    Success,         ///< the server answered with a 2xx status
    HttpError,       ///< the server answered with another status (see HttpResponse::Status)
    TransportError,  ///< no complete reply: refused, reset, dropped mid-body, stalled (no byte for the
                     ///< stall limit), DNS, TLS, too large, the body file not writable...
    ConnectTimeout,  ///< the connection could not be opened in time
    Timeout,         ///< connected, but the exchange ran past its overall time limit
    Aborted,         ///< cancelled through its handle, a token, or the client going away
    InvalidRequest,  ///< never sent: unsupported scheme or malformed address
};

/// Readable name of a result for log lines and test output.
std::string_view ToString(HttpResult result);

/// The outcome of one request.
struct HttpResponse {
    HttpResult Result = HttpResult::TransportError;
    /// Last HTTP status seen (0 when none arrived).
    long Status = 0;
    /// Reply body bytes: complete for Success and HttpError, possibly partial otherwise; empty
    /// when a 2xx body went to HttpRequest::BodyFile.
    std::string Body;
    /// Body bytes received, wherever they went.
    std::uint64_t BodyBytes = 0;
    /// The transport's own description of what went wrong (empty on Success/HttpError).
    std::string Error;
    /// The libcurl code behind Error (0 when none).
    int CurlCode = 0;

    bool IsSuccess() const { return Result == HttpResult::Success; }
};

}  // namespace engine::net

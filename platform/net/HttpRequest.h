#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

/// The HTTP method of a request.
enum class HttpMethod { Get, Head, Post, Put, Patch, Delete };

/// One HTTP request: method, address, headers, body and limits. Only http and https
/// addresses are sent; anything else completes as HttpResult::InvalidRequest.
struct HttpRequest {
    HttpMethod Method = HttpMethod::Get;
    std::string Url;
    /// Header lines as (name, value), sent in this order.
    std::vector<std::pair<std::string, std::string>> Headers;
    /// Body bytes (Post, Put, Patch, Delete); empty sends none.
    std::string Body;
    /// Time allowed to open the connection (TCP and TLS); 0 takes the client's default.
    long ConnectTimeoutMs = 0;
    /// Time allowed for the whole exchange; 0 takes the client's default (0 there: no limit).
    long TimeoutMs = 0;
    /// Redirects followed at most (http and https only); 0 follows none.
    int MaxRedirects = 5;
    /// A reply body larger than this ends the request with a transport error; 0 takes the
    /// client's default.
    std::size_t MaxBodyBytes = 0;
    /// Once connected, a transfer that receives no byte (head or body) for this long ends as
    /// a transport error; 0 takes the client's default, a negative value turns the check off.
    long StallTimeoutMs = 0;
    /// When set, a 2xx reply's body is written to this file (created or truncated, never
    /// through a link) as it arrives instead of being kept in HttpResponse::Body, so memory
    /// stays flat whatever the size. The file is removed again unless the request ends in
    /// Success. Other statuses keep their body in memory as usual.
    std::filesystem::path BodyFile;
};

}  // namespace engine::net

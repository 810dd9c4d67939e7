/*
 * Drives HttpClient against a loopback server and compares results, statuses, bodies and errors
 * with what the server was told to send. A test registers its paths on the server, starts a
 * request and then pumps, mostly through Run or PumpUntil. Callbacks and task completions arrive
 * during pumping, so a plain wait would see nothing happen. The server's delays are chosen against
 * the client's limits, so changing one of a pair can change which limit fires.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using engine::net::HttpClient;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpRequestHandle;
using engine::net::HttpResponse;
using engine::net::HttpResult;
using namespace std::chrono_literals;

// Members are destroyed in reverse order: the runtime, then the client, then the server, so the
// client is gone before the server it talks to.
class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() { engine::Log::SetConsole(false); }
    ~HttpClientTest() override { engine::Log::SetConsole(true); }

    /// Sends `request` and pumps until it completes.
    std::optional<HttpResponse> Run(HttpRequest request, std::chrono::milliseconds limit = 5000ms) {
        // Filled by the callback while PumpUntil runs. It stays empty if `limit` passes first,
        // which is why most callers assert has_value() before reading it.
        std::optional<HttpResponse> result;
        client.Send(std::move(request), [&](const HttpResponse& r) { result = r; });
        nettest::PumpUntil(
            runtime, [&] { return result.has_value(); }, limit);
        return result;
    }

    testsupport::LoopbackHttpServer server;
    HttpClient client;
    testsupport::HeadlessRuntime runtime;
};

// `maxRedirects` is the number of redirects that may be followed; 0 hands the redirect itself back
// as the response.
HttpRequest Req(std::string url, int maxRedirects = 5) {
    HttpRequest request;
    request.Url = std::move(url);
    request.MaxRedirects = maxRedirects;
    return request;
}

// Repeats a to z, so a lost or misplaced piece changes the content unless it is shifted by a
// multiple of 26 bytes, which a block of equal bytes would hide.
std::string Bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

TEST_F(HttpClientTest, OutcomesAreToldApart) {
    server.ServeFile("/ok", "hello");
    server.ServeStatus("/missing", 404, "nope");
    server.ServeStatus("/broken", 500, "boom");
    server.ServeDropped("/cut", Bytes(5000), 100);
    // Ten times the 300 ms time-out used for this path below, so the client gives up long before
    // the answer.
    server.ServeSlow("/slow", "late", 3000ms);
    server.ServeFile("/big", Bytes(4096));
    server.ServeHangUp("/hang");
    int closedPort = nettest::ClosedPort();

    struct Case {
        const char* name;
        std::string url;
        long timeoutMs;
        std::size_t maxBody;
        HttpResult expected;
        // The status outlives a later failure: a transfer that breaks off or grows too large after
        // the head still reports 200, while one that got no head reports 0.
        long status;
    };
    const std::string base = server.BaseUrl();
    // The two numbers are the overall time-out in milliseconds and the body limit in bytes; 0
    // stands where that limit plays no part in the case. For "/big" the 4096-byte body exceeds a
    // limit of 1024.
    const std::vector<Case> cases = {
        {"2xx", base + "/ok", 0, 0, HttpResult::Success, 200},
        {"404", base + "/missing", 0, 0, HttpResult::HttpError, 404},
        {"500", base + "/broken", 0, 0, HttpResult::HttpError, 500},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x", 0, 0, HttpResult::TransportError,
         0},
        {"hung up", base + "/hang", 0, 0, HttpResult::TransportError, 0},
        {"dropped mid-body", base + "/cut", 0, 0, HttpResult::TransportError, 200},
        {"overall time-out", base + "/slow", 300, 0, HttpResult::Timeout, 0},
        {"body too large", base + "/big", 0, 1024, HttpResult::TransportError, 200},
        {"ftp scheme", "ftp://127.0.0.1/file", 0, 0, HttpResult::InvalidRequest, 0},
        {"file scheme", "file:///etc/passwd", 0, 0, HttpResult::InvalidRequest, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.Url = c.url;
        request.TimeoutMs = c.timeoutMs;
        request.MaxBodyBytes = c.maxBody;
        auto response = Run(request);
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->Result, c.expected) << ToString(response->Result) << ": " << response->Error;
        EXPECT_EQ(response->Status, c.status);
        // An error text is expected exactly when the exchange itself failed. A 404 or 500 is a
        // complete answer, so its Error stays empty.
        bool transportLevel = c.expected != HttpResult::Success && c.expected != HttpResult::HttpError;
        EXPECT_EQ(response->Error.empty(), !transportLevel) << response->Error;
    }
    EXPECT_EQ(Run(Req(base + "/ok"))->Body, "hello");
    EXPECT_EQ(Run(Req(base + "/missing"))->Body, "nope");
}

TEST_F(HttpClientTest, ABodyFileTakesA2xxBodyAndIsRemovedWhenTheRequestFails) {
    namespace fs = std::filesystem;
    const std::string body = Bytes(300 * 1024);
    server.ServeFile("/ok", body);
    server.ServeFile("/empty", "");
    server.ServeStatus("/missing", 404, "nope");
    server.ServeDropped("/cut", body, 1000);
    // Sends 1000 bytes of the body without announcing a length, unlike "/cut".
    server.ServeUnsized("/unsized", body, 1000);
    const fs::path folder = runtime.dataDir();

    struct Case {
        const char* name;
        std::string path;
        HttpResult result;
        /// The file's content afterwards; nullopt: no file.
        std::optional<std::string> file;
        // What Body must hold. It is empty when the bytes went to the file, and also when the
        // transfer failed.
        std::string memoryBody;
    };
    const std::vector<Case> cases = {
        {"2xx", "/ok", HttpResult::Success, body, ""},
        {"empty 2xx", "/empty", HttpResult::Success, "", ""},
        {"404 keeps its body in memory", "/missing", HttpResult::HttpError, std::nullopt, "nope"},
        {"shorter than its announced length", "/cut", HttpResult::TransportError, std::nullopt, ""},
        // Without a length the client cannot know the body was cut: its reader must check it.
        {"cut without an announced length", "/unsized", HttpResult::Success, body.substr(0, 1000), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Named after the case, so a file left by one case cannot satisfy or spoil the next.
        const fs::path file = folder / (std::string(c.name) + ".part");
        HttpRequest request = Req(server.BaseUrl() + c.path);
        request.BodyFile = file;
        auto response = Run(request);
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->Result, c.result) << response->Error;
        EXPECT_EQ(response->Body, c.memoryBody);
        // An empty 2xx body must still create its file, since "" is a value here and nullopt is
        // not.
        EXPECT_EQ(fs::exists(file), c.file.has_value());
        if (c.file) {
            // Compared inside EXPECT_TRUE, so a mismatch does not print 300 KB of content.
            EXPECT_TRUE(engine::files::ReadFile(file) == c.file);
            // BodyBytes counts what was received even though Body is empty.
            EXPECT_EQ(response->BodyBytes, c.file->size());
        }
    }

    HttpRequest unwritable = Req(server.BaseUrl() + "/ok");
    // The parent folder does not exist, and the client is expected to fail rather than create it.
    unwritable.BodyFile = folder / "no-such-folder" / "x.part";
    auto response = Run(unwritable);
    EXPECT_EQ(response->Result, HttpResult::TransportError);
    EXPECT_NE(response->Error.find("cannot create"), std::string::npos) << response->Error;
}

TEST_F(HttpClientTest, AConnectedTransferThatReceivesNothingForItsStallLimitIsATransportError) {
    const std::string body = Bytes(8 * 1024);
    server.ServeStall("/headers-only", body);
    server.ServeStall("/half", body, 4096);
    // Bytes every 40 ms keep a transfer alive far past its 200 ms stall limit.
    server.ServeDrip("/trickle", body, 1024, 40ms);

    struct Case {
        const char* name;
        const char* path;
        HttpResult result;
    };
    for (const Case& c : {Case{"head, then nothing", "/headers-only", HttpResult::TransportError},
                          Case{"part of the body, then nothing", "/half", HttpResult::TransportError},
                          Case{"slow but steady", "/trickle", HttpResult::Success}}) {
        SCOPED_TRACE(c.name);
        HttpRequest request = Req(server.BaseUrl() + c.path);
        // The limit measures silence, not total time. "/trickle" sends 8192 bytes in 8 pieces of
        // 1024, so with 40 ms between pieces it lasts about 280 ms, over the limit in sum, yet no
        // gap comes near 200 ms.
        request.StallTimeoutMs = 200;
        auto response = Run(request);
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->Result, c.result) << response->Error;
        if (c.result == HttpResult::TransportError) {
            EXPECT_NE(response->Error.find("no data received for 200 ms"), std::string::npos) << response->Error;
            // The head arrived before the silence, so its status is kept.
            EXPECT_EQ(response->Status, 200);
        } else {
            EXPECT_EQ(response->Body, body);
        }
    }
    // Stalled transfers must be released too, not just reported.
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, ConnectTimeoutIsNotAnOverallTimeout) {
    nettest::StuckListener stuck;
    // Filling the queue depends on the kernel. Without a hanging handshake the connect limit could
    // not be reached, so the test is skipped instead of failing.
    if (!stuck.Ready())
        GTEST_SKIP() << "could not fill a listener's accept queue on this system";
    HttpRequest request;
    request.Url = "http://127.0.0.1:" + std::to_string(stuck.Port()) + "/x";
    // Far below the overall limit, so the result shows which of the two fired.
    request.ConnectTimeoutMs = 300;
    request.TimeoutMs = 5000;
    auto response = Run(request);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->Result, HttpResult::ConnectTimeout) << response->Error;
    EXPECT_EQ(response->Status, 0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheLimitAndOnlyToHttp) {
    server.ServeFile("/target", "arrived");
    server.ServeRedirect("/hop", "/target");
    server.ServeRedirect("/loop", "/loop");
    server.ServeRedirect("/to-ftp", "ftp://127.0.0.1/secret");
    const std::string base = server.BaseUrl();

    auto followed = Run(Req(base + "/hop"));
    EXPECT_EQ(followed->Result, HttpResult::Success);
    EXPECT_EQ(followed->Body, "arrived");

    auto looped = Run(Req(base + "/loop", 3));
    EXPECT_EQ(looped->Result, HttpResult::TransportError);
    // The first request plus 3 followed redirects makes 4; the next redirect exceeds the limit and
    // ends the transfer.
    EXPECT_EQ(server.RequestCount("/loop"), 4);

    auto notFollowed = Run(Req(base + "/hop", 0));
    EXPECT_EQ(notFollowed->Result, HttpResult::HttpError);
    EXPECT_EQ(notFollowed->Status, 302);

    auto ftp = Run(Req(base + "/to-ftp"));
    // An ftp address given directly is an InvalidRequest. Here the request was valid and the
    // refusal comes during the transfer, so it is a TransportError.
    EXPECT_EQ(ftp->Result, HttpResult::TransportError) << ToString(ftp->Result);
}

TEST_F(HttpClientTest, GeneralRequestCarriesMethodHeadersAndBody) {
    server.ServeFile("/api", "{}");
    struct Case {
        HttpMethod method;
        // Doubles as the method text the server must have seen.
        const char* name;
        std::string body;
    };
    for (const Case& c : std::vector<Case>{{HttpMethod::Post, "POST", "{\"a\":1}"},
                                           {HttpMethod::Put, "PUT", "put-body"},
                                           {HttpMethod::Patch, "PATCH", "patch-body"},
                                           {HttpMethod::Delete, "DELETE", ""},
                                           {HttpMethod::Get, "GET", ""}}) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.Method = c.method;
        request.Url = server.BaseUrl() + "/api?x=1";
        request.Headers = {{"Authorization", "Bearer t0k"}, {"Content-Type", "application/json"}};
        request.Body = c.body;
        auto response = Run(request);
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->Result, HttpResult::Success) << response->Error;
        // Run has waited for the response, so the last recorded request is the one from this case.
        auto seen = server.Requests().back();
        EXPECT_EQ(seen.Method, c.name);
        EXPECT_EQ(seen.Target, "/api?x=1");
        EXPECT_EQ(seen.Body, c.body);
        auto auth = seen.Headers.find("Authorization");
        ASSERT_NE(auth, seen.Headers.end());
        EXPECT_EQ(auth->second, "Bearer t0k");
    }

    HttpRequest injected;
    injected.Url = server.BaseUrl() + "/api";
    // The line break would end this header and start a second one on the wire, so the client must
    // reject the request instead of sending it.
    injected.Headers = {{"X-Evil", "a\r\nHost: other"}};
    EXPECT_EQ(Run(injected)->Result, HttpResult::InvalidRequest);
}

TEST_F(HttpClientTest, CallbacksRunOnlyFromPump) {
    server.ServeFile("/ok", "x");
    int calls = 0;
    // This request is invalid from the start, yet its callback must also wait for a pump, and
    // until then it counts as active.
    client.Get("ftp://nowhere/", [&](const HttpResponse&) { ++calls; });
    client.Get(server.BaseUrl() + "/ok", [&](const HttpResponse&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client.ActiveCount(), 2u);
    nettest::PumpUntil(runtime, [&] { return calls == 2; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, ProgressIsReportedAndCancelStopsMidDownload) {
    const std::string body = Bytes(64 * 1024);
    // 64 KB in pieces of 4096 bytes makes 16 pieces, 20 ms apart, which leaves ample room for the
    // three progress reports required below.
    server.ServeDrip("/song.ogg", body, 4096, 20ms);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    std::optional<HttpResponse> full;
    client.Get(
        server.BaseUrl() + "/song.ogg", [&](const HttpResponse& r) { full = r; },
        [&](std::uint64_t now, std::uint64_t total) { reports.emplace_back(now, total); });
    ASSERT_TRUE(nettest::PumpUntil(runtime, [&] { return full.has_value(); }));
    EXPECT_EQ(full->Result, HttpResult::Success);
    EXPECT_EQ(full->Body, body);
    ASSERT_GE(reports.size(), 3u);
    // Strictly rising counts mean that no report repeats an earlier amount.
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports[i].first, reports[i - 1].first);
    EXPECT_EQ(reports.back().first, body.size());
    EXPECT_EQ(reports.back().second, body.size());

    std::optional<HttpResponse> cut;
    // Declared before the call because the progress callback refers to it. The assignment is done
    // before any pump can run that callback, so Cancel() acts on the real request.
    HttpRequestHandle handle;
    int progressCalls = 0;
    handle = client.Get(
        server.BaseUrl() + "/song.ogg", [&](const HttpResponse& r) { cut = r; },
        [&](std::uint64_t, std::uint64_t) {
            ++progressCalls;
            handle.Cancel();
        });
    ASSERT_TRUE(nettest::PumpUntil(runtime, [&] { return cut.has_value(); }));
    EXPECT_EQ(cut->Result, HttpResult::Aborted);
    EXPECT_LT(cut->Body.size(), body.size());
    // Cancelling from inside the progress callback must prevent further reports, even if more data
    // is already waiting.
    EXPECT_EQ(progressCalls, 1);
    EXPECT_TRUE(handle.IsDone());
}

TEST_F(HttpClientTest, TaskFormCompletesAndHonoursItsToken) {
    server.ServeFile("/ok", "task body");
    // 32 pieces at 30 ms take close to a second, so the cancellation after 60 ms falls in
    // mid-transfer.
    server.ServeDrip("/slow", Bytes(32 * 1024), 1024, 30ms);

    auto ok = client.SendAsync(Req(server.BaseUrl() + "/ok"));
    ASSERT_TRUE(nettest::PumpUntil(runtime, [&] { return ok.IsCompleted(); }));
    ASSERT_TRUE(ok.IsCompletedSuccessfully());
    EXPECT_EQ(ok.Result().Body, "task body");

    // An error status is a result, not a fault.
    auto missing = client.SendAsync(Req(server.BaseUrl() + "/none"));
    ASSERT_TRUE(nettest::PumpUntil(runtime, [&] { return missing.IsCompleted(); }));
    EXPECT_EQ(missing.Result().Status, 404);

    // Cancelled from another thread mid-transfer: the hook only flags, the pump aborts.
    engine::CancellationSource source;
    auto slow = client.SendAsync(Req(server.BaseUrl() + "/slow"), source.Token());
    // A condition that is never true turns PumpUntil into a pump of fixed length, here to get the
    // transfer under way.
    nettest::PumpUntil(
        runtime, [] { return false; }, 60ms);
    // The thread works on a copy of the source, which shares its state with the token. Joining at
    // once makes sure the flag is set before pumping resumes.
    std::thread([source] { source.Cancel(); }).join();
    ASSERT_TRUE(nettest::PumpUntil(runtime, [&] { return slow.IsCompleted(); }));
    EXPECT_TRUE(slow.IsCanceled());
    EXPECT_EQ(client.ActiveCount(), 0u);

    // Already cancelled: no request goes out.
    int before = server.RequestCount("/ok");
    auto never = client.SendAsync(Req(server.BaseUrl() + "/ok"), source.Token());
    // Checked before any pump: the task must come back already cancelled.
    EXPECT_TRUE(never.IsCanceled());
    // Gives a request sent by mistake time to reach the server, so the unchanged count means
    // something.
    nettest::PumpUntil(
        runtime, [] { return false; }, 50ms);
    EXPECT_EQ(server.RequestCount("/ok"), before);
}

TEST_F(HttpClientTest, DestroyingAClientDropsItsRequestsQuietly) {
    server.ServeSlow("/slow", "x", 2000ms);
    int calls = 0;
    // Declared outside the block so that it outlives the client and can be inspected afterwards.
    engine::Task<HttpResponse> task;
    {
        HttpClient local;
        local.Get(server.BaseUrl() + "/slow", [&](const HttpResponse&) { ++calls; });
        task = local.SendAsync(Req(server.BaseUrl() + "/slow"));
        // Lets both requests start. The server waits 2000 ms, so neither has an answer when the
        // client is destroyed.
        nettest::PumpUntil(
            runtime, [] { return false; }, 50ms);
    }
    HttpClient::PumpAll();  // the destroyed client is no longer pumped
    runtime.Step();
    // The two forms end differently: a callback is dropped without a call, while a task must
    // finish as cancelled so that whoever waits on it is not left hanging.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(task.IsCanceled());
}

}  // namespace

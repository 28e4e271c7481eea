// The asynchronous HTTP client against a server on 127.0.0.1: answers of any status finish, refused connections
// fail, progress arrives in pieces, and a cancelled request is never reported.
#include "MacCompat/MCHTTPClient.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{

// What the callbacks of one request left behind. The ends are counted, not flagged, so a test can
// tell a report made twice from one made once, and a request that both finished and failed from
// either alone.
struct SOutcome
{
    int finished = 0;
    int failed = 0;
    // Stays -1 when neither end callback ran; progress calls do not touch it.
    int tag = -1;
    MCHTTPResponse response;
    size_t bytes = 0;
    int progressCalls = 0;
    std::string contentLength;
};

// The lambdas keep a reference to outcome, so it has to stay alive and in place for as long as the
// client may still call them. Give each request its own, or the counts of two requests run
// together.
MCHTTPCallbacks Record(SOutcome& outcome)
{
    MCHTTPCallbacks callbacks;
    callbacks.finished = [&outcome](int tag, const MCHTTPResponse& response)
    {
        ++outcome.finished;
        outcome.tag = tag;
        outcome.response = response;
    };
    callbacks.failed = [&outcome](int tag, const MCHTTPResponse& response)
    {
        ++outcome.failed;
        outcome.tag = tag;
        outcome.response = response;
    };
    callbacks.bytesReceived = [&outcome](int, size_t bytes, const std::vector<MCHTTPHeader>& headers)
    {
        // Each call brings the size of a new piece, not a running total, so the pieces are summed:
        // four pieces of 1000 give 4000.
        outcome.bytes += bytes;
        ++outcome.progressCalls;
        // The name is matched with its exact case, and contentLength stays empty when no progress
        // call carried such a header.
        for (const MCHTTPHeader& header : headers)
            if (header.name == "Content-Length") outcome.contentLength = header.value;
    };
    return callbacks;
}

// Starts a GET of the server's slow route that records into outcome; returns the handle.
uint64_t StartSlow(MCHTTPClient& client, CLocalHttpServer& server, SOutcome& outcome, size_t size, size_t chunk,
                   int delayMs)
{
    // The route has to exist before the request starts, or the server could be asked for a path it
    // does not know yet.
    server.SetRoute("/slow", LocalHttp_SlowRoute(size, chunk, delayMs));
    MCHTTPRequest request;
    request.url = server.Url("/slow");
    request.callbacks = Record(outcome);
    return client.Start(request);
}

// Callbacks are driven by polling, so the tests spin here instead of blocking. The 20 second
// deadline turns a transfer that hangs into failed expectations rather than a test run that never
// ends.
void PollUntilIdle(MCHTTPClient& client)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.HasActiveRequests() && std::chrono::steady_clock::now() < deadline)
    {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Runs even if the loop body never did, as after a cancel that left the client idle: a report
    // still waiting would come out here and be counted.
    client.Poll();
}

std::string HeaderValue(const MCHTTPResponse& response, const std::string& name)
{
    for (const MCHTTPHeader& header : response.headers)
        if (header.name == name) return header.value;
    return "<none>";
}

// Both requests are in flight on one client at the same time. Separate tags and outcomes show
// whether an answer reached the callbacks of the wrong request.
TEST(HttpClient, GetAndPostFinishWithStatusHeadersAndBody)
{
    CLocalHttpServer server;
    ASSERT_NE(server.Port(), 0);
    server.SetRoute("/hello", {200, {{"X-Test", "yes"}}, "hello world"});
    server.SetRoute("/post", {201, {}, "stored"});
    MCHTTPClient client;

    SOutcome get;
    MCHTTPRequest request;
    request.url = server.Url("/hello");
    request.tag = 7;
    request.callbacks = Record(get);
    ASSERT_NE(client.Start(request), 0u);

    SOutcome post;
    MCHTTPRequest postRequest;
    postRequest.url = server.Url("/post");
    postRequest.method = "POST";
    // The length is passed because the constructor would otherwise stop at the zero byte and keep
    // 7 characters; 7 plus the zero and the z make 9.
    postRequest.body = std::string("a=1&b=2\0z", 9); // a binary body goes whole, past its zero byte
    postRequest.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    postRequest.tag = 8;
    postRequest.callbacks = Record(post);
    ASSERT_NE(client.Start(postRequest), 0u);
    PollUntilIdle(client);

    EXPECT_EQ(get.finished, 1);
    EXPECT_EQ(get.failed, 0);
    EXPECT_EQ(get.tag, 7);
    EXPECT_EQ(get.response.statusCode, 200);
    EXPECT_EQ(get.response.body, "hello world");
    EXPECT_EQ(get.response.url, server.Url("/hello"));
    EXPECT_EQ(HeaderValue(get.response, "X-Test"), "yes");
    EXPECT_EQ(get.bytes, 11u);

    EXPECT_EQ(post.finished, 1);
    EXPECT_EQ(post.response.statusCode, 201);
    EXPECT_EQ(post.response.body, "stored");
    // The answer only shows that the route was hit, so what was really sent is checked from the
    // server's own record.
    auto received = server.Received();
    bool sawPost = false;
    for (const SLocalHttpReceived& r : received)
    {
        if (r.method != "POST") continue;
        // Without this flag the loop would pass unnoticed if no POST had been recorded at all.
        sawPost = true;
        EXPECT_EQ(r.body, std::string("a=1&b=2\0z", 9));
        // The client may send headers of its own beside this one, so a single match anywhere in
        // the list is enough.
        bool type = false;
        for (const auto& [name, value] : r.headers)
            type = type || (name == "Content-Type" && value == "application/x-www-form-urlencoded");
        EXPECT_TRUE(type);
    }
    EXPECT_TRUE(sawPost);
}

// No route is set, which makes the server answer 404. Sharing one client also shows that a failing
// transfer does not disturb the other.
TEST(HttpClient, NotFoundFinishesAndRefusedConnectionFails)
{
    CLocalHttpServer server;
    MCHTTPClient client;
    SOutcome missing;
    MCHTTPRequest request;
    request.url = server.Url("/nothing");
    request.callbacks = Record(missing);
    client.Start(request);

    SOutcome refused;
    MCHTTPRequest refusedRequest;
    // Kept in a variable because the URL and the expected error text must name the same port.
    const int unused = LocalHttp_UnusedPort();
    refusedRequest.url = "http://127.0.0.1:" + std::to_string(unused) + "/x";
    refusedRequest.tag = 3;
    refusedRequest.callbacks = Record(refused);
    client.Start(refusedRequest);
    PollUntilIdle(client);

    EXPECT_EQ(missing.finished, 1);
    EXPECT_EQ(missing.failed, 0);
    EXPECT_EQ(missing.response.statusCode, 404);
    EXPECT_EQ(refused.finished, 0);
    EXPECT_EQ(refused.failed, 1);
    EXPECT_EQ(refused.tag, 3);
    // No answer came, so there is no status to report and the code is 0.
    EXPECT_EQ(refused.response.statusCode, 0);
    // The transfer's own account of the failure, which names the port it could not reach.
    EXPECT_NE(refused.response.errorDescription.find("port " + std::to_string(unused)), std::string::npos)
        << refused.response.errorDescription;
}

TEST(HttpClient, ProgressArrivesInPiecesWithTheAnnouncedLength)
{
    CLocalHttpServer server;
    MCHTTPClient client;
    SOutcome outcome;
    StartSlow(client, server, outcome, 4000, 1000, 60);
    PollUntilIdle(client);

    EXPECT_EQ(outcome.finished, 1);
    EXPECT_EQ(outcome.bytes, 4000u);
    // The route sends 4000 bytes as four chunks of 1000, 60 ms apart. The network may join some of
    // them, so the test asks for at least two calls, not exactly four.
    EXPECT_GE(outcome.progressCalls, 2);
    EXPECT_EQ(outcome.contentLength, "4000");
}

TEST(HttpClient, BodyGoesToTheDestinationFile)
{
    CLocalHttpServer server;
    server.SetRoute("/file", {200, {}, "file body"});
    MCHTTPClient client;
    SOutcome outcome;
    MCHTTPRequest request;
    request.url = server.Url("/file");
    request.destinationPath = testing::TempDir() + "http_client_destination.bin";
    request.callbacks = Record(outcome);
    client.Start(request);
    PollUntilIdle(client);

    EXPECT_EQ(outcome.finished, 1);
    // With a destination path the body goes to the file alone and the response carries none of it.
    EXPECT_TRUE(outcome.response.body.empty());
    std::ifstream file(request.destinationPath, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), "file body");
}

// A body past the request's limit fails: an announced one before any of it is taken, one without a length where it
// passes the limit; what arrived is dropped and a destination file removed. A body of exactly the limit finishes.
TEST(HttpClient, ABodyPastTheLimitFailsAndIsDropped)
{
    CLocalHttpServer server;
    server.SetRoute("/long", {200, {}, std::string(5000, 'l')});
    server.SetRoute("/endless", LocalHttp_EndlessRoute());
    MCHTTPClient client;
    const std::string file = testing::TempDir() + "http_client_limited.bin";
    // The pair 5000 and 4999 sits on both sides of the limit for the same 5000-byte body. The
    // endless route can only be stopped by counting, so up to 100000 of its bytes may be taken
    // first.
    const struct
    {
        const char* path;
        uint64_t limit;
        std::string destination;
        bool fails;
        uint64_t mostBytes; // of the body taken before the end
    } cases[] = {
        {"/long", 5000, "", false, 5000},         {"/long", 4999, "", true, 0},
        {"/long", 4999, file, true, 0},           {"/endless", 100000, "", true, 100000},
        {"/endless", 100000, file, true, 100000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit) + " " + c.destination);
        // The outcome is new for each case while the client is shared, so a request cut off at its
        // limit must leave the client fit for the next one.
        SOutcome outcome;
        MCHTTPRequest request;
        request.url = server.Url(c.path);
        request.maxBodyBytes = c.limit;
        request.destinationPath = c.destination;
        request.callbacks = Record(outcome);
        ASSERT_NE(client.Start(request), 0u);
        PollUntilIdle(client);
        EXPECT_EQ(outcome.failed, c.fails ? 1 : 0);
        EXPECT_EQ(outcome.finished, c.fails ? 0 : 1);
        EXPECT_LE(outcome.bytes, c.mostBytes);
        if (!c.fails)
        {
            EXPECT_EQ(outcome.response.body.size(), 5000u);
            continue;
        }
        EXPECT_TRUE(outcome.response.body.empty());
        EXPECT_NE(outcome.response.errorDescription.find("longer than " + std::to_string(c.limit) + " bytes"),
                  std::string::npos)
            << outcome.response.errorDescription;
        EXPECT_TRUE(c.destination.empty() || !std::filesystem::exists(c.destination));
    }
}

// How many of this process's open files are the given path.
int OpenCount(const std::string& path)
{
    // Linux shows each open descriptor of the process as a symbolic link here, pointing at the
    // file's absolute path.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        // A descriptor may be gone by the time its link is read; with the error code that gives an
        // empty path, which does not match, instead of an exception.
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == path) ++count;
    }
    return count;
}

// Cancelling a download that has begun its file closes the file at once; a second cancel, and the client's end
// without a further poll, find nothing more to close, and nothing is reported.
TEST(HttpClient, ACancelledDownloadClosesItsFileOnce)
{
    CLocalHttpServer server;
    server.SetRoute("/slow", LocalHttp_SlowRoute(4000, 500, 40));
    // OpenCount compares path text with absolute link targets, so a relative path would count as 0
    // even while the file is open.
    const std::string path = std::filesystem::absolute(testing::TempDir() + "http_client_cancelled.bin").string();
    std::filesystem::remove(path);
    // Declared outside the block so that it outlives the client and can still be checked after the
    // client's destructor has run.
    SOutcome outcome;
    {
        MCHTTPClient client;
        MCHTTPRequest request;
        request.url = server.Url("/slow");
        request.destinationPath = path;
        request.callbacks = Record(outcome);
        uint64_t handle = client.Start(request);
        ASSERT_NE(handle, 0u);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for the first body bytes, which show that the file has been begun. Eight pieces 40
        // ms apart leave time to cancel before the last.
        while (outcome.bytes == 0 && std::chrono::steady_clock::now() < deadline)
        {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GT(outcome.bytes, 0u);
        ASSERT_EQ(OpenCount(path), 1);
        client.Cancel(handle);
        EXPECT_EQ(OpenCount(path), 0);
        client.Cancel(handle);
    }
    EXPECT_EQ(outcome.finished + outcome.failed, 0);
    // Unlike a body past its limit, a cancelled download leaves its partial file, holding exactly
    // the bytes that were reported.
    EXPECT_EQ(std::filesystem::file_size(path), outcome.bytes);
}

TEST(HttpClient, CancelledRequestIsNeverReportedAndOtherSchemesDoNotStart)
{
    CLocalHttpServer server;
    MCHTTPClient client;
    SOutcome outcome;
    uint64_t handle = StartSlow(client, server, outcome, 2000, 500, 50);
    // One poll lets the transfer get going; its four pieces 50 ms apart keep it from being
    // complete when the cancel comes.
    client.Poll();
    client.Cancel(handle);
    PollUntilIdle(client);
    EXPECT_EQ(outcome.finished + outcome.failed, 0);

    MCHTTPRequest other;
    // A file URL would read from the local disk, so Start turns it down with the handle 0.
    other.url = "file:///etc/passwd";
    EXPECT_EQ(client.Start(other), 0u);
}

} // namespace

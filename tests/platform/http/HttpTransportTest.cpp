/*
 * Drives `http::perform` against loopback servers and checks the response fields, the number of
 * requests that arrived and the file left on disk. `Served` starts a server with the shared
 * routes, and `get` builds a request that tests adjust before sending. The `/auth` and `/echo`
 * routes answer with parts of the request they received, so the response body shows what was
 * really sent. The last test needs no server and checks the string helpers.
 */
#include "platform/http/HttpTransport.h"

#include "TestCertificate.h"
#include "TestHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
namespace http = vexa::http;

void addRoutes(httplib::Server& server)
{
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res)
               { res.set_content("hello", "text/plain"); });
    server.Get("/missing",
               [](const httplib::Request&, httplib::Response& res)
               {
                   res.status = 404;
                   res.set_content("not here", "text/plain");
               });
    // `set_redirect` answers 302 by default, the status the redirect test expects when the
    // transport stops here.
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    // A request without the header gets an empty body, because the lookup then yields an empty
    // string.
    server.Get("/auth", [](const httplib::Request& req, httplib::Response& res)
               { res.set_content(req.get_header_value("Authorization"), "text/plain"); });
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        // Method, content type and body are joined by single spaces, so one string comparison
        // covers all three.
        res.set_content(req.method + " " + req.get_header_value("Content-Type") + " " + req.body,
                        "text/plain");
    };
    server.Put("/echo", echo);
    server.Post("/echo", echo);
}

struct Served
{
    // `start` returns once the server loop runs, so a test can send a request as soon as this
    // object exists.
    explicit Served(bool tls) : server(tls)
    {
        addRoutes(server.routes());
        server.start();
    }
    TestHttpServer server;
};

http::Request get(const std::string& url)
{
    http::Request request;
    request.url = url;
    // Set for plain HTTP as well, so the first call of this function creates the certificate files
    // even in a test without TLS.
    request.caFile = TestCertificate::get().certFile;
    request.totalTimeoutMs = 5000;
    return request;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so a test for absence has to ask the
    // file system instead.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HttpTransport, AnswersCountOnlyWithA2xxStatus)
{
    Served http(false);
    struct Case
    {
        const char* path;
        bool ok;
        long status;
        const char* body;
    };
    // The 404 row shows that an error answer keeps its status and body although `ok` is false. The
    // `/moved` row ends with the status and body of `/ok`, since a request without secrets follows
    // the redirect.
    for (const Case& c : {Case{"/ok", true, 200, "hello"}, Case{"/missing", false, 404, "not here"},
                          Case{"/moved", true, 200, "hello"}})
    {
        const auto response = http::perform(get(http.server.url(c.path)));
        EXPECT_EQ(response.ok, c.ok) << c.path;
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        EXPECT_EQ(response.error.empty(), c.ok) << c.path;
    }
    EXPECT_NE(http::perform(get(http.server.url("/missing"))).error.find("404"), std::string::npos);
}

TEST(HttpTransport, ASilentServerFailsWithATimeOut)
{
    SilentServer silent;
    auto request = get(silent.url());
    // The system completes the connection through the backlog, so this limit runs out while
    // waiting for an answer. No status line arrives, hence status 0.
    request.totalTimeoutMs = 300;
    const auto response = http::perform(request);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.empty());
}

TEST(HttpTransport, CredentialsAreRefusedOffHttps)
{
    Served http(false);
    auto basic = get(http.server.url("/auth"));
    basic.user = "user";
    basic.password = "secret";
    auto keyed = get(http.server.url("/auth"));
    keyed.secretHeaders = {"X-Key: secret"};
    // One request carries its secret as a password and the other as a header; both forms must be
    // refused, and the error text must not repeat the value.
    for (const auto& request : {basic, keyed})
    {
        const auto response = http::perform(request);
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.error.find("secret"), std::string::npos);
    }
    // The server counts a request before it looks for a route, so zero means that nothing was
    // sent, not merely that the answer was dropped.
    EXPECT_EQ(http.server.requests(), 0);
}

TEST(HttpTransport, HttpsTrustsTheConfiguredCaOnly)
{
    Served https(true);
    auto request = get(https.server.url("/auth"));
    request.user = "user";
    request.password = "secret";
    const auto trusted = http::perform(request);
    EXPECT_TRUE(trusted.ok) << trusted.error;
    EXPECT_EQ(trusted.body, "Basic dXNlcjpzZWNyZXQ=");

    // Same server and credentials, but the self-signed certificate now has no configured CA to
    // vouch for it. The handshake fails before any HTTP status exists.
    request.caFile.clear();
    const auto untrusted = http::perform(request);
    EXPECT_FALSE(untrusted.ok);
    EXPECT_EQ(untrusted.status, 0);
}

TEST(HttpTransport, KeysAreNotCarriedThroughARedirect)
{
    Served https(true);
    auto request = get(https.server.url("/moved"));
    request.secretHeaders = {"X-Key: secret"};
    const auto response = http::perform(request);
    EXPECT_FALSE(response.ok);
    // The redirect answer itself is returned. Following it to `/ok` would have given status 200
    // and a count of 2.
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(https.server.requests(), 1);
}

TEST(HttpTransport, SendsTextBodiesWithTheirHeaders)
{
    Served http(false);
    auto request = get(http.server.url("/echo"));
    request.headers = {"Content-Type: application/json; charset=utf-8"};
    request.body = "{\"a\":1}";
    for (const auto method : {http::Method::Put, http::Method::Post})
    {
        request.method = method;
        const auto response = http::perform(request);
        const std::string verb = method == http::Method::Put ? "PUT" : "POST";
        EXPECT_EQ(response.body, verb + " application/json; charset=utf-8 {\"a\":1}");
    }
}

TEST(HttpTransport, AFileTargetHoldsOnlyASuccessfulBody)
{
    Served http(false);
    // One name per process: test runs of several build trees share the temporary folder.
    const auto file =
        (std::filesystem::temp_directory_path() / ("vexa-http-test-" + std::to_string(::getpid()) + ".bin"))
            .string();
    auto request = get(http.server.url("/ok"));
    request.outputFile = file;
    double lastNow = 0;
    // Returning true lets the transfer go on; the cancelling test below returns false.
    request.progress = [&](double, double now)
    {
        lastNow = now;
        return true;
    };
    const auto ok = http::perform(request);
    EXPECT_TRUE(ok.ok);
    EXPECT_TRUE(ok.body.empty());
    EXPECT_EQ(readFile(file), "hello");
    // "hello" is five bytes, so the last progress call has to report the complete transfer.
    EXPECT_EQ(lastNow, 5.0);

    // The file from the first transfer is still there, so its absence afterwards shows that a
    // failed request leaves neither the 404 body nor the older content.
    request.url = http.server.url("/missing");
    EXPECT_FALSE(http::perform(request).ok);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(HttpTransport, AProgressCallbackCancels)
{
    Served http(false);
    auto request = get(http.server.url("/ok"));
    request.progress = [](double, double) { return false; };
    const auto response = http::perform(request);
    EXPECT_FALSE(response.ok);
    EXPECT_FALSE(response.error.empty());
}

TEST(HttpTransport, EscapesAllButTheUnreservedBytes)
{
    // A space becomes %20 rather than a plus sign, the backslash becomes %5C, and the underscore
    // stays because it is unreserved.
    EXPECT_EQ(http::escape("{\"PC_Name\":\"a b\\\"\"}"), "%7B%22PC_Name%22%3A%22a%20b%5C%22%22%7D");
    EXPECT_EQ(http::escape("aZ09-._~"), "aZ09-._~");
    // One character of two UTF-8 bytes: each byte is escaped by itself, and values above 0x7F must
    // not turn negative on the way to hex.
    EXPECT_EQ(http::escape("\xc3\xa9"), "%C3%A9");
    // The scheme is compared without regard to case.
    EXPECT_TRUE(http::isHttps("HTTPS://host/"));
    EXPECT_FALSE(http::isHttps("http://host/"));
}
} // namespace

#include "platform/webview/LoopbackServer.h"
#include "BridgeTestSupport.h"
#include "ModelTestEnvironment.h"
#include "bridge/EncryptURLProtocol.h"
#include "platform/webview/PageShim.h"
#include "platform/webview/ScriptQueue.h"
#include "platform/webview/UrlText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <vector>

namespace
{
// Records each bridge call as "kind|text" in arrival order, so a test can compare the whole
// sequence at once. The mutex is needed because requests are handled on the server's threads while
// the test reads from its own.
class RecordingPage : public vexa::LoopbackPage
{
public:
    std::string nativeCommand(const std::string& name, const std::string& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(name + "|" + param);
        return "answer to " + name;
    }
    void log(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back("log|" + text);
    }
    void pageLoaded(const std::string& address) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back("loaded|" + address);
    }
    std::vector<std::string> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Hands over the calls and leaves the list empty, so the next `taken` covers only what
        // came in since.
        return std::exchange(calls, {});
    }

private:
    std::mutex mutex;
    std::vector<std::string> calls;
};

class Loopback : public ::testing::Test
{
protected:
    vexa::LoopbackServer server;
    std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>();
    std::vector<std::string> reports;
    std::mutex reportMutex;
    std::string token;
    std::string host;

    void SetUp() override
    {
        const std::string root = testRoot() + "/resources";
        vexa::test::writeFile(root + "/HTML/page.html",
                              "<!DOCTYPE html><html><head><title>t</title></head></html>");
        vexa::test::writeFile(root + "/HTML/main.js", "var main = 1;");
        auto handler = std::make_shared<EncryptURLProtocol>(root);
        // The lambda holds a shared pointer, so the file handler lives as long as the server keeps
        // the callback.
        server.setFileHandler([handler](const std::string& target) { return handler->startLoading(target); });
        server.setPage(page);
        server.setReporter(
            [this](const std::string& line)
            {
                std::lock_guard<std::mutex> lock(reportMutex);
                reports.push_back(line);
            });
        // The server makes the token itself; the fixture reads it back from the query of a
        // tokenised address.
        token = vexa::UrlText::queryValue(server.addressWithToken("/"), vexa::LoopbackServer::tokenItem);
        host = "127.0.0.1:" + std::to_string(server.port());
    }

    void TearDown() override
    {
        // Runs after each test of this fixture, so no report made during any of them may contain
        // the token.
        std::lock_guard<std::mutex> lock(reportMutex);
        for (const auto& line : reports)
            EXPECT_EQ(line.find(token), std::string::npos) << "the token was logged";
    }

    // A new client for each request keeps no cookies, so a request carries only the headers the
    // test passes.
    httplib::Client client() const { return httplib::Client("127.0.0.1", server.port()); }
    httplib::Headers cookie() const
    {
        return {{"Cookie", std::string(vexa::LoopbackServer::tokenItem) + "-" +
                               std::to_string(server.port()) + "=" + token}};
    }
    // Takes the headers by value because the command name is added to them; the parameter travels
    // as the request body.
    httplib::Result command(const std::string& name, const std::string& param, httplib::Headers headers)
    {
        headers.emplace(vexa::PageShim::commandHeader, name);
        return client().Post(vexa::PageShim::commandPath, headers, param, "text/plain");
    }
    httplib::Headers bridgeHeaders() const { return {{vexa::PageShim::tokenHeader, token}}; }
};
} // namespace

TEST_F(Loopback, TheFirstAddressSetsAStrictCookieAndThePageGetsTheBridgeFirst)
{
    const std::string address = server.addressWithToken("/HTML/page.html");
    // A search with `rfind` from position 0 can only match at the start, so this tests for a
    // prefix.
    ASSERT_EQ(address.rfind(server.origin() + "/HTML/page.html?vexa-token=", 0), 0u);
    EXPECT_EQ(token.size(), 32u);

    // The client already knows the host, so the origin is cut off and only the path with its token
    // query is sent.
    auto first = client().Get(address.substr(server.origin().size()));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(first->get_header_value("Referrer-Policy"), "no-referrer");
    const std::string cookieLine = first->get_header_value("Set-Cookie");
    EXPECT_NE(cookieLine.find("=" + token), std::string::npos);
    EXPECT_NE(cookieLine.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookieLine.find("SameSite=Strict"), std::string::npos);
    // The bridge script must come directly after the opening head tag, so that its functions exist
    // before any script of the page runs.
    EXPECT_EQ(first->body.find("<!DOCTYPE html><html><head><script>"), 0u);
    EXPECT_LT(first->body.find("ObjCCallBack"), first->body.find("<title>"));

    // A request that already carries the cookie is served without setting it again.
    auto script = client().Get("/HTML/main.js", cookie());
    ASSERT_TRUE(script);
    EXPECT_EQ(script->status, 200);
    EXPECT_EQ(script->body, "var main = 1;");
    EXPECT_EQ(script->get_header_value("Set-Cookie"), "");

    auto missing = client().Get("/HTML/none.js", cookie());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "");
}

TEST_F(Loopback, BridgeCallsReachThePageWithTheirToken)
{
    auto answer = command("T.Echo", "{\"a\":1}", bridgeHeaders());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "answer to T.Echo");
    // Header values are sent percent-encoded: `%20` becomes a space and the UTF-8 bytes `%C3%A9`
    // become "é" in the recorded name.
    command("Name%20%C3%A9", "", bridgeHeaders());
    client().Post(vexa::PageShim::logPath, bridgeHeaders(), "abc", "text/plain");
    // The page reports its address with the token in it; the recorded address must keep `x=1` but
    // have lost the token.
    client().Post(vexa::PageShim::loadedPath, bridgeHeaders(), server.addressWithToken("/HTML/page.html?x=1"),
                  "text/plain");
    EXPECT_EQ(page->taken(), (std::vector<std::string>{"T.Echo|{\"a\":1}", "Name é|", "log|abc",
                                                       "loaded|" + server.origin() + "/HTML/page.html?x=1"}));

    // With no page attached, a valid call is still answered, with JSON null as its body.
    server.setPage(nullptr);
    auto detached = command("T.Echo", "", bridgeHeaders());
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->body, "null\n");
}

TEST_F(Loopback, RequestsWithoutTokenOrFromElsewhereAreRefused)
{
    const std::string port = std::to_string(server.port());
    const std::string jar = cookie().begin()->second;
    struct Row
    {
        const char* what;
        httplib::Headers headers;
        bool bridgeCall;
    };
    // The host, origin and site rows carry a valid token or cookie, so that header alone must
    // cause the refusal. A bridge call needs the token header: neither the cookie nor a token in
    // the query is enough.
    const Row rows[] = {
        {"no token", {}, false},
        {"no token", {}, true},
        {"wrong token", {{"Cookie", "vexa-token-" + port + "=" + std::string(32, '0')}}, false},
        {"wrong token", {{vexa::PageShim::tokenHeader, std::string(32, '0')}}, true},
        {"cookie only", cookie(), true},
        {"query token", {}, true},
        {"host", {{"Host", "localhost:" + port}, {vexa::PageShim::tokenHeader, token}}, true},
        {"host", {{"Host", "localhost:" + port}, {"Cookie", jar}}, false},
        {"origin", {{"Origin", "http://127.0.0.1:1"}, {vexa::PageShim::tokenHeader, token}}, true},
        {"origin", {{"Origin", "null"}, {"Cookie", jar}}, false},
        {"site", {{"Sec-Fetch-Site", "same-site"}, {vexa::PageShim::tokenHeader, token}}, true},
    };
    for (const Row& row : rows)
    {
        // The label selects this case, since a query cannot be expressed through the row's
        // headers.
        const std::string query = std::string(row.what) == "query token" ? "?vexa-token=" + token : "";
        auto answer = row.bridgeCall ? client().Post(std::string(vexa::PageShim::commandPath) + query,
                                                     row.headers, "{}", "text/plain")
                                     : client().Get("/HTML/main.js", row.headers);
        ASSERT_TRUE(answer) << row.what;
        EXPECT_EQ(answer->status, 403) << row.what << (row.bridgeCall ? " (bridge)" : " (file)");
        EXPECT_EQ(answer->body, "") << row.what;
    }
    // Even with a valid token a preflight is refused and names no allowed origin, so a browser
    // will not go on to send a foreign page's call.
    auto preflight = client().Options(vexa::PageShim::commandPath, bridgeHeaders());
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 403);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "");
    // The refusals must happen before dispatch: none of the calls above may have reached the page.
    EXPECT_TRUE(page->taken().empty());
}

// With room for three, pushing "d" onto a, b, c drops "a" and returns 1. "z" put at the front of
// the full queue is itself dropped, leaving b, c, d. Popping "b" frees a place, so putting it back
// succeeds and the order is "bcd".
TEST(ScriptQueue, AFullQueueDropsItsOldestScript)
{
    vexa::ScriptQueue queue(3);
    for (const char* script : {"a", "b", "c"})
        EXPECT_EQ(queue.push(script), 0u);
    EXPECT_EQ(queue.push("d"), 1u);
    // A script the stream could not deliver goes back first; onto a full queue it is the oldest.
    queue.pushFront("z");
    auto first = queue.pop(std::chrono::milliseconds(0));
    queue.pushFront(*first);
    std::string order;
    // With a wait of zero, `pop` returns an empty optional as soon as nothing is left, which ends
    // the loop.
    while (auto script = queue.pop(std::chrono::milliseconds(0)))
        order += *script;
    EXPECT_EQ(order, "bcd");
}

TEST_F(Loopback, ScriptsQueuedWithoutAListeningPageAreKeptUpToTheBoundAndDropsAreLogged)
{
    // No page is listening, so nothing drains the queue: two scripts beyond the capacity mean two
    // drops, and each drop must produce one report.
    EXPECT_FALSE(server.pageListening());
    for (size_t i = 0; i < vexa::LoopbackServer::scriptCapacity + 2; ++i)
        server.queueScript("window.n = " + std::to_string(i));
    std::lock_guard<std::mutex> lock(reportMutex);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].rfind("[ERROR] page bridge: no page took the queued scripts", 0), 0u);
}

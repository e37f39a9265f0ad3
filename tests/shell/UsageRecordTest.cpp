/*
 * Drives UsageRecord against a local HTTPS server that stands in for the usage service, and checks
 * the requests it sends. A GET lookup carries the computer in its `where` parameter, and the
 * answer decides what follows: an empty result leads to a POST that creates the record, a found
 * record to a PUT that increments it, and an unusable answer to nothing more. UsageService keeps
 * each request it handles under a mutex, and the tests read a copy once the sending call has
 * returned. The last two tests cover the thread that does the sending and the platform details.
 */
#include "shell/UsageRecord.h"

#include "LogCapture.h"
#include "TestCertificate.h"
#include "TestHttpServer.h"
#include "model/JsonInput.h"
#include "shell/AnalyticLogThread.h"
#include "shell/PlatformInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
// The two keys differ so that swapped headers fail the comparison, and they are distinctive enough
// to search for in the log.
constexpr const char* kAppId = "AppIdAppIdAppIdAppIdAppIdAppIdAppIdAppId";
constexpr const char* kRestKey = "RestKeyRestKeyRestKeyRestKeyRestKeyRestK";

struct Seen
{
    std::string method;
    std::string path;
    std::string where;
    std::string body;
    std::string contentType;
    std::string appId;
    std::string restKey;
};

// The usage service: answers the lookup with `lookupStatus` and `lookupBody`, records every
// request.
class UsageService
{
public:
    // The handlers capture `this` and run on the server's own threads. The mutex member makes the
    // object impossible to copy or move, so the captured pointer stays good. The server starts
    // last, when the routes are set and the members they use are initialised.
    UsageService() : server(true)
    {
        auto& routes = server.routes();
        routes.Get("/1/classes/Usage",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                       record(req);
                       res.status = lookupStatus;
                       res.set_content(lookupBody, "application/json");
                   });
        routes.Post("/1/classes/Usage",
                    [this](const httplib::Request& req, httplib::Response& res)
                    {
                        record(req);
                        res.status = 201;
                        res.set_content("{\"objectId\":\"new\"}", "application/json");
                    });
        // The record's identifier is part of the path, so the test for an existing record can
        // check it there.
        routes.Put(R"(/1/classes/Usage/(\w+))",
                   [this](const httplib::Request& req, httplib::Response& res)
                   {
                       record(req);
                       res.set_content("{}", "application/json");
                   });
        server.start();
    }

    // The server uses a test certificate, so the client is given that certificate as its CA file;
    // the usual system authorities would not vouch for it.
    ServiceSettings settings() const
    {
        ServiceSettings settings;
        settings.usageEndpoint = server.url("/1/classes/Usage");
        settings.usageAppId = kAppId;
        settings.usageRestKey = kRestKey;
        settings.caFile = TestCertificate::get().certFile;
        return settings;
    }

    std::vector<Seen> requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

    // The lookup handler reads these two without the mutex, so a test sets them before it sends
    // its first request.
    int lookupStatus = 200;
    std::string lookupBody = "{\"results\":[]}";

private:
    // httplib decodes the query parameter, so `where` is stored as plain JSON text. An absent
    // parameter or header is stored as an empty string and shows up as a failed comparison.
    void record(const httplib::Request& req)
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back({req.method, req.path, req.get_param_value("where"), req.body,
                        req.get_header_value("Content-Type"), req.get_header_value("X-Parse-Application-Id"),
                        req.get_header_value("X-Parse-REST-API-Key")});
    }

    TestHttpServer server;
    std::mutex mutex;
    std::vector<Seen> seen;
};

UsageRecord::Computer computer(const std::string& name = "studio")
{
    return {"12", name, "vexa(64)Standalone", "1.0.2"};
}

// A parse failure is recorded but does not stop the calling test, which goes on with whatever
// `value` holds; the text is printed to explain the failures that follow.
Json::Value parsed(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JsonInput::parseObject(text, value, "test")) << text;
    return value;
}

TEST(UsageRecord, AFirstStartCreatesTheRecord)
{
    UsageService service;
    const UsageRecord record(service.settings(), computer());
    EXPECT_TRUE(record.sendAnalyticsLog());
    const auto seen = service.requests();
    // Fatal, because the lines below index into the vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(parsed(seen[0].where)["PC_Name"], "studio");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].contentType, "application/json; charset=utf-8");
    for (const auto& request : seen)
    {
        EXPECT_EQ(request.appId, kAppId);
        EXPECT_EQ(request.restKey, kRestKey);
    }
    const Json::Value body = parsed(seen[1].body);
    EXPECT_EQ(body["Count"], 1);
    EXPECT_EQ(body["Platform"], "Linux");
    EXPECT_EQ(body["PC_Name"], "studio");
    ASSERT_EQ(body["DAWs"].size(), 1u);
    EXPECT_EQ(body["DAWs"][0], "vexa(64)Standalone");
    // Parsing loses the order of the members, so the raw text is checked: rfind with position 0
    // can match only at the very start.
    EXPECT_EQ(seen[1].body.rfind("{\"Platform\":", 0), 0u);
}

TEST(UsageRecord, AnExistingRecordIsIncremented)
{
    UsageService service;
    service.lookupBody = R"({"results":[{"objectId":"abc123","Count":4}]})";
    const UsageRecord record(service.settings(), computer());
    // This call makes a lookup of its own. The send then looks up again and updates, which gives
    // GET, GET, PUT and puts the update at index 2.
    EXPECT_EQ(record.checkAlreadyHasRecord(), "abc123");
    EXPECT_TRUE(record.sendAnalyticsLog());
    const auto seen = service.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].method, "PUT");
    EXPECT_EQ(seen[2].path, "/1/classes/Usage/abc123");
    EXPECT_EQ(seen[2].contentType, "application/json; charset=utf-8");
    const Json::Value body = parsed(seen[2].body);
    // The stored count of 4 is not sent back as 5. The body asks the service to add 1, so two
    // computers reporting at once cannot overwrite each other's count.
    EXPECT_EQ(body["Count"]["__op"], "Increment");
    EXPECT_EQ(body["Count"]["amount"], 1);
    EXPECT_EQ(body["DAWs"]["__op"], "AddUnique");
    EXPECT_EQ(body["DAWs"]["objects"][0], "vexa(64)Standalone");
    EXPECT_EQ(seen[2].body.rfind("{\"Count\":", 0), 0u);
}

TEST(UsageRecord, QuotesAndBackslashesInTheNameStayValidJson)
{
    UsageService service;
    // The text is my "big" rig\2. Pasted into JSON without escaping, the quotes would end the
    // string early.
    const std::string name = "my \"big\" rig\\2";
    const UsageRecord record(service.settings(), computer(name));
    EXPECT_EQ(parsed(record.whereObject())["PC_Name"], name);
    EXPECT_EQ(parsed(record.createBody())["PC_Name"], name);
    EXPECT_TRUE(record.sendAnalyticsLog());
    const auto seen = service.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(parsed(seen[0].where)["PC_Name"], name);
    EXPECT_EQ(parsed(seen[1].body)["PC_Name"], name);
}

// Only a usable answer with no results may lead to a POST. If a failed lookup counted as "no
// record", each outage would add another record for the same computer. The single request expected
// is the lookup itself.
TEST(UsageRecord, AFailedLookupCreatesNoDuplicate)
{
    struct Case
    {
        int status;
        const char* body;
    };
    // The first case has a well-formed empty result, so the status alone must stop it; the last is
    // valid JSON with a good status but has no `results`.
    for (const Case& c : {Case{500, "{\"results\":[]}"}, Case{200, "not json"}, Case{200, "{\"error\":1}"}})
    {
        UsageService service;
        service.lookupStatus = c.status;
        service.lookupBody = c.body;
        const UsageRecord record(service.settings(), computer());
        EXPECT_FALSE(record.sendAnalyticsLog()) << c.body;
        EXPECT_EQ(service.requests().size(), 1u) << c.body;
    }
}

TEST(UsageRecord, SendsNothingWithoutItsSettingsOrOverHttp)
{
    UsageService service;
    auto settings = service.settings();
    settings.usageRestKey.clear();
    EXPECT_FALSE(UsageRecord(settings, computer()).sendAnalyticsLog());

    TestHttpServer plain(false);
    plain.start();
    // Fresh settings bring back the cleared key, so only the plain HTTP address can be the reason
    // for the refusal.
    settings = service.settings();
    settings.usageEndpoint = plain.url("/1/classes/Usage");
    EXPECT_FALSE(UsageRecord(settings, computer()).sendAnalyticsLog());
    EXPECT_EQ(service.requests().size(), 0u);
    EXPECT_EQ(plain.requests(), 0);
}

TEST(UsageRecord, TheThreadEndsWhenTheServiceIsUnreachableAndLogsNoKey)
{
    // Takes out the lines of earlier tests, so that the checks below see only what this thread
    // logs.
    LogCapture::instance().take();
    // Port 1 on the loopback address normally has no listener, so the connection is refused
    // without leaving the machine.
    setenv("VEXA_USAGE_ENDPOINT", "https://127.0.0.1:1/1/classes/Usage", 1);
    setenv("VEXA_USAGE_APP_ID", kAppId, 1);
    setenv("VEXA_USAGE_REST_KEY", kRestKey, 1);
    AnalyticLogThread thread(0);
    thread.startThread();
    EXPECT_TRUE(thread.waitForThreadToExit(60000));
    EXPECT_FALSE(thread.succeeded());
    // The environment belongs to the whole process; left set, these values would reach the tests
    // that run later.
    for (const char* variable : {"VEXA_USAGE_ENDPOINT", "VEXA_USAGE_APP_ID", "VEXA_USAGE_REST_KEY"})
        unsetenv(variable);
    bool announced = false;
    for (const auto& line : LogCapture::instance().take())
    {
        announced = announced || line.find("sending analytic data..") != std::string::npos;
        EXPECT_EQ(line.find(kAppId), std::string::npos) << line;
        EXPECT_EQ(line.find(kRestKey), std::string::npos) << line;
    }
    // Shows that the thread's output was captured; with an empty log the two key checks would pass
    // without proving anything.
    EXPECT_TRUE(announced);
}

TEST(PlatformInfo, ReadsTheOsVersionAndNamesTheHost)
{
    const std::string path = testing::TempDir() + "os-release";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n", file);
    std::fclose(file);
    EXPECT_EQ(PlatformInfo::getPlatformVersion(path), "12");
    EXPECT_EQ(PlatformInfo::getPlatformVersion(path + ".missing"), "");
    EXPECT_FALSE(PlatformInfo::getComputerName().empty());
    const std::string daw = PlatformInfo::getDawName(0);
    // The ending is 14 characters long: 4 for "(64)" and 10 for "Standalone". What comes before it
    // is left open.
    EXPECT_EQ(daw.substr(daw.size() - 14), "(64)Standalone");
    EXPECT_EQ(daw, PlatformInfo::getDawName(3));
}
} // namespace

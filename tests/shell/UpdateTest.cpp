/*
 * Runs the update check and the installer download against a local HTTP server. The feed gives a
 * version and an address; if the version is newer than the built-in one, the service fetches the
 * installer in the background, moves it to the documents folder and opens it only if its SHA-256
 * digest matches the configured one. Tests start a download and poll its progress until "rc" turns
 * false, which marks the end and not a failure; "allok", "move_ok" and "error" then tell the
 * outcome. The server can hold back the installer's body, so a test can look at a download that is
 * still running.
 */
#include "shell/UpdateService.h"

#include "TestCertificate.h"
#include "TestHttpServer.h"
#include "model/PlatformPaths.h"
#include "shell/UpdateCheck.h"
#include "shell/_version.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kInstaller = "installer bytes";

// Writes two lower-case digits per byte, the high four bits first, so the byte 175 becomes "af".
std::string sha256Hex(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    std::ostringstream hex;
    for (unsigned int i = 0; i < length; ++i)
        hex << "0123456789abcdef"[digest[i] >> 4] << "0123456789abcdef"[digest[i] & 15];
    return hex.str();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The feed and the installer; the installer's body waits until `release` is set.
class UpdateServer
{
public:
    UpdateServer() : server(false)
    {
        // The feed handler reads the feed member at each request, so a test can change the answer
        // while the server runs.
        auto& routes = server.routes();
        routes.Get("/feed", [this](const httplib::Request&, httplib::Response& res)
                   { res.set_content(feed, "application/json"); });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        routes.Get("/dl/", [](const httplib::Request&, httplib::Response& res)
                   { res.set_content(kInstaller, "application/octet-stream"); });
        routes.Get("/dl/Setup.deb",
                   [this](const httplib::Request&, httplib::Response& res)
                   {
                       res.set_content_provider(std::string(kInstaller).size(), "application/octet-stream",
                                                [this](size_t, size_t, httplib::DataSink& sink)
                                                {
                                                    while (!release)
                                                        std::this_thread::sleep_for(
                                                            std::chrono::milliseconds(2));
                                                    // Sends the whole body in one write, which fills the
                                                    // announced length.
                                                    sink.write(kInstaller, std::string(kInstaller).size());
                                                    return true;
                                                });
                   });
        server.start();
    }

    void serves(const std::string& version, const std::string& path)
    {
        feed = "{\"version\": \"" + version + "\", \"url\": \"" + server.url(path) + "\"}";
    }

    TestHttpServer server;
    std::string feed;
    // Starts open, so a download runs through unless a test closes it first.
    std::atomic<bool> release{true};
};

// Without a digest the service has nothing to compare the installer with and will not open it.
ServiceSettings feedAt(const std::string& url, const std::string& digest = {})
{
    ServiceSettings settings;
    settings.updateFeedUrl = url;
    settings.installerSha256 = digest;
    settings.caFile = TestCertificate::get().certFile;
    return settings;
}

TEST(UpdateVersion, PartsCompareAsNumbers)
{
    const _version builtIn(kBuiltInVersion);
    struct Case
    {
        const char* feed;
        bool newer;
    };
    // Parts are compared as numbers, so 1.0.10 is newer than 1.0.2 although it would sort before
    // it as text. Shorter versions such as "2" work too, and the suffix in "1.0.2-beta" does not
    // make it newer.
    for (const Case& c :
         {Case{"1.0.2", false}, Case{"1.0.3", true}, Case{"1.1", true}, Case{"2", true}, Case{"1.0.10", true},
          Case{"1.0.1", false}, Case{"0.9.9", false}, Case{"1.0.2-beta", false}})
        EXPECT_EQ(builtIn < _version(c.feed), c.newer) << c.feed;
    // Parts that are absent read as 0, so an empty version equals 0.0.0 and is not less than it.
    const _version empty("");
    EXPECT_EQ(empty.part(0) + empty.part(1) + empty.part(2), 0);
    EXPECT_FALSE(empty < _version("0.0.0"));
}

TEST(UpdateCheck, ReadsTheFeed)
{
    UpdateServer server;
    server.serves("1.0.3", "/dl/Setup.deb");
    Json::Value result;
    get_update_info(result, feedAt(server.server.url("/feed")));
    EXPECT_TRUE(result["rc"].asBool());
    EXPECT_EQ(result["error"], "");
    EXPECT_EQ(result["version"], "1.0.3");
    EXPECT_EQ(result["url"], server.server.url("/dl/Setup.deb"));
    EXPECT_TRUE(result["update_available"].asBool());

    // The server still answers, so "rc" stays true; a feed that cannot be parsed only leaves
    // version and address empty and offers no update.
    server.feed = "not json";
    Json::Value garbled;
    get_update_info(garbled, feedAt(server.server.url("/feed")));
    EXPECT_TRUE(garbled["rc"].asBool());
    EXPECT_EQ(garbled["version"], "");
    EXPECT_EQ(garbled["url"], "");
    EXPECT_FALSE(garbled["update_available"].asBool());
}

TEST(UpdateCheck, FailuresCarryTheirReason)
{
    UpdateServer server;
    // Three ways to fail: an error status, a local port where no server is expected to answer, and
    // no address at all. The version members must be absent, not empty, which tells a failed
    // request from an unreadable feed.
    for (const auto& url :
         {server.server.url("/missing"), std::string("http://127.0.0.1:1/feed"), std::string()})
    {
        Json::Value result;
        get_update_info(result, feedAt(url));
        EXPECT_FALSE(result["rc"].asBool()) << url;
        EXPECT_NE(result["error"].asString(), "") << url;
        EXPECT_FALSE(result.isMember("version")) << url;
        EXPECT_FALSE(result.isMember("update_available")) << url;
    }
    Json::Value notFound;
    get_update_info(notFound, feedAt(server.server.url("/missing")));
    EXPECT_NE(notFound["error"].asString().find("404"), std::string::npos);
}

class UpdateDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service names the file after the last part of the download address, here Setup.deb.
        installer = getUserDocumentsPath() + "/Setup.deb";
        fs::remove(installer);
        // Replaces the real opening of the installer, so nothing is launched and the tests can see
        // which paths would have been.
        service.opener = [this](const std::string& path)
        {
            opened.push_back(path);
            return true;
        };
    }
    void TearDown() override { fs::remove(installer); }

    // Polls every 2 ms for up to 5000 rounds, about 10 seconds. If the time runs out, the progress
    // returned still has "rc" true.
    Json::Value waitForEnd()
    {
        Json::Value progress = service.getProgress();
        for (int i = 0; i < 5000 && progress["rc"].asBool(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            progress = service.getProgress();
        }
        return progress;
    }

    void use(const ServiceSettings& settings)
    {
        service.settings = [settings] { return settings; };
    }

    // Declared before the service and so destroyed after it, which keeps the server up while the
    // service shuts down.
    UpdateServer server;
    UpdateService service;
    std::string installer;
    std::vector<std::string> opened;
};

TEST_F(UpdateDownload, RunsOnceAndOpensAMatchingInstaller)
{
    // An older file already has the target name, so the move must replace it.
    std::ofstream(installer) << "an older installer";
    server.serves("1.0.3", "/dl/Setup.deb");
    use(feedAt(server.server.url("/feed"), sha256Hex(kInstaller)));
    EXPECT_FALSE(service.getProgress()["rc"].asBool());

    // Holding the body keeps the first download running, so that the second call is surely refused
    // and the progress shows "total" and "now".
    server.release = false;
    EXPECT_TRUE(service.download()["rc"].asBool());
    EXPECT_FALSE(service.download()["rc"].asBool());
    const Json::Value running = service.getProgress();
    EXPECT_TRUE(running["rc"].asBool());
    EXPECT_TRUE(running.isMember("total"));
    EXPECT_TRUE(running.isMember("now"));
    server.release = true;

    const Json::Value done = waitForEnd();
    EXPECT_TRUE(done["allok"].asBool()) << done["error"];
    EXPECT_TRUE(done["move_ok"].asBool());
    EXPECT_EQ(done["dst"], installer);
    EXPECT_EQ(done["error"], "");
    EXPECT_EQ(readFile(installer), kInstaller);
    EXPECT_EQ(opened, std::vector<std::string>{installer});
}

TEST_F(UpdateDownload, AnUncheckedInstallerIsNotOpened)
{
    server.serves("1.0.3", "/dl/Setup.deb");
    // An absent digest and a wrong one end alike: the file is moved into place but not opened, and
    // "error" says why. The second round also finds the file of the first at the target.
    for (const std::string& digest : {std::string(), sha256Hex("other bytes")})
    {
        use(feedAt(server.server.url("/feed"), digest));
        ASSERT_TRUE(service.download()["rc"].asBool());
        const Json::Value done = waitForEnd();
        EXPECT_FALSE(done["allok"].asBool());
        EXPECT_TRUE(done["move_ok"].asBool());
        EXPECT_NE(done["error"].asString(), "");
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateDownload, AFailedOrNamelessDownloadKeepsNothing)
{
    // The first address gives a 404. The second delivers the right bytes, but it ends in a slash
    // and so gives no file name to save under.
    for (const char* path : {"/missing", "/dl/"})
    {
        server.serves("1.0.3", path);
        use(feedAt(server.server.url("/feed"), sha256Hex(kInstaller)));
        ASSERT_TRUE(service.download()["rc"].asBool()) << path;
        const Json::Value done = waitForEnd();
        EXPECT_FALSE(done["allok"].asBool()) << path;
        EXPECT_FALSE(done["move_ok"].asBool()) << path;
        EXPECT_NE(done["error"].asString(), "") << path;
    }
    EXPECT_FALSE(fs::exists(installer));
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateDownload, NoUpdateStartsNothing)
{
    // The feed offers the same version as the built-in one, so the call is refused and no progress
    // begins.
    server.serves("1.0.2", "/dl/Setup.deb");
    use(feedAt(server.server.url("/feed")));
    EXPECT_FALSE(service.download()["rc"].asBool());
    EXPECT_FALSE(service.getProgress()["rc"].asBool());
}

TEST_F(UpdateDownload, ShutDownStopsARunningDownload)
{
    server.serves("1.0.3", "/dl/Setup.deb");
    use(feedAt(server.server.url("/feed")));
    server.release = false;
    // A service of its own, because the test has to destroy it halfway and the fixture's lives
    // until the test ends.
    auto early = std::make_unique<UpdateService>();
    early->settings = service.settings;
    ASSERT_TRUE(early->download()["rc"].asBool());
    // The body is still held back here, so the destructor has to end the download without waiting
    // for the rest of it.
    early.reset();
    // Set only after the service is gone; without it the server's handler would go on waiting
    // forever.
    server.release = true;
    EXPECT_FALSE(fs::exists(installer));
}
} // namespace

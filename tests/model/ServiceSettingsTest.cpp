/*
 * Checks how ServiceSettings::load() combines a JSON file in the documents folder with VEXA_*
 * environment variables. The fixture clears both sources before and after a test, so load() sees
 * only what the test put there through writeFile() and setenv(). Settings are read afresh by
 * calling load() again after a change.
 */
#include "model/ServiceSettings.h"

#include "model/PlatformPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{
// A variable that load() reads but that is absent from this list would leak in from the shell or
// an earlier test.
const char* const kVariables[] = {
    "VEXA_UPDATE_FEED_URL",   "VEXA_INSTALLER_SHA256",   "VEXA_USAGE_ENDPOINT", "VEXA_USAGE_APP_ID",
    "VEXA_USAGE_REST_KEY",    "VEXA_PRESET_SERVICE_URL", "VEXA_LOGIN_HOSTS",    "VEXA_CA_FILE",
    "VEXA_LOGIN_DIALOG_HOST", "VEXA_LOGIN_REDIRECT_HOST"};

class ServiceSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* variable : kVariables)
            unsetenv(variable);
        // The file may not exist; std::remove() then reports an error, which is ignored on
        // purpose.
        std::remove(filePath().c_str());
    }
    void TearDown() override { SetUp(); }

    static std::string filePath() { return getUserDocumentsPath() + "/" + ServiceSettings::kFileName; }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before load() opens it.
    static void writeFile(const std::string& text) { std::ofstream(filePath(), std::ios::binary) << text; }
};

TEST_F(ServiceSettingsTest, AreEmptyAsShipped)
{
    const auto settings = ServiceSettings::load();
    EXPECT_TRUE(settings.updateFeedUrl.empty());
    EXPECT_TRUE(settings.installerSha256.empty());
    EXPECT_TRUE(settings.usageEndpoint.empty());
    EXPECT_TRUE(settings.usageAppId.empty());
    EXPECT_TRUE(settings.usageRestKey.empty());
    EXPECT_TRUE(settings.presetServiceUrl.empty());
    EXPECT_TRUE(settings.loginHosts.empty());
    EXPECT_TRUE(settings.loginDialogHost.empty());
    EXPECT_TRUE(settings.loginRedirectHost.empty());
    EXPECT_TRUE(settings.caFile.empty());
}

TEST_F(ServiceSettingsTest, TheEnvironmentOverridesTheFile)
{
    // The empty host between the two others must be dropped, leaving two entries.
    writeFile(R"({"updateFeedUrl": "https://file/feed", "usageAppId": "fileId",
                  "loginHosts": ["a.example", "", "b.example"], "caFile": "/ca.pem",
                  "loginDialogHost": "https://file.example", "loginRedirectHost": "https://back.example"})");
    setenv("VEXA_UPDATE_FEED_URL", "https://env/feed", 1);
    setenv("VEXA_LOGIN_DIALOG_HOST", "https://env.example", 1);
    const auto settings = ServiceSettings::load();
    EXPECT_EQ(settings.updateFeedUrl, "https://env/feed");
    EXPECT_EQ(settings.usageAppId, "fileId");
    EXPECT_EQ(settings.caFile, "/ca.pem");
    EXPECT_EQ(settings.loginDialogHost, "https://env.example");
    EXPECT_EQ(settings.loginRedirectHost, "https://back.example");
    EXPECT_EQ(settings.loginHosts, (std::vector<std::string>{"a.example", "b.example"}));

    // The variable replaces the file's host list instead of adding to it, and the empty item
    // between the two commas is dropped.
    setenv("VEXA_LOGIN_HOSTS", "c.example,,d.example", 1);
    EXPECT_EQ(ServiceSettings::load().loginHosts, (std::vector<std::string>{"c.example", "d.example"}));
}

TEST_F(ServiceSettingsTest, AFileThatIsNotAnObjectSetsNothing)
{
    // Three failures at different depths: text that does not parse, valid JSON with an array at
    // the top, and an object whose value has the wrong type.
    for (const char* text : {"not json", "[1, 2]", "{\"updateFeedUrl\": [1]}"})
    {
        writeFile(text);
        EXPECT_TRUE(ServiceSettings::load().updateFeedUrl.empty()) << text;
    }
}
} // namespace

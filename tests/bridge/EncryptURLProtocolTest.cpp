/*
 * Requests targets from a handler over a temporary resource folder and compares status, type and
 * body. A target loses its query or fragment, is percent-decoded and must then resolve to a
 * regular file inside the root. Deciphering is a switch for the whole process, so the test of the
 * off state depends on running before another test has turned it on.
 */
#include "bridge/EncryptURLProtocol.h"
#include "BridgeTestSupport.h"
#include "ModelTestEnvironment.h"
#include "model/_drm_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const std::string indexPage = "<html><head></head><body>é deciphered</body></html>";

class PageFiles : public ::testing::Test
{
protected:
    std::string root = testRoot() + "/resources";
    std::string outside = testRoot() + "/secret.txt";

    void SetUp() override
    {
        using vexa::test::writeFile;
        writeFile(root + "/HTML/index.html", vexa::test::encipheredPage(indexPage));
        writeFile(root + "/HTML/main.js", "var main = 1;\n");
        writeFile(root + "/HTML/INDEX.HTML", "<p>upper</p>");
        writeFile(root + "/HTML/style.css", "body {}");
        writeFile(root + "/HTML/app.js", "var app = 2;");
        writeFile(root + "/HTML/My Folder/app.js", "var spaced = 3;");
        writeFile(root + "/HTML/empty.js", "");
        // Starts with the marker of an enciphered file but has no valid content after it, so it is
        // recognised and then fails to decipher: status 500 with an empty body, not the raw bytes.
        writeFile(root + "/HTML/broken.js", std::string(_drm_file::magic, _drm_file::magicLength) + "junk");
        writeFile(outside, "outside the root");
        // A folder named like a script, to show that the name alone does not make a target
        // servable.
        std::filesystem::create_directories(root + "/HTML/folder.js");
        // With an error code, a failed link creation does not throw here; the rows that request
        // the links would then fail instead.
        std::error_code error;
        std::filesystem::create_symlink(outside, root + "/HTML/secret-link.txt", error);
        std::filesystem::create_symlink(root + "/HTML/main.js", root + "/HTML/main-link.js", error);
    }
};

struct Row
{
    const char* target;
    int status;
    const char* type;
    std::string body;
};
} // namespace

TEST_F(PageFiles, ServesEveryFileBelowTheRootWithItsType)
{
    EncryptURLProtocol::enableEncryptedFiles();
    const EncryptURLProtocol handler(root);
    // Type lookup is case-sensitive, so `.HTML` falls back to the general binary type. An empty
    // file is a success with an empty body, unlike a missing one.
    const Row rows[] = {
        {"/HTML/index.html", 200, "text/html", indexPage},
        {"/HTML/main.js", 200, "application/javascript", "var main = 1;\n"},
        {"/HTML/INDEX.HTML", 200, "application/octet-stream", "<p>upper</p>"},
        {"/HTML/style.css", 200, "text/css", "body {}"},
        {"/HTML/app.js?v=2", 200, "application/javascript", "var app = 2;"},
        {"/HTML/app.js#top", 200, "application/javascript", "var app = 2;"},
        {"/HTML/My%20Folder/app.js", 200, "application/javascript", "var spaced = 3;"},
        {"/HTML/./main-link.js", 200, "application/javascript", "var main = 1;\n"},
        {"/HTML/empty.js", 200, "application/javascript", ""},
        {"/HTML/none.js", 404, "", ""},
        {"/HTML/", 404, "", ""},
        {"/HTML/folder.js", 404, "", ""},
        {"/", 404, "", ""},
        {"/HTML/bad%zz.js", 404, "", ""},
        {"/HTML/nul%00.js", 404, "", ""},
        {"/HTML/broken.js", 500, "application/javascript", ""},
    };
    for (const Row& row : rows)
    {
        const auto served = handler.startLoading(row.target);
        EXPECT_EQ(served.status, row.status) << row.target;
        EXPECT_EQ(served.mimeType, row.type) << row.target;
        EXPECT_EQ(served.body, row.body) << row.target;
    }
}

TEST_F(PageFiles, NothingOutsideTheRootIsRead)
{
    // The trailing slash on the root must not upset the check that a resolved path lies inside it.
    const EncryptURLProtocol handler(root + "/");
    // Steps out of the root give 403, whether plain, percent-encoded or through a link. An
    // absolute path after the first slash is looked up below the root, finds nothing and gives
    // 404.
    const std::pair<std::string, int> rows[] = {
        {"/HTML/../../secret.txt", 403},
        {"/../secret.txt", 403},
        {"/HTML/%2e%2e/%2E%2E/secret.txt", 403},
        {"/HTML/..%2f..%2fsecret.txt", 403},
        {"/HTML/secret-link.txt", 403},
        {"/" + testRoot() + "/secret.txt", 404},
        {"//etc/passwd", 404},
        {"/%2Fetc%2Fpasswd", 404},
    };
    for (const auto& [target, status] : rows)
    {
        const auto served = handler.startLoading(target);
        EXPECT_EQ(served.status, status) << target;
        EXPECT_EQ(served.body, "") << target;
    }
}

TEST_F(PageFiles, EncipheredFilesStayEncipheredUntilAWebViewTurnsThemOn)
{
    const EncryptURLProtocol handler(root);
    // The tests here have no way to turn the switch off again, so the off state can only be seen
    // if nothing earlier in the process enabled it.
    if (EncryptURLProtocol::encryptedFilesEnabled())
        GTEST_SKIP() << "an earlier test of this process turned enciphered files on (CTest runs each alone)";
    EXPECT_EQ(handler.startLoading("/HTML/index.html").body, vexa::test::encipheredPage(indexPage));
    // The handler was built before the switch is turned on and must still follow it, so the
    // setting is read at each request.
    EncryptURLProtocol::enableEncryptedFiles();
    EXPECT_EQ(handler.startLoading("/HTML/index.html").body, indexPage);
}

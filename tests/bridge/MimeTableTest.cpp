/*
 * Checks the extension-to-type table g_mimemap against the extension list in the source tree, then
 * spot-checks single lookups and the test for extensions that may be enciphered. The tests share
 * only that global table and change nothing in it, so they can run in any order.
 */
#include "bridge/EncryptURLProtocol.h"
#include "bridge/_mimemap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

TEST(MimeTable, HoldsEveryListedExtensionOnce)
{
    std::ifstream list(VEXA_SOURCE_DIR "/tools/mimetable/extensions.txt");
    // The stream iterator splits the list at white space. If the file cannot be opened the vector
    // stays empty, and the size check below reports it.
    std::vector<std::string> extensions{std::istream_iterator<std::string>(list), {}};
    EXPECT_EQ(extensions.size(), 981u);
    EXPECT_EQ(g_mimemap.size(), 981u);
    // "wasm-none" is the counterexample: it must be absent, so a search that found everything
    // would fail here.
    for (const auto& extension : {"123", "3dml", "zmm", "xhtml", "wasm-none"})
    {
        const bool listed = std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
        EXPECT_EQ(listed, std::string(extension) != "wasm-none") << extension;
    }
}

TEST(MimeTable, TellingRowsAndTheFirstOfTwoPairs)
{
    const std::pair<const char*, const char*> rows[] = {
        {"js", "application/javascript"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"css", "text/css"},
        {"json", "application/json"},
        {"xml", "application/xml"},
        {"txt", "text/plain"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},
        {"woff", "application/x-font-woff"},
        {"ttf", "application/x-font-ttf"},
        {"otf", "application/x-font-otf"},
        {"eot", "application/vnd.ms-fontobject"},
        {"wav", "audio/x-wav"},
        {"mp3", "audio/mpeg"},
        {"bin", "application/octet-stream"},
        {"so", "application/octet-stream"},
        {"sub", "image/vnd.dvb.subtitle"},
        {"wmz", "application/x-ms-wmz"},
        {"pdf", "application/pdf"},
        // Not listed, and upper case does not match.
        {"", "application/octet-stream"},
        {"JS", "application/octet-stream"},
        {"wasm", "application/octet-stream"},
    };
    for (const auto& [extension, type] : rows)
        EXPECT_EQ(g_mimemap.mimeTypeForExtension(extension), type) << extension;
}

// Unlike the table lookup, this check ignores case: "JS" passes here but gets the fallback type
// above. "j", "jsx" and "html5" show that the whole extension must match, not a part of it.
TEST(MimeTable, OnlyScriptAndHtmlFilesMayBeEnciphered)
{
    for (const char* taken : {"js", "JS", "htm", "Html", "HTML"})
        EXPECT_TRUE(is_drm_supported_ext(taken)) << taken;
    for (const char* left : {"css", "png", "json", "", "jsx", "j", "html5"})
        EXPECT_FALSE(is_drm_supported_ext(left)) << left;
}

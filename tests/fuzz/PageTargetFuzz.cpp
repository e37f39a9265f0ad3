// The page-file handler's reading of request targets from any process on the machine: whatever
// the target, a file is served only from below the resource folder, and the query helpers and
// the bridge script's insertion take any text.
#include "FuzzEnvironment.h"

#include "bridge/EncryptURLProtocol.h"
#include "platform/webview/PageShim.h"
#include "platform/webview/UrlText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexa::fuzz::setUp();
    static const std::string secret = "outside the served folder";
    static const EncryptURLProtocol handler(
        []
        {
            const std::string root = vexa::fuzz::pathIn("resources/served");
            vexa::fuzz::writeFile(root + "/HTML/index.html", "<html><head></head></html>");
            vexa::fuzz::writeFile(root + "/HTML/a b/x.js", "var x;");
            vexa::fuzz::writeFile(vexa::fuzz::pathIn("resources/secret.txt"), secret);
            std::error_code error;
            std::filesystem::create_symlink(vexa::fuzz::pathIn("resources/secret.txt"),
                                            root + "/HTML/link.txt", error);
            return root;
        }());
    EncryptURLProtocol::enableEncryptedFiles();
    const std::string target = "/" + std::string(reinterpret_cast<const char*>(data), size);
    int status = 0;
    const std::string file = handler.resolve(target, status);
    const std::string& root = handler.rootFolder();
    if (!file.empty() && file.compare(0, root.size() + 1, root + "/") != 0)
        abort();
    const auto served = handler.startLoading(target);
    if (served.body == secret || (served.status == 200) != !file.empty())
        abort();
    vexa::UrlText::queryValue(target, "vexa-token");
    vexa::UrlText::withoutQueryItem(target, "vexa-token");
    vexa::PageShim::insertInto(vexa::fuzz::text(data, size), "0123456789abcdef0123456789abcdef");
    return 0;
}

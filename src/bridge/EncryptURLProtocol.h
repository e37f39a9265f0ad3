#pragma once

#include "platform/webview/ServedFile.h"

#include <string>

// True when `extension`, lower-cased (ASCII letters), is "js", "htm" or "html": the page files
// that may be stored enciphered.
bool is_drm_supported_ext(const std::string& extension);

// The loopback server's handler of the page's files: any file below the resource folder, with
// its type from g_mimemap and nothing cached; enciphered script and HTML files are deciphered
// once a web view has turned enciphered files on. Missing, unreadable and outside paths are
// answered 404 or 403. Server threads, several at once; keeps no state between requests.
class EncryptURLProtocol
{
public:
    // `root`: the served folder; its links are followed, and so are those below it.
    explicit EncryptURLProtocol(const std::string& root);

    // Process-wide and never undone, like the handler's registration with the loading system.
    static void enableEncryptedFiles();
    static bool encryptedFilesEnabled();

    // `target`: the request's path as sent, escaped, with query and fragment (both ignored).
    vexa::ServedFile startLoading(const std::string& target) const;

    // The file `target` names below the root, links followed; "" when it is outside the root,
    // names no file or is malformed, with the status to answer in `status`.
    std::string resolve(const std::string& target, int& status) const;

    const std::string& rootFolder() const { return root; }

private:
    std::string root; // canonical
};

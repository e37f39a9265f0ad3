#pragma once

#include <map>
#include <string>

// The file-extension to MIME-type table of the page's files. Filled once, before main, and only
// read afterwards, so threads share it without a lock.
class _mimemap
{
public:
    _mimemap();
    virtual ~_mimemap() = default;

    // The type stored for exactly `extension` (case counts), else "application/octet-stream".
    std::string mimeTypeForExtension(std::string extension) const;
    size_t size() const { return types.size(); }

private:
    std::map<std::string, std::string> types;
};

extern const _mimemap g_mimemap;

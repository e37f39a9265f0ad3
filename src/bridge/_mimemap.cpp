#include "bridge/_mimemap.h"

#include <utility>

namespace
{
struct Pair
{
    const char* extension;
    const char* type;
};

// Ascending by extension; an extension listed twice keeps its first type.
constexpr Pair pairs[] = {
#include "bridge/MimeTablePairs.inc"
};
} // namespace

const _mimemap g_mimemap;

_mimemap::_mimemap()
{
    for (const Pair& pair : pairs)
        types.emplace(pair.extension, pair.type);
}

std::string _mimemap::mimeTypeForExtension(std::string extension) const
{
    const auto found = types.find(extension);
    return found == types.end() ? "application/octet-stream" : found->second;
}

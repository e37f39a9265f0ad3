/*
 * Turns a block's identifier, which may carry a trailing number, into the name its module goes by:
 * characters after "vdeq", "eq" or "filter" are cut off, and for a pedal the result is looked up
 * in the mapping table.
 */
#include "custom/BlockModel.h"

#include <algorithm>

namespace
{
bool contains(const std::string& text, const char* piece)
{
    return text.find(piece) != std::string::npos;
}

// Keeps the first `length` characters; a negative length keeps none.
void cutTo(std::string& id, long long length)
{
    id.resize(static_cast<size_t>(std::clamp<long long>(length, 0, static_cast<long long>(id.size()))));
}
} // namespace

const std::map<std::string, std::string> BlockModel::blockMappingTable = {
    {"vexa.vdeq", "VD.EQ"},
    {"vexa.filter", "VD.Filter"},
    {"vexa.predistortion", "VD.PreDist"},
    {"vexa.postdistortion", "VD.PostDist"},
    {"vexa.power", "VD.Power"},
    {"vexa.eq", "VD.GEQ"},
};

std::string BlockModel::moduleIdentifier(const std::string& id, bool pedal)
{
    const size_t dot = id.find('.');
    const std::string suffix = dot == std::string::npos ? std::string() : id.substr(dot + 1);
    const auto length = static_cast<long long>(id.size());
    const auto suffixLength = static_cast<long long>(suffix.size());
    // The "vdeq" test has to come before the "eq" test, since "vdeq" contains "eq" as well. For a
    // pedal, "vexa.vdeq2" has 10 characters and a suffix of 5, so 10 - 5 + 4 = 9 are kept and
    // "vexa.vdeq" maps to "VD.EQ".
    std::string working = id;
    // "vdeq" keeps its four letters: an unnumbered one is left whole, so it maps like the rest.
    if (contains(suffix, "vdeq"))
        cutTo(working, length - suffixLength + 4);
    else if (contains(suffix, "eq") && suffixLength != 2)
        cutTo(working, pedal ? length - suffixLength + 2 : length - 1);
    // "vexa.filter2" has a suffix of 7, so one character goes and "vexa.filter" is left.
    if (contains(suffix, "filter") && suffixLength > 6)
        cutTo(working, static_cast<long long>(working.size()) - (suffixLength - 6));
    if (pedal)
        if (const auto mapped = blockMappingTable.find(working); mapped != blockMappingTable.end())
            return mapped->second;
    return working;
}

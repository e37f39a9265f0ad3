/*
 * Stateless helpers over property maps and delimited text, covering lookup, key listing,
 * splitting, rejoining and the naming of change events.
 */
#include "model/CVModelHelpers.h"

#include <algorithm>
#include <sstream>

std::shared_ptr<CVVariant> CVDictionaryGet(const CVPropertyMap& map, std::string key)
{
    const auto found = map.find(key);
    // An absent key and a key stored with no value both come back empty, and the lookup inserts
    // nothing.
    return found != map.end() ? found->second : CVValueNull;
}

std::vector<std::string> allKeysOfMap(const CVPropertyMap& map)
{
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

std::vector<std::string> splitOfString(std::string text, char delimiter)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    // Leading and doubled delimiters give empty pieces: "a//b" splits into "a", "" and "b".
    while (std::getline(stream, piece, delimiter))
        pieces.push_back(piece);
    return pieces;
}

std::string stringJoinedByArray(const std::vector<std::string>& owner, int first, int last,
                                std::string separator)
{
    // With three strings, -1 and 5 become 0 and 3; a reversed range gives "".
    const int begin = std::max(first, 0);
    const int end = std::min(last, static_cast<int>(owner.size()));
    std::string joined;
    for (int i = begin; i < end; ++i)
    {
        if (i != begin)
            joined += separator;
        joined += owner[static_cast<size_t>(i)];
    }
    return joined;
}

std::string eventNameOfChangeProperty(std::string name)
{
    return "change:" + name;
}

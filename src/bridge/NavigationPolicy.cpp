/*
 * Decides on an address in a fixed order: the blank page and the own origin load, then http and
 * https go to the opener, and what is left is logged and refused. No state is kept between calls.
 */
#include "bridge/NavigationPolicy.h"

#include "model/CVLogWithSrcLocation.h"

#include <algorithm>
#include <cctype>

namespace
{
std::string schemeOf(const std::string& address)
{
    const size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0)
        return "";
    std::string scheme = address.substr(0, colon);
    // A character outside this set means the colon belongs to something other than a scheme, so
    // the result is "".
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return "";
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

bool onOrigin(const std::string& address, const std::string& origin)
{
    // The character after the origin must be "/" or "?": a plain prefix test would let an origin
    // on port 80 also match port 8080.
    return !origin.empty() &&
           (address == origin || address.compare(0, origin.size() + 1, origin + "/") == 0 ||
            address.compare(0, origin.size() + 1, origin + "?") == 0);
}
} // namespace

bool NavigationPolicy::pageAboutToLoad(const std::string& address, const std::string& loopbackOrigin,
                                       const Opener& opener)
{
    if (address == "about:blank" || onOrigin(address, loopbackOrigin))
        return true;
    const std::string scheme = schemeOf(address);
    if (scheme == "http" || scheme == "https")
    {
        if (opener)
            opener(address);
        return false;
    }
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] the page may not load a %s address", scheme.c_str());
    return false;
}

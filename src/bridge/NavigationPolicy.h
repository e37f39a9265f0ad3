#pragma once

#include <functional>
#include <string>

// Which addresses the page's web view may load: its own loopback origin and "about:blank"
// load; another web address opens in the user's browser instead; every other scheme is refused.
class NavigationPolicy
{
public:
    using Opener = std::function<void(const std::string& address)>;

    // True when the web view loads `address`; `opener` gets the web addresses it does not load.
    static bool pageAboutToLoad(const std::string& address, const std::string& loopbackOrigin,
                                const Opener& opener);
};

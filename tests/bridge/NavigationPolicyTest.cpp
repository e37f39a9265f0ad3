/*
 * Runs a table of addresses through NavigationPolicy::pageAboutToLoad and checks both its verdict
 * and what it hands to the callback that opens links outside.
 */
#include "bridge/NavigationPolicy.h"

#include <gtest/gtest.h>

#include <vector>

TEST(NavigationPolicy, LoadsOnlyItsOwnOriginAndHandsWebLinksToTheBrowser)
{
    const std::string origin = "http://127.0.0.1:4123";
    struct Row
    {
        std::string address;
        bool loads;
        bool opened;
    };
    const Row rows[] = {
        {origin + "/HTML/index.html?vexa-token=ab", true, false},
        {origin + "/", true, false},
        {"about:blank", true, false},
        {"https://example.org/", false, true},
        {"HTTP://example.org/x", false, true},
        {"http://127.0.0.1:4124/HTML/index.html", false, true},
        {"http://127.0.0.1:4123.example.org/", false, true},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"data:text/html,<p>x</p>", false, false},
        {"", false, false},
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> opened;
        const bool loads = NavigationPolicy::pageAboutToLoad(
            row.address, origin, [&](const std::string& address) { opened.push_back(address); });
        EXPECT_EQ(loads, row.loads) << row.address;
        // Comparing whole vectors also proves that the callback runs at most once and receives the
        // address unchanged.
        EXPECT_EQ(opened, row.opened ? std::vector<std::string>{row.address} : std::vector<std::string>{})
            << row.address;
    }
}

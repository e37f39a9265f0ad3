/*
 * Checks that config mode needs an exact match: extra text, a leading space or dash, or a capital
 * letter is refused.
 */
#include "app/AppGlobals.h"

#include <gtest/gtest.h>

TEST(AppGlobals, ConfigModeOnlyForTheWholeCommandLineConfig)
{
    const std::pair<const char*, bool> cases[] = {{"config", true},   {"", false},       {"config x", false},
                                                  {" config", false}, {"Config", false}, {"-config", false}};
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(isConfigCommandLine(line), expected) << line;
}

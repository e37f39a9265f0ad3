/*
 * Pins the build text exactly: a newline, the version run directly into "commit", 40 lowercase hex
 * digits, then time and date, with a space allowed before a one-digit day.
 */
#include "shell/CVBuildInfo.h"

#include <gtest/gtest.h>

#include <regex>

TEST(CVBuildInfo, TextHoldsVersionRevisionAndBuildTime)
{
    const std::string text = CVBuildInfo::BuildInfo();
    EXPECT_EQ(CVBuildInfo::pluginVersion(), "1.0.2");
    EXPECT_EQ(text.rfind("\nVexa Plugin version 1.0.2commit: ", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\t');
    const std::regex layout("\nVexa Plugin version 1\\.0\\.2commit: [0-9a-f]{40}\n"
                            "Built at [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}\t");
    EXPECT_TRUE(std::regex_match(text, layout)) << text;
}

/*
 * Checks how the path of the running program is mapped to a numeric host code, first with a table
 * of sample paths and then with the test program's own path. A path that matches no row gives 0.
 */
#include "shell/PluginHostType.h"

#include <gtest/gtest.h>

TEST(PluginHostType, CodesOfHostPaths)
{
    // Matching depends on letter case, so "Logic Pro X" gives 6 and "logic pro x" gives 0. The
    // version can matter too: Cubase 7, 8.5 and 9 each have their own code.
    const struct
    {
        const char* path;
        int code;
    } cases[] = {
        {"/opt/Live 8.1/bin/Live", 3}, // the path rows come before the name rows
        {"/opt/Ableton/Live", 4},
        {"/opt/Steinberg/Cubase 8.5", 20},
        {"/opt/Steinberg/Cubase 9", 17},
        {"/opt/Steinberg/Cubase 7", 19},
        {"/Applications/Logic Pro X", 6},
        {"/Applications/logic pro x", 0},
        {"/opt/Digital Performer", 29},
        {"/opt/digital performer", 0},
        {"/opt/REAPER/reaper", 11},
        {"/opt/Bitwig Studio/bin/studio", 32},
        {"/opt/PreSonus/Studio One 3/studio", 31},
        {"/opt/Wavelab 7/x", 23},
        {"/opt/Pro Tools", 9},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginHostType::hostTypeOfPath(c.path), c.code) << c.path;
}

TEST(PluginHostType, TheTestProgramIsNoHost)
{
    EXPECT_FALSE(PluginHostType::getHostPath().empty());
    EXPECT_EQ(PluginHostType::getHostType(), PluginHostType::hostTypeOfPath(PluginHostType::getHostPath()));
    EXPECT_EQ(PluginHostType::getHostType(), 0);
}

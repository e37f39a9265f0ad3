/*
 * Checks that key code 32 maps to virtual key 49 and other codes to 0.
 */
#include "bridge/KeyForwarding.h"

#include <gtest/gtest.h>

TEST(KeyForwarding, OnlyTheSpaceBarHasAVirtualKey)
{
    EXPECT_EQ(keyMap.size(), 1u);
    EXPECT_EQ(virtualKeycodeFromJS(32), 49);
    for (int other : {65, 13, 0, -1, 49})
        EXPECT_EQ(virtualKeycodeFromJS(other), 0) << other;
}

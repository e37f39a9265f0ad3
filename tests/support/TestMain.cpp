/*
 * Calls installEffectFamilies() before GoogleTest starts, then returns the test result.
 */
#include "fx/FxFamilies.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    vexa::installEffectFamilies();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

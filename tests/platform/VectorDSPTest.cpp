#include "platform/VectorDSP.h"

#include <gtest/gtest.h>

TEST(VectorDSP, AddInPlace)
{
    float a[3] = {1, 2, 3};
    const float b[3] = {1, 1, 1};
    vDSP_vadd(a, 1, b, 1, a, 1, 3);
    EXPECT_FLOAT_EQ(a[2], 4.0f);
}

#include "dsp/OutputGuard.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// What admit() stands for: non-finite samples in as 0, the rest held to +-limit.
float admitted(float v, float limit)
{
    return std::isfinite(v) ? std::fmax(-limit, std::fmin(v, limit)) : 0.0f;
}
} // namespace

// Every kind of float, signed zeros and subnormals kept bit for bit, over more frames than one
// vector so that the vector loop and its remainder both run.
TEST(OutputGuard, AdmitHoldsFiniteSamplesAndZeroesTheRest)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> kinds = {0.0f,
                                      -0.0f,
                                      1e-40f,
                                      -1e-40f,
                                      0.5f,
                                      -0.5f,
                                      64.0f,
                                      -64.0f,
                                      64.5f,
                                      -1e30f,
                                      inf,
                                      -inf,
                                      std::numeric_limits<float>::quiet_NaN(),
                                      3.0e38f,
                                      -63.99f};
    std::vector<float> in;
    for (int r = 0; r < 3; ++r)
        in.insert(in.end(), kinds.begin(), kinds.end());
    for (float limit : {64.0f, 1.0f})
    {
        std::vector<float> out(in.size(), 7.0f);
        OutputGuard::admit(in.data(), out.data(), static_cast<int>(in.size()), limit);
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(admitted(in[i], limit)))
                << in[i] << " limit " << limit;
    }
}

// Through the chosen form: what is not finite or is subnormal becomes +0 and is reported, an empty
// or negative length touches nothing.
TEST(OutputGuard, CleanZeroesWhatIsNotNormalAndReportsWhatIsNotFinite)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> x = {0.5f, -0.0f, 1e-40f, -1e-40f, -3.0e38f, 0.25f};
    EXPECT_FALSE(OutputGuard::clean(x.data(), static_cast<int>(x.size())));
    EXPECT_EQ(x, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, -3.0e38f, 0.25f}));
    EXPECT_EQ(std::bit_cast<uint32_t>(x[1]), 0u);
    x = {inf, 0.5f, -inf, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_FALSE(OutputGuard::clean(x.data(), 0));
    EXPECT_FALSE(OutputGuard::clean(x.data(), -1));
    EXPECT_EQ(x[0], inf);
    EXPECT_TRUE(OutputGuard::clean(x.data(), 4));
    EXPECT_EQ(x, (std::vector<float>{0.0f, 0.5f, 0.0f, 0.0f}));
}

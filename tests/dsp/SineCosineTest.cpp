#include "dsp/SineCosine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Largest error of the pair against the library functions over 0..limit, both signs.
template <class T> double worstError(double limit)
{
    double worst = 0.0;
    constexpr int kSteps = 20000;
    for (int i = -kSteps; i <= kSteps; ++i)
    {
        const T x = static_cast<T>(limit * i / kSteps);
        const auto p = SineCosine::of(x);
        const double exact = static_cast<double>(x);
        worst = std::fmax(worst, std::fabs(static_cast<double>(p.sin) - std::sin(exact)));
        worst = std::fmax(worst, std::fabs(static_cast<double>(p.cos) - std::cos(exact)));
    }
    return worst;
}

TEST(SineCosine, WithinItsBoundsUpToTwo)
{
    EXPECT_LT(worstError<float>(2.0), 2e-7);
    EXPECT_LT(worstError<double>(2.0), 4e-15);
    EXPECT_LT(worstError<double>(0.1), 2e-16); // small angles keep their relative precision
}

TEST(SineCosine, SmallSinesKeepTheirRelativePrecision)
{
    for (float x : {1e-6f, 1e-3f, 0.013f})
        EXPECT_NEAR(SineCosine::of(x).sin / x, std::sin(static_cast<double>(x)) / x, 1e-7) << x;
}
} // namespace

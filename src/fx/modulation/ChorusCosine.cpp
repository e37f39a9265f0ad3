#include "fx/modulation/ChorusCosine.h"

namespace
{
constexpr float kTwoPiHigh = 6.28125f;
constexpr float kTwoPiLow = static_cast<float>(6.283185307179586 - 6.28125);
constexpr float kInvTwoPi = 0.15915494f;

// 1/k! for the even k from 2 to 18, alternating in sign: the Taylor series of cos, whose
// truncation error on -pi .. pi is below 4e-9.
constexpr double factorial(int k)
{
    return k <= 1 ? 1.0 : k * factorial(k - 2) * (k - 1);
}
constexpr float term(int k)
{
    return static_cast<float>(((k / 2) % 2 == 0 ? 1.0 : -1.0) / factorial(k));
}

// No branches, so that the loop vectorises: the phase is taken to -pi .. pi by whole turns
// (phases are not negative by more than half a turn) and the series summed by Horner's rule.
inline float cosine(float x) noexcept
{
    const auto k = static_cast<float>(static_cast<int>(x * kInvTwoPi + 0.5f));
    const float y = (x - k * kTwoPiHigh) - k * kTwoPiLow; // 2 pi in two parts: k 2 pi is exact

    const float z = y * y;
    constexpr float c2 = term(2), c4 = term(4), c6 = term(6), c8 = term(8), c10 = term(10), c12 = term(12),
                    c14 = term(14), c16 = term(16), c18 = term(18);
    return 1.0f +
           z * (c2 +
                z * (c4 + z * (c6 + z * (c8 + z * (c10 + z * (c12 + z * (c14 + z * (c16 + z * c18))))))));
}
} // namespace

void ChorusCosine::cosines(const float* phase, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = cosine(phase[i]);
}

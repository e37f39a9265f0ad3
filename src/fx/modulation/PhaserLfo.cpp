#include "fx/modulation/PhaserLfo.h"

#include "dsp/SineCosine.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 2.0f * 3.14159274f;

// A period of at least one sample, so the modulo below is defined.
int32_t periodOf(double samples) noexcept
{
    return std::max<int32_t>(1, static_cast<int32_t>(samples));
}
// The series is used up to here; the counter stays below the period but for one frame after
// the rate rises.
constexpr double kSeriesEnd = 2.5 * 3.141592653589793116 - 0.01;
// Relative error bound of the folded series, with room.
constexpr double kDoubt = 1e-14;

static_assert(SineCosine::detail::kTerms<double> == vexa::vec::kResonantSeriesTerms);

vexa::vec::FoldedSine foldedSine(float rate, float fs) noexcept
{
    vexa::vec::FoldedSine d{kTwoPi * rate, fs, kSeriesEnd, kDoubt, {}};
    for (int k = 0; k < vexa::vec::kResonantSeriesTerms; ++k)
        d.sinSeries[k] = SineCosine::detail::kSin<double>[static_cast<std::size_t>(k)];
    return d;
}
} // namespace

void PhaserLfo::sines(const int32_t* c, float* t, int n, float rate, float fs) noexcept
{
    if (n <= 0 || !vexa::vec::foldedSines(c, t, static_cast<unsigned>(n), foldedSine(rate, fs)))
        return;
    for (int i = 0; i < n; ++i)
        t[i] = sine(c[i], rate, fs);
}

float PhaserLfo::sine(int32_t c, float rate, float fs) noexcept
{
    const float arg = static_cast<float>(c) * (kTwoPi * rate) / fs;
    return static_cast<float>(std::sin(static_cast<double>(arg)));
}

float PhaserLfo::ramp(int32_t c, float rate, float fs, double climb) noexcept
{
    const int32_t n = periodOf(static_cast<double>(fs / rate));
    const auto k = static_cast<int32_t>(climb * n);
    const int32_t m = c % n;
    const double r = m < k ? static_cast<double>(m) / k : 1.0 - static_cast<double>(m - k) / (n - k);
    return static_cast<float>(2.0 * r - 1.0);
}

float PhaserLfo::step(int32_t c, float rate, float fs) noexcept
{
    const float h = fs / (2.0f * rate);
    const int32_t n = periodOf(static_cast<double>(2.0f * h));
    const int32_t m = c % n;
    const float v = (h - std::fabs(std::trunc(static_cast<float>(m) - h))) * (2.0f / h) - 1.0f;
    return std::round(-3.0f * v) / 3.0f;
}

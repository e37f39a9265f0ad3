#include "fx/modulation/PhaserLfo.h"

#include "dsp/SineCosine.h"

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
// pi as a double and the rest, so that the folded angles keep their precision near the zeros
// of the sine.
constexpr double kPi = 3.141592653589793116, kPiRest = 1.2246467991473532e-16;
// The series is used up to here; the counter stays below the period but for one frame after
// the rate rises.
constexpr double kSeriesEnd = 2.5 * kPi - 0.01;
// Relative error bound of the folded series, with room.
constexpr double kDoubt = 1e-14;

// sin x for 0 <= x <= kSeriesEnd: x - k pi with k the nearest whole number (0, 1 or 2) lies
// within pi / 2, and x - k pi is exact for these x. No branches, so that the loop vectorises.
[[gnu::always_inline]] inline double folded(double x) noexcept
{
    const double k = static_cast<int>(x * (1.0 / kPi) + 0.5);
    const double y = (x - k * kPi) - k * kPiRest;
    const double sign = 1.0 - 2.0 * k * (2.0 - k); // -1 for k = 1
    return sign * SineCosine::of(y).sin;
}
} // namespace

void PhaserLfo::sines(const int32_t* c, float* t, int n, float rate, float fs) noexcept
{
    const float step = kTwoPi * rate;
    int doubtful = 0;
    for (int i = 0; i < n; ++i)
    {
        const double x = static_cast<float>(c[i]) * step / fs;
        const double s = folded(x);
        const double margin = kDoubt * std::fabs(s);
        // The float is certain where both ends of the error bound round to it.
        const bool uncertain = static_cast<float>(s - margin) != static_cast<float>(s + margin);
        doubtful |=
            static_cast<int>(uncertain) | static_cast<int>(x > kSeriesEnd) | static_cast<int>(x < 0.0);
        t[i] = static_cast<float>(s);
    }
    if (doubtful == 0)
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

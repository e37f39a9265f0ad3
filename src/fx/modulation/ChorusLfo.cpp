/*
 * Turns the sample counter into a value from -1 to 1 for the chosen shape, and finds the count
 * that completes a period. Nothing here changes the oscillator; glide() and advance() do that.
 */
#include "fx/modulation/ChorusLfo.h"

#include <algorithm>
#include <climits>

namespace
{
// Samples per period, at least 2 (so that both parts of a ramp have a sample), and bounded so
// that a very slow or invalid rate cannot overflow the integer.
int periodOf(float fs, float rate) noexcept
{
    const float p = rate > 0.0f ? fs / rate : 1e9f;
    return static_cast<int>(std::clamp(p, 2.0f, 1e9f));
}

float ramp(int n, int period, float rising) noexcept
{
    // With a period of 100 and rising 0.9, h is 90: up from -1 to 1 at sample 90, then down to
    // -0.8 at 99. The clamp keeps both divisors above 0.
    const int h = std::clamp(static_cast<int>(rising * static_cast<float>(period)), 1, period - 1);
    const int m = n % period;
    const float u = m < h ? static_cast<float>(m) / static_cast<float>(h)
                          : 1.0f - static_cast<float>(m - h) / static_cast<float>(period - h);
    return 2.0f * u - 1.0f;
}

float triangle(int n, float fs, float rate) noexcept
{
    // Half a period in samples: +1 at m = 0, -1 at m = d.
    const float d = std::clamp(rate > 0.0f ? fs / (2.0f * rate) : 5e8f, 1.0f, 5e8f);
    const int m = n % static_cast<int>(2.0f * d);
    return 1.0f - 2.0f * (d - std::fabs(static_cast<float>(m) - d)) / d;
}
} // namespace

float ChorusLfo::value(LfoShape shape, float fs) const noexcept
{
    switch (shape)
    {
    case LfoShape::Triangle:
        return triangle(counter, fs, rate);
    case LfoShape::RampUp90:
        return ramp(counter, periodOf(fs, rate), 0.9f);
    case LfoShape::RampUp10:
        return ramp(counter, periodOf(fs, rate), 0.1f);
    case LfoShape::Square:
    {
        const int period = periodOf(fs, rate);
        return counter % period < period / 2 ? 1.0f : -1.0f;
    }
    case LfoShape::Cosine:
        break;
    }
    return cosine(fs);
}

int ChorusLfo::wrapCount(float rate, float fs) noexcept
{
    // The negated test also catches a NaN rate.
    if (!(rate > 0.0f) || fs / rate > 1e9f)
        return INT_MAX;
    auto n = static_cast<int>(fs / rate);
    // Corrects the rounded quotient with advance()'s own test: 44100 / 8 truncates to 5512, whose
    // product 44096 is short, so 5513.
    while (n > 1 && static_cast<float>(n - 1) * rate >= fs)
        --n;
    while (static_cast<float>(n) * rate < fs)
        ++n;
    return std::max(n, 1);
}

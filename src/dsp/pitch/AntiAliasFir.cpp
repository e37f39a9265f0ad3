#include "dsp/pitch/AntiAliasFir.h"

#include <algorithm>
#include <cmath>
#include <numbers>

AntiAliasFir::AntiAliasFir() noexcept
{
    for (int i = 0; i < kTaps; ++i)
        window[static_cast<size_t>(i)] =
            0.54 + 0.46 * std::cos(2.0 * std::numbers::pi * (i - kDelay) / static_cast<double>(kTaps));
    setCutoff(0.5);
}

void AntiAliasFir::setCutoff(double cutoff) noexcept
{
    const double c = std::min(cutoff, 0.5);
    if (c == designed)
        return;
    designed = c;
    delayOnly = c >= 0.5;
    if (!delayOnly)
        design(c);
}

// sin(k w) for k = -kDelay .. kDelay - 1 by the recurrence sin((k + 1) w) = 2 cos(w) sin(k w) -
// sin((k - 1) w): three library calls per design however many taps.
void AntiAliasFir::design(double cutoff) noexcept
{
    const double w = 2.0 * std::numbers::pi * cutoff;
    const double twoCos = 2.0 * std::cos(w);
    double previous = std::sin(-(kDelay + 1) * w);
    double current = std::sin(-kDelay * w);
    std::array<double, kTaps> h{};
    double sum = 0.0;
    for (int i = 0; i < kTaps; ++i)
    {
        const int k = i - kDelay;
        const double sinc = k == 0 ? 1.0 : current / (k * w);
        h[static_cast<size_t>(i)] = sinc * window[static_cast<size_t>(i)];
        sum += h[static_cast<size_t>(i)];
        const double next = twoCos * current - previous;
        previous = current;
        current = next;
    }
    for (int i = 0; i < kTaps; ++i)
        taps[static_cast<size_t>(i)] = static_cast<float>(h[static_cast<size_t>(i)] / sum);
    std::reverse_copy(taps.begin(), taps.end(), reversed.begin());
}

void AntiAliasFir::process(float* samples, int n, int step, int phase) noexcept
{
    for (int from = 0; from < n; from += kChunk)
    {
        const int count = std::min(kChunk, n - from);
        filterChunk(samples + from, count, step, phase);
        phase = ((phase - count) % step + step) % step;
    }
}

void AntiAliasFir::filterChunk(float* samples, int n, int step, int phase) noexcept
{
    constexpr int kHistory = kTaps - 1;
    float* x = line.data() + kHistory;
    std::copy(samples, samples + n, x);
    if (delayOnly || step > 1)
        std::copy(x - kDelay, x - kDelay + n, samples);
    if (!delayOnly && step > 1)
        for (int j = phase; j < n; j += step)
            samples[j] = filterOne(x + j);
    else if (!delayOnly)
        filterAll(x, samples, n);
    std::copy(x + n - kHistory, x + n, line.data());
}

// y[j] = sum of taps[i] x[j - i], eight outputs at a time held in registers across the taps.
void AntiAliasFir::filterAll(const float* x, float* y, int n) const noexcept
{
    int j = 0;
    for (; j + kLanes <= n; j += kLanes)
    {
        std::array<float, kLanes> sum{};
        for (int i = 0; i < kTaps; ++i)
        {
            const float t = taps[static_cast<size_t>(i)];
            const float* xi = x + j - i;
            for (int k = 0; k < kLanes; ++k)
                sum[static_cast<size_t>(k)] += t * xi[k];
        }
        std::copy(sum.begin(), sum.end(), y + j);
    }
    for (; j < n; ++j)
        y[j] = filterOne(x + j);
}

// One output, its taps in eight running sums.
float AntiAliasFir::filterOne(const float* newest) const noexcept
{
    const float* oldest = newest - (kTaps - 1);
    std::array<float, kLanes> sum{};
    for (int i = 0; i < kTaps; i += kLanes)
        for (int k = 0; k < kLanes; ++k)
            sum[static_cast<size_t>(k)] += reversed[static_cast<size_t>(i + k)] * oldest[i + k];
    float total = 0.0f;
    for (float partial : sum)
        total += partial;
    return total;
}

void AntiAliasFir::clear() noexcept
{
    line.fill(0.0f);
}

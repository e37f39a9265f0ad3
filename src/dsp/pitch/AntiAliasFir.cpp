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
}

void AntiAliasFir::process(float* samples, int n) noexcept
{
    for (int from = 0; from < n; from += kChunk)
        filterChunk(samples + from, std::min(kChunk, n - from));
}

// y[j] = sum of taps[i] x[j - i], tap by tap across the chunk so that the inner loop is a plain
// multiply-add over contiguous samples.
void AntiAliasFir::filterChunk(float* samples, int n) noexcept
{
    constexpr int kHistory = kTaps - 1;
    float* x = line.data() + kHistory;
    std::copy(samples, samples + n, x);
    if (delayOnly)
        std::copy(x - kDelay, x - kDelay + n, samples);
    else
    {
        std::fill(samples, samples + n, 0.0f);
        for (int i = 0; i < kTaps; ++i)
        {
            const float t = taps[static_cast<size_t>(i)];
            const float* xi = x - i;
            for (int j = 0; j < n; ++j)
                samples[j] += t * xi[j];
        }
    }
    std::copy(x + n - kHistory, x + n, line.data());
}

void AntiAliasFir::clear() noexcept
{
    line.fill(0.0f);
}

#include "dsp/pitch/AntiAliasFir.h"

#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
// N samples between buffers apart, by moves of a known length rather than a library call.
template <int N> void copyApart(const float* from, float* to) noexcept
{
    std::memcpy(to, from, N * sizeof(float));
}
} // namespace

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
    phaseTaps.step = 0;
}

void AntiAliasFir::process(const float* in, float* out, int n, int step, int phase) noexcept
{
    if (in != out && n >= kTaps - 1 && (delayOnly || step > 1))
    {
        filterApart(in, out, n, step, phase);
        return;
    }
    for (int from = 0; from < n; from += kChunk)
    {
        const int count = std::min(kChunk, n - from);
        filterChunk(in + from, out + from, count, step, phase);
        phase = ((phase - count) % step + step) % step;
    }
}

void AntiAliasFir::processPhase(const float* in, float* out, int n, int step, int phase) noexcept
{
    if (n >= kTaps - 1 && !delayOnly && step > 1)
        filterApart(in, out, n, step, phase, false);
    else
        process(in, out, n, step, phase);
}

void AntiAliasFir::filterChunk(const float* in, float* samples, int n, int step, int phase) noexcept
{
    constexpr int kHistory = kTaps - 1;
    float* x = line.data() + kHistory;
    std::copy(in, in + n, x);
    if (delayOnly || step > 1)
        std::copy(x - kDelay, x - kDelay + n, samples);
    if (!delayOnly && step > 1)
        stepped(x, samples, n, step, phase);
    else if (!delayOnly)
        filterAll(x, samples, n);
    std::copy(x + n - kHistory, x + n, line.data());
}

// What filterChunk gives, read from the input where it can be: only the history and the first
// outputs' inputs pass through the line. Not `delayed`, the unfiltered outputs are not written.
void AntiAliasFir::filterApart(const float* in, float* out, int n, int step, int phase, bool delayed) noexcept
{
    constexpr int kHistory = kTaps - 1;
    float* x = line.data() + kHistory;
    if (delayed)
    {
        copyApart<kDelay>(x - kDelay, out);
        std::copy(in, in + n - kDelay, out + kDelay);
    }
    if (!delayOnly)
    {
        const int staged = std::min(n, kStaged);
        std::copy(in, in + staged, x);
        stepped(x, out, staged, step, phase);
        const int past = phase + (staged - phase + step - 1) / step * step; // the first at staged or later
        if (past < n)
            stepped(in, out, n, step, past);
    }
    copyApart<kHistory>(in + n - kHistory, line.data());
}

// y[j] = sum of taps[i] x[j - i], summed in tap order for whole groups of eight outputs; the rest
// as filterOne sums them.
void AntiAliasFir::filterAll(const float* x, float* y, int n) noexcept
{
    if (vexa::vec::fusedForms())
    {
        stepped(x, y, n, 1, 0);
        return;
    }
    const int whole = n - n % kLanes;
    vexa::vec::fir(x, taps.data(), kTaps, y, static_cast<unsigned>(whole));
    for (int j = whole; j < n; ++j)
        y[j] = filterOne(x + j);
}

// Outputs first, first + step, ... below n, each its taps in eight running sums.
void AntiAliasFir::stepped(const float* x, float* y, int n, int step, int first) noexcept
{
    if (vexa::vec::fusedForms() && step <= PhaseTaps::kMostStep)
    {
        if (phaseTaps.step != step)
            phaseTaps.build(reversed.data(), step);
        avx2::antiAliasStepped(x, phaseTaps, y, n, first);
        return;
    }
    const auto count = static_cast<unsigned>(n), stride = static_cast<unsigned>(step),
               from = static_cast<unsigned>(first);
    vexa::vec::firLanesStrided(x, reversed.data(), kTaps, y, count, stride, from);
}

// One output, its taps in eight running sums.
float AntiAliasFir::filterOne(const float* newest) const noexcept
{
    float y = 0.0f;
    vexa::vec::firLanesStrided(newest, reversed.data(), kTaps, &y, 1, 1, 0);
    return y;
}

void AntiAliasFir::clear() noexcept
{
    line.fill(0.0f);
}

// The design's zeros (every other tap at a quarter of the rate, every fourth at an eighth) come
// out of its recurrence as rounding, some 1e-16 of the largest tap: below kNegligible of it a tap
// is left out.
void PhaseTaps::build(const float* reversed, int forStep) noexcept
{
    constexpr float kNegligible = 1e-9f;
    step = forStep;
    count = 0;
    float largest = 0.0f;
    for (int i = 0; i < kTaps; ++i)
        largest = std::max(largest, std::fabs(reversed[i]));
    for (int phase = 0; phase < kMostStep; ++phase)
        used[phase] = false;
    for (int phase = 0; phase < step && step <= kMostStep; ++phase)
        for (int i = phase; i < kTaps; i += step)
            if (std::fabs(reversed[i]) > kNegligible * largest)
            {
                taps[count++] = {phase * kPhaseLength + i / step, reversed[i]};
                used[phase] = true;
            }
    runCount = 0;
    for (int k = 0; k < count; ++k)
    {
        Run* last = runCount > 0 ? &runs[runCount - 1] : nullptr;
        if (last != nullptr && last->length < kLongestRun &&
            taps[last->first + last->length - 1].offset + 1 == taps[k].offset)
            ++last->length;
        else
            runs[runCount++] = {k, 1};
    }
}

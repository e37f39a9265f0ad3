/*
 * Derives signals one and two octaves below a note from its own waveform. Within a divide call
 * thresholds, compare and shape must run in that order, because each reads buffers the one before
 * has filled. The followers, the comparator state and the flip count carry over between calls, so
 * a note split across pieces divides as if it were whole. band then reworks the octave-one buffer
 * in place, so it belongs after divide and before mix.
 */
#include "fx/modulation/OctaveDivider.h"

#include "dsp/LibCommon.h"

#include <cmath>

namespace
{
// For k = 998.52 at 44.1 kHz the exponent is about -0.0226, which gives a step of about 0.0224 of
// the remaining distance per sample.
float follower(float k, float fs) noexcept
{
    return 1.0f - std::exp(-k / fs);
}

// e falls by `fall`, then rises towards v by `rise` where v is above it.
float follow(float e, float v, float rise, float fall) noexcept
{
    e -= e * fall;
    if (v > e)
        e += (v - e) * rise;
    return e;
}
} // namespace

void OctaveDivider::setup() noexcept
{
    upper = lower = envelope = 0.0f;
    // From state 0 the first upward crossing causes no flip, because a flip needs a previous state
    // of -1.
    state = previous = 0;
    q = g = 1.0f;
    flips = 0;
    const float fs = LibCommon::sampleRate;
    detRise = follower(998.52f, fs);
    detFall = follower(91.06f, fs);
    envRise = follower(1256.0f, fs);
    envFall = follower(21.352f, fs);
    detector.setLP(0.0f, 700.0f, 0.7f);
    squareOneLP.setLP(0.0f, 100.0f, 0.7f);
    squareTwoLP.setLP(0.0f, 100.0f, 0.7f);
    bandLP1.setLP(0.0f, 328.0f, 0.7f);
    bandLP2.setLP(0.0f, 328.0f, 0.7f);
    bandHP1.setHP(0.0f, 55.0f, 0.7f);
    bandHP2.setHP(0.0f, 55.0f, 0.7f);
    subLP1.setLP(0.0f, 110.0f, 0.7f);
    subLP2.setLP(0.0f, 110.0f, 0.7f);
}

void OctaveDivider::divide(const float* x, int n, bool second) noexcept
{
    thresholds(x, n);
    compare(x, n, second);
    shape(x, n, second);
}

void OctaveDivider::thresholds(const float* x, int n) noexcept
{
    // d is the pos buffer itself, so the loop must read each filtered sample before it stores the
    // threshold at the same index.
    float* d = pos.data();
    detector.vDSP_process(x, d, static_cast<unsigned>(n));
    for (int j = 0; j < n; ++j)
    {
        const auto v = static_cast<float>(2.0 * (0.604 * static_cast<double>(d[j])));
        const float p = v >= 0.0f ? v : 0.0f;
        const float m = v >= 0.0f ? 0.0f : v;
        upper = follow(upper, p, detRise, detFall);
        lower = follow(lower, -m, detRise, detFall);
        pos[static_cast<size_t>(j)] = upper;
        neg[static_cast<size_t>(j)] = -lower;
    }
}

void OctaveDivider::compare(const float* x, int n, bool second) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const auto k = static_cast<size_t>(j);
        // Between the thresholds s is 0 and the last state holds, so ripple there causes no extra
        // flips.
        const int s = (x[j] > pos[k] ? 1 : 0) + (neg[k] > x[j] ? -1 : 0);
        if (s != 0)
            state = s;
        if (state == 1 && previous == -1)
        {
            // Flip signs of q g run -, -, +, +: a square at a quarter of the input frequency.
            q = -q;
            g = flips == 1 || flips == 2 ? -1.0f : 1.0f;
            flips = (flips + 1) % 4;
        }
        squareOne[k] = q;
        squareTwo[k] = q * g;
        previous = state;
    }
    squareOneLP.process(squareOne.data(), squareOne.data(), static_cast<unsigned>(n));
    // Without the second octave its filter and output buffer stay as they were, while q, g and
    // flips still advance.
    if (second)
        squareTwoLP.process(squareTwo.data(), squareTwo.data(), static_cast<unsigned>(n));
}

void OctaveDivider::shape(const float* x, int n, bool second) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const auto k = static_cast<size_t>(j);
        envelope = follow(envelope, std::fabs(x[j]), envRise, envFall);
        // With an envelope of 0.5, an input of -0.5 gives a carrier near 0 and +0.5 gives nearly
        // 1.
        const double carrier = 0.99999998 * static_cast<double>(envelope) + static_cast<double>(x[j]);
        one[k] = static_cast<float>(carrier * static_cast<double>(squareOne[k]));
        if (second)
            two[k] = static_cast<float>(carrier * static_cast<double>(squareTwo[k]));
    }
}

void OctaveDivider::band(const float* x, int n) noexcept
{
    const auto count = static_cast<unsigned>(n);
    float* sum = one.data();
    bandLP1.process(sum, sum, count);
    bandLP2.process(sum, sum, count);
    bandHP1.process(sum, sum, count);
    bandHP2.process(sum, sum, count);
    subLP1.process(x, sub.data(), count);
    subLP2.process(sub.data(), sub.data(), count);
    for (int j = 0; j < n; ++j)
        sum[j] += sub[static_cast<size_t>(j)];
}

void OctaveDivider::mix(float* y, int n) const noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const auto k = static_cast<size_t>(j);
        y[j] = static_cast<float>(static_cast<double>(one[k]) + 0.707 * static_cast<double>(dry[k]));
    }
}

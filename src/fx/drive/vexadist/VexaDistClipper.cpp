#include "fx/drive/vexadist/VexaDistClipper.h"

#include "fx/drive/DriveLanes.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
struct Offsets
{
    float preDb, postDb;
};
constexpr Offsets kFirst[VexaDistClipper::kClippers] = {
    {22.0f, -6.0f}, {-4.0f, -23.0f}, {0.0f, 15.0f}, {-10.0f, -20.0f}, {-5.0f, 10.0f}};
constexpr Offsets kSecondQuartic = {14.0f, -6.0f};

using DriveStages::pick;
using DriveStages::splat;

// Clippers 1 and 3: R(t) for 0 <= t <= 1; R(1) = 2.0048, slope about 421 at 0.
template <class T> T rational(T t) noexcept
{
    return (0.0f + 0.5f * t + -0.14147711f * t * t) / (0.0011872788f + 0.2602066f * t + -0.0825595f * t * t);
}

// The asymmetric curves: (p2 t^2 + p1 t) / (t^2 + q1 t + q0), with one coefficient set for
// t >= 0 and one for t < 0, chosen per sample so that each sample takes one division.
struct Rational
{
    float p2, p1, q1, q0;
};
struct Asymmetric
{
    Rational pos, neg;
    template <class T> T operator()(T t) const noexcept
    {
        const auto up = t >= T{};
        const T p2 = pick(up, splat<T>(pos.p2), splat<T>(neg.p2));
        const T p1 = pick(up, splat<T>(pos.p1), splat<T>(neg.p1));
        const T q1 = pick(up, splat<T>(pos.q1), splat<T>(neg.q1));
        const T q0 = pick(up, splat<T>(pos.q0), splat<T>(neg.q0));
        return (p2 * t * t + p1 * t) / (t * t + q1 * t + q0);
    }
    // The vector layer's form: pre * x + bias held within [inLow, inHigh], the curve held
    // within [low, high], then post and dc.
    vexa::vec::HeldRational2 held(float pre, float bias, float inLow, float inHigh, float low, float high,
                                  float post, float dc) const noexcept
    {
        return {pre, bias, inLow, inHigh, {pos.p2, pos.p1, pos.q1, pos.q0}, {neg.p2, neg.p1, neg.q1, neg.q0},
                low, high, post,  dc};
    }
};
// Clipper 2.
constexpr Asymmetric soft{{-0.0047656572f, 0.001954424f, -0.0048186826f, 0.001343147f},
                          {-0.00038257623f, 0.0013227719f, 0.006007706f, 0.00088650425f}};
// Clipper 4.
constexpr Asymmetric tracking{{0.03688393f, 0.00066042907f, -0.0047028214f, 0.00010563006f},
                              {0.0422018f, 0.0009289153f, 0.001707798f, 0.00014530998f}};

constexpr float kSoftLo = -0.0297f, kSoftHi = 0.03f;
constexpr float kTrackLo = -0.0193f, kTrackHi = 0.0149f;

// windowCentreFor(levelDb(mean)), the logarithm taken only where the level is within the
// window: below 0.0143 (-36.89 dB) it is plainly under it, from 1 on plainly at or over 0 dB.
float centreOfMean(float mean) noexcept
{
    const float x = mean + 1e-8f;
    if (x < 0.0143f)
        return 0.01f;
    if (x >= 1.0f)
        return 0.0f;
    return VexaDistClipper::windowCentreFor(VexaDistClipper::levelDb(mean));
}
} // namespace

VexaDistClipper::VexaDistClipper(Stage s) noexcept : stage(s)
{
    quartic.setPoly4Bias(1.0f, 1.0f, 0.1f, -0.61768f, 0.83328f, -0.47988397f, 1.7458496f, 1.4632617f,
                         -0.82414556f, -1.0662631f);
    prepare();
}

int VexaDistClipper::indexFor(float code) noexcept
{
    if (code == 0.004f)
        return 0;
    if (code == 0.003f)
        return 1;
    if (code == 0.002f)
        return 2;
    if (code == 0.001f)
        return 3;
    return 4;
}

void VexaDistClipper::select(float code) noexcept
{
    clipper = indexFor(code);
    quarticSettled = false;
    if (clipper == 0)
        quartic.setPoly4Bias(1.0f, 1.0f, 0.1f, -0.61768f, 0.83328f, -0.47988397f, 1.7458496f, 1.4632617f,
                             -0.82414556f, -1.0662631f);
}

float VexaDistClipper::preOffsetDb() const noexcept
{
    return clipper == 0 && stage == Stage::Second ? kSecondQuartic.preDb : kFirst[clipper].preDb;
}

float VexaDistClipper::postOffsetDb() const noexcept
{
    return kFirst[clipper].postDb;
}

float VexaDistClipper::firstStageBias(int index, float v) noexcept
{
    v = std::clamp(v, 0.0f, 1.0f);
    switch (index)
    {
    case 0:
        return (v - 0.5f) * 0.5f + 0.1f;
    case 1:
    case 2:
        return 0.003f * v - 0.0029f;
    case 3:
        return 0.0025f * v - 0.0024f;
    default:
        return 0.0053f * v - 0.0052f;
    }
}

void VexaDistClipper::prepare() noexcept
{
    shelf.setLS(3.0f, 150.0f, 4.0f);
    lowPass.setLP(0.0f, 2500.0f, 1.0f);
    peak.setPK(-3.0f, 300.0f, 1.0f);
}

FiltBiQuad* VexaDistClipper::colour() noexcept
{
    if (clipper == 0)
        return &peak;
    if (clipper == 1)
        return &shelf;
    if (clipper == 4)
        return &lowPass;
    return nullptr;
}

void VexaDistClipper::beginBlock(float preGain, float postGain, float bias) noexcept
{
    g = preGain;
    G = postGain;
    b = bias;
    if (clipper == 0)
    {
        // Once a re-zero leaves a0 as it was, another at the same bias would too.
        const bool settled =
            quarticSettled && std::bit_cast<std::uint32_t>(b) == std::bit_cast<std::uint32_t>(quartic.bias);
        quartic.setBias(b);
        if (!settled)
        {
            const float a0 = quartic.a0;
            quartic.poly4UpdateDC();
            quarticSettled = std::bit_cast<std::uint32_t>(a0) == std::bit_cast<std::uint32_t>(quartic.a0);
        }
        quartic.setPreGain(g);
        quartic.setPostGain(G);
    }
}

void VexaDistClipper::shapePair(float* first, float* second, unsigned m) noexcept
{
    switch (clipper)
    {
    case 0:
        shapeQuartic(first, m);
        shapeQuartic(second, m);
        break;
    case 1:
    case 3:
        shapeRational(first, m);
        shapeRational(second, m);
        break;
    case 2:
        shapeSoft(first, m);
        shapeSoft(second, m);
        break;
    default:
        measure(first, second, m);
        shapeTracking(first, m);
        shapeTracking(second, m);
        break;
    }
}

float VexaDistClipper::shapeOne(float x) noexcept
{
    float first = x, second = x;
    shapePair(&first, &second, 1);
    return first;
}

// The curve's own loop, through the vector layer's widest form.
void VexaDistClipper::shapeQuartic(float* x, unsigned m) const noexcept
{
    vexa::vec::biasedQuartic(x, m, quarticCurve());
}

// Clippers 1 and 3 shape four samples at a time in lanes (see DriveStages::eachSample), the
// others through the vector layer.
void VexaDistClipper::shapeRational(float* x, unsigned m) const noexcept
{
    const float at = rational(std::min(std::fabs(b), 1.0f));
    const float dc = G * (b >= 0.0f ? at : -at);
    const float gain = g, bias = b, post = G;
    DriveStages::eachSample(x, m,
                            [=](auto v) noexcept
                            {
                                using T = decltype(v);
                                const T s = gain * v + bias;
                                const T r =
                                    rational(DriveStages::minOf(DriveStages::absOf(s), splat<T>(1.0f)));
                                return post * pick(s >= T{}, r, -r) - dc;
                            });
}

void VexaDistClipper::shapeSoft(float* x, unsigned m) const noexcept
{
    const float bias = std::clamp(b, kSoftLo, kSoftHi);
    constexpr float kOpen = std::numeric_limits<float>::infinity();
    vexa::vec::heldRational2(x, m, soft.held(g, bias, kSoftLo, kSoftHi, -kOpen, kOpen, G, G * soft(bias)));
}

void VexaDistClipper::shapeTracking(float* x, unsigned m) const noexcept
{
    vexa::vec::heldRational2(x, m, trackingCurve());
}

vexa::vec::HeldRational2 VexaDistClipper::trackingCurve() const noexcept
{
    const float bias = std::clamp(b, kTrackLo, kTrackHi);
    const float lo = centre - 0.05f, hi = centre + 0.05f;
    const float dc = std::clamp(tracking(bias), lo, hi) * G;
    return tracking.held(g, bias, kTrackLo, kTrackHi, lo, hi, G, dc);
}

void VexaDistClipper::measure(const float* first, const float* second, unsigned m) noexcept
{
    // Eight partial sums, in two vectors of lanes.
    using DriveStages::absOf;
    using DriveStages::loadLanes;
    DriveStages::Lanes low{}, high{};
    unsigned i = 0;
    for (; i + 8 <= m; i += 8)
    {
        low += absOf(loadLanes(first + i)) + absOf(loadLanes(second + i));
        high += absOf(loadLanes(first + i + 4)) + absOf(loadLanes(second + i + 4));
    }
    float first0 = low[0];
    for (; i < m; ++i)
        first0 += std::fabs(first[i]) + std::fabs(second[i]);
    // The eight sums in order from the first, taken from the registers (0 + first0 is first0: no
    // sum of magnitudes is -0).
    const float sum = ((((((first0 + low[1]) + low[2]) + low[3]) + high[0]) + high[1]) + high[2]) + high[3];
    const float mean = m > 0 ? std::fabs(g) * sum / static_cast<float>(2 * m) : 0.0f;
    centre = centreOfMean(mean);
}

float VexaDistClipper::levelDb(float mean) noexcept
{
    return 20.0f * std::log10(mean + 1e-8f);
}

float VexaDistClipper::windowCentreFor(float levelDb) noexcept
{
    if (levelDb < -36.87f)
        return 0.01f;
    if (levelDb < 0.0f)
        return static_cast<float>(0.01 - 0.0008136696501220504 * (static_cast<double>(levelDb) + 36.87));
    return 0.0f;
}

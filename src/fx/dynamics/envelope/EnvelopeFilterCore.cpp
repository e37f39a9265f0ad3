/*
 * Sweeps a resonant filter with the level of a detector signal. Each piece of at most 64 samples
 * passes through three stages that share the piece arrays: follow writes frequencies, design turns
 * them into coefficients, and filter applies those to the audio. The envelope and the two filter
 * states carry over between pieces and blocks. setRate has to run before the first block, since
 * the follower coefficients start at 0 and the envelope would not move.
 */
#include "fx/dynamics/envelope/EnvelopeFilterCore.h"

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "dsp/SineCosine.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kAttackSeconds = 0.0159f;
constexpr float kReleaseSeconds = 0.1224f;
constexpr double kPeakA = 7.94328213; // 10^0.9: +36 dB

// One-pole coefficient that covers 1 - 1/e of a step in the given time: 0.0159 s at 48 kHz is 763
// samples, so about 0.0013.
float coefficientFor(float seconds) noexcept
{
    const float samples = LibCommon::sampleRate * seconds;
    return static_cast<float>(1.0 - std::exp(-1.0 / static_cast<double>(samples)));
}

// The series of SineCosine in double precision, which the design kernel evaluates the same way.
static_assert(SineCosine::detail::kTerms<double> == vexa::vec::kResonantSeriesTerms);

vexa::vec::ResonantDesign designFor(EnvelopeFilterCore::Type type, float rate, double q,
                                    double scale) noexcept
{
    using Kind = vexa::vec::ResonantDesign::Kind;
    // Mix is designed as a peak too; filtered then averages it with the dry input.
    const Kind kind = type == EnvelopeFilterCore::Type::LowPass    ? Kind::LowPass
                      : type == EnvelopeFilterCore::Type::HighPass ? Kind::HighPass
                                                                   : Kind::Peak;
    vexa::vec::ResonantDesign d{kind, LibCommon::pi + LibCommon::pi, rate, q, kPeakA, scale, {}, {}};
    for (int k = 0; k < vexa::vec::kResonantSeriesTerms; ++k)
    {
        d.sinSeries[k] = SineCosine::detail::kSin<double>[static_cast<std::size_t>(k)];
        d.cosSeries[k] = SineCosine::detail::kCos<double>[static_cast<std::size_t>(k)];
    }
    return d;
}
} // namespace

EnvelopeFilterCore::Type EnvelopeFilterCore::typeOf(float t) noexcept
{
    const double v = t;
    if (v < 0.35)
        return Type::LowPass;
    if (v < 0.45)
        return Type::Peak;
    return v < 0.65 ? Type::HighPass : Type::Mix;
}

void EnvelopeFilterCore::setRate() noexcept
{
    attack = coefficientFor(kAttackSeconds);
    release = coefficientFor(kReleaseSeconds);
}

// Settings and the last reported frequency stay; only the signal history goes.
void EnvelopeFilterCore::clear() noexcept
{
    e = 0.0f;
    z1 = z2 = 0.0;
}

void EnvelopeFilterCore::flush() noexcept
{
    constexpr double kTiny = 1e-30;
    if (std::fabs(e) < kTiny)
        e = 0.0f;
    if (std::fabs(z1) < kTiny)
        z1 = 0.0;
    if (std::fabs(z2) < kTiny)
        z2 = 0.0;
}

void EnvelopeFilterCore::process(const float* detector, const float* x, float* out, unsigned n) noexcept
{
    // Read once, so that the pieces of a block are designed for the same rate.
    const float rate = LibCommon::sampleRate;
    BlockChunks::forEach(n, kPiece,
                         [&](unsigned done, unsigned count) noexcept
                         { processPiece(detector + done, x + done, out + done, count, rate); });
}

// The follower and the filter are recursions; the designs between them are independent of one
// another, so they run as one loop over the piece.
void EnvelopeFilterCore::processPiece(const float* detector, const float* x, float* out, unsigned n,
                                      float rate) noexcept
{
    // follow finishes with the detector values before filter writes, which is what lets out be the
    // detector buffer.
    follow(detector, n);
    design(n, rate);
    filter(x, out, n);
}

void EnvelopeFilterCore::follow(const float* detector, unsigned n) noexcept
{
    float env = e;
    for (unsigned i = 0; i < n; ++i)
    {
        env = followed(env, detector[i]);
        piece.f[i] = sweep(env);
    }
    keepFollowed(env, n);
}

void EnvelopeFilterCore::design(unsigned n, float rate) noexcept
{
    Piece& p = piece;
    vexa::vec::resonantDesign(p.f, n, designFor(type, rate, q, peakScale), {p.b0, p.b1, p.b2, p.a1, p.a2});
}

void EnvelopeFilterCore::filter(const float* x, float* out, unsigned n) noexcept
{
    const bool mix = type == Type::Mix;
    double s1 = z1, s2 = z2; // local states stay in registers: out may alias members
    // x[i] is passed by value before out[i] is stored, so x and out may be one buffer.
    for (unsigned i = 0; i < n; ++i)
        out[i] = filtered(i, x[i], mix, s1, s2);
    z1 = s1;
    z2 = s2;
}

// Gives what filter would for a and b in turn, once both have designed n samples. They must be
// different cores, since each writes its states back at the end.
void EnvelopeFilterCore::filterPair(EnvelopeFilterCore& a, const float* xA, float* outA,
                                    EnvelopeFilterCore& b, const float* xB, float* outB, unsigned n) noexcept
{
    const bool mixA = a.type == Type::Mix, mixB = b.type == Type::Mix;
    double a1 = a.z1, a2 = a.z2, b1 = b.z1, b2 = b.z2;
    for (unsigned i = 0; i < n; ++i)
    {
        const float inA = xA[i], inB = xB[i];
        outA[i] = a.filtered(i, inA, mixA, a1, a2);
        outB[i] = b.filtered(i, inB, mixB, b1, b2);
    }
    a.z1 = a1;
    a.z2 = a2;
    b.z1 = b1;
    b.z2 = b2;
}

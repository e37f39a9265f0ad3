#pragma once

#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>

// The envelope-controlled filter of the envelope pedals: a follower (attack 15.9 ms, release
// 122.4 ms) moves the frequency of a resonant filter between the ends of a range, and the
// filter is redesigned for every sample. Audio thread: process; parameter path: the setters.
class EnvelopeFilterCore
{
public:
    enum class Type
    {
        LowPass,
        Peak,
        HighPass,
        Mix
    };
    // Compared in double precision, so that 0.35f, 0.45f and 0.65f fall below their bounds.
    static Type typeOf(float t) noexcept;

    // Follower coefficients for LibCommon::sampleRate.
    void setRate() noexcept;
    void setType(float t) noexcept { type = typeOf(t); }
    void setQ(float value) noexcept { q = value; }
    void setGain(float g) noexcept { gain = g; }
    void setRange(float low, float high) noexcept
    {
        lo = low;
        hi = high;
    }
    void setRising(bool on) noexcept { rising = on; }
    // Scale of the resonant peak: its gain at the frequency over +36 dB.
    void setPeakScale(float s) noexcept { peakScale = s; }
    void clear() noexcept;
    // Once a block: decaying states stop at 0 rather than passing through the subnormals.
    void flush() noexcept;

    // Samples a piece holds at most.
    static constexpr unsigned kPiece = 64;

    // n samples: the follower takes `detector`, the filter `x`. out may be x or detector.
    void process(const float* detector, const float* x, float* out, unsigned n) noexcept;
    // n <= kPiece samples whose detector values detect(i) gives, in order, all of them before
    // the filter reads x; so detect may fill x, and out may be x.
    template <class Detect>
    void processPiece(Detect&& detect, const float* x, float* out, unsigned n) noexcept
    {
        float env = e;
        for (unsigned i = 0; i < n; ++i)
        {
            env = followed(env, detect(i));
            piece.f[i] = sweep(env);
        }
        keepFollowed(env, n);
        design(n, LibCommon::sampleRate);
        filter(x, out, n);
    }

    // processPiece of two cores side by side, so that their recursions overlap: detect(i) gives
    // sample i's detector values for a and b as a pair.
    template <class Detect>
    static void processPieces(EnvelopeFilterCore& a, EnvelopeFilterCore& b, Detect&& detect, const float* xA,
                              float* outA, const float* xB, float* outB, unsigned n) noexcept
    {
        float envA = a.e, envB = b.e;
        for (unsigned i = 0; i < n; ++i)
        {
            const auto d = detect(i);
            envA = a.followed(envA, d.first);
            envB = b.followed(envB, d.second);
            a.piece.f[i] = a.sweep(envA);
            b.piece.f[i] = b.sweep(envB);
        }
        a.keepFollowed(envA, n);
        b.keepFollowed(envB, n);
        a.design(n, LibCommon::sampleRate);
        b.design(n, LibCommon::sampleRate);
        filterPair(a, xA, outA, b, xB, outB, n);
    }

    float envelope() const noexcept { return e; }
    float frequency() const noexcept { return f; }
    float low() const noexcept { return lo; }
    float high() const noexcept { return hi; }
    float attackCoeff() const noexcept { return attack; }
    float releaseCoeff() const noexcept { return release; }

private:
    // The frequency and coefficients of each sample of a piece.
    struct Piece
    {
        float f[kPiece], b0[kPiece], b1[kPiece], b2[kPiece], a1[kPiece], a2[kPiece];
    };

    void processPiece(const float* detector, const float* x, float* out, unsigned n, float rate) noexcept;
    void follow(const float* detector, unsigned n) noexcept;
    // The envelope one sample on from env, for detector value d.
    float followed(float env, float d) const noexcept
    {
        const float level = std::fabs(d) * gain;
        env = env - env * release;
        if (level > env)
            env = env + (level - env) * attack;
        return env;
    }
    void keepFollowed(float env, unsigned n) noexcept
    {
        e = env;
        if (n > 0)
            f = piece.f[n - 1];
    }
    void design(unsigned n, float rate) noexcept;
    void filter(const float* x, float* out, unsigned n) noexcept;
    static void filterPair(EnvelopeFilterCore& a, const float* xA, float* outA, EnvelopeFilterCore& b,
                           const float* xB, float* outB, unsigned n) noexcept;
    // Sample i of the piece's filter from states s1, s2.
    [[gnu::always_inline]] float filtered(unsigned i, float in, bool mix, double& s1,
                                          double& s2) const noexcept
    {
        const Piece& p = piece;
        const double y = static_cast<double>(p.b0[i] * in) + s1;
        s1 = s2 + static_cast<double>(p.b1[i] * in) - p.a1[i] * y;
        s2 = static_cast<double>(p.b2[i] * in) - p.a2[i] * y;
        return static_cast<float>(mix ? 0.5 * in + 0.5 * y : y);
    }
    // The frequency for envelope env.
    float sweep(float env) const noexcept
    {
        const float span = hi - lo;
        return std::clamp(rising ? lo + env * span : hi - env * span, lo, hi);
    }

    Type type = Type::LowPass;
    float q = 5.0f, gain = 1.0f;
    float lo = 200.0f, hi = 3000.0f;
    bool rising = true;
    float peakScale = 0.18883881f;
    float attack = 0.0f, release = 0.0f;
    float e = 0.0f, f = 200.0f;
    double z1 = 0.0, z2 = 0.0;
    Piece piece{};
};

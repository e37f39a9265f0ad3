#pragma once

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

    // n samples: the follower takes `detector`, the filter `x`. out may be x or detector.
    void process(const float* detector, const float* x, float* out, unsigned n) noexcept;

    float envelope() const noexcept { return e; }
    float frequency() const noexcept { return f; }
    float low() const noexcept { return lo; }
    float high() const noexcept { return hi; }
    float attackCoeff() const noexcept { return attack; }
    float releaseCoeff() const noexcept { return release; }

private:
    static constexpr unsigned kPiece = 64;
    // The frequency and coefficients of each sample of a piece.
    struct Piece
    {
        float f[kPiece], b0[kPiece], b1[kPiece], b2[kPiece], a1[kPiece], a2[kPiece];
    };

    void processPiece(const float* detector, const float* x, float* out, unsigned n, float rate) noexcept;
    void follow(const float* detector, unsigned n) noexcept;
    void design(unsigned n, float rate) noexcept;
    void filter(const float* x, float* out, unsigned n) noexcept;
    // The frequency for envelope env.
    float sweep(float env) const noexcept;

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

#pragma once

// The anti-alias low-pass built for AVX2 with FMA (AntiAliasFirAvx2.cpp), chosen where
// vexa::vec::fusedForms() holds: y[j] for j = first, first + step, ... below n, the sum of
// reversed[i] x[j - 63 + i] over the 64 taps, as the baseline's strided FIR gives it within
// rounding. The input is split into its step phases, so that each phase's taps run over eight
// consecutive outputs at once, and the taps the design leaves at rounding level are skipped.
// A phase's taps at consecutive offsets form runs; each input vector a run loads serves every
// tap of it eight apart, so a load feeds several multiply-adds. Every output takes the same
// steps wherever it falls in a call, so a stream filtered in other pieces gives the same bits.
struct PhaseTaps
{
    static constexpr int kTaps = 64;
    static constexpr int kMostStep = 16; // the widest whole ratio a shifter reads at
    static constexpr int kPass = 128;    // outputs per pass
    // A phase's samples for a pass, then zeros for the last vector's unused lanes.
    static constexpr int kPhaseLength = kPass + kTaps + 8;

    // Tap i = at * step + phase reads phase `phase` of the input `at` samples past an output's own
    // place, at offset phase * kPhaseLength + at of the phases laid end to end.
    struct Tap
    {
        int offset;
        float weight;
    };
    // Taps first .. first + length - 1, at consecutive offsets of one phase.
    struct Run
    {
        int first;
        int length;
    };
    static constexpr int kLongestRun = 32; // four taps eight apart: weights and sums fit the registers

    // The taps in phase order, the negligible ones left out. step above kMostStep: none.
    void build(const float* reversed, int forStep) noexcept;

    int step = 0;
    int count = 0;
    int runCount = 0;
    Tap taps[kTaps];
    Run runs[kTaps];
    bool used[kMostStep];
};

namespace avx2
{
void antiAliasStepped(const float* x, const PhaseTaps& taps, float* y, int n, int first) noexcept;
} // namespace avx2

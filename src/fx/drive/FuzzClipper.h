#pragma once

// The fixed, asymmetric, inverting clipper of the fuzz pedals: two rational cubics split at
// x = -0.0178, the result held within [-1.5114557, 0.9614693]. Nearly a switch: x above about
// 0.00073 gives the lower rail, x below about -0.00184 the upper one, 0 gives -0.8271382.
// Stateless; audio thread.
namespace vexa::vec
{
struct SplitRational3;
}

class FuzzClipper
{
public:
    static constexpr float kSplit = -0.0178f; // x >= kSplit takes the first cubic
    static constexpr float kHigh = 0.9614693f;
    static constexpr float kLow = -1.5114557f;
    // Inputs are held within +-kInputLimit, where both cubics have long reached their rails, so
    // that no input overflows them (from about |x| = 1e13 on they would give inf / inf).
    static constexpr float kInputLimit = 1.0f;

    // The unclamped cubic of the branch that x takes.
    static float cubic(float x) noexcept;
    static float clip(float x) noexcept;
    // In place over n samples: clip(x) - clip(0), so that silence in gives silence out (the
    // high-pass after the clipper removed that offset anyway, but only after a thump).
    static void process(float* x, unsigned n) noexcept;
    // The two pieces and their bounds as process() takes them (for its wide forms).
    static const vexa::vec::SplitRational3& pieces() noexcept;
};

namespace avx2
{
// For tests: process() in the wide blocks' form (FuzzClipperFused.h), built for AVX2 with FMA;
// only where vexa::vec::fusedForms() holds.
void refinedClipper(float* x, unsigned n) noexcept;
} // namespace avx2

#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltBiQuad.h"
#include "platform/VectorKernels.h"

// The five clipper curves of the custom-pedal clipping stages, chosen by code: 0.004, 0.003,
// 0.002 and 0.001 (exact compares) select clippers 0 to 3, any other value clipper 4. Each
// curve subtracts its value at the bias point, so silence in gives silence out:
//   0 quartic (a negated preamp-tube quartic, clip -0.61768 .. 0.83328)
//   1, 3 odd rational, 2 asymmetric soft, 4 level-tracking asymmetric (its output window
//   follows the mean level of the piece it shapes).
// Each clipper has its pre- and post-gain offsets (dB) and, for clippers 0, 1 and 4, a colour
// filter after down-sampling. Set-up on the parameter path, shaping on the audio thread.
class VexaDistClipper
{
public:
    enum class Stage
    {
        First,
        Second
    };
    static constexpr int kClippers = 5;

    explicit VexaDistClipper(Stage stage) noexcept;

    static int indexFor(float code) noexcept;
    // Selects the clipper of `code`; its offsets follow.
    void select(float code) noexcept;
    int index() const noexcept { return clipper; }
    float preOffsetDb() const noexcept;
    float postOffsetDb() const noexcept;

    // The first stage's bias law: knob v (clamped to 0..1) to the bias of clipper `index`.
    static float firstStageBias(int index, float v) noexcept;

    // Colour filters for LibCommon::sampleRate.
    void prepare() noexcept;
    // The colour filter of the selected clipper, or null (clippers 2 and 3).
    FiltBiQuad* colour() noexcept;

    // Once per block: smoothed pre-gain g, post-gain G and smoothed bias b.
    void beginBlock(float g, float G, float b) noexcept;
    // Another beginBlock() with the same values would change nothing.
    bool atRest() const noexcept { return clipper != 0 || quarticSettled; }
    // Shapes in place the two phases of m oversampled pairs (the whole piece is measured first).
    void shapePair(float* first, float* second, unsigned m) noexcept;
    // shapePair() with clipper 4's curve run by Curves::tracking(first, second, m, curve) (after
    // the same measurement) and clipper 0's by Curves::quartic, where Curves has them (the wide
    // units' forms).
    template <class Curves> void shapePairWith(float* first, float* second, unsigned m) noexcept
    {
        if constexpr (requires { &Curves::tracking; })
            if (clipper == 4)
            {
                measure(first, second, m);
                Curves::tracking(first, second, m, trackingCurve());
                return;
            }
        if constexpr (requires { &Curves::quartic; })
            if (clipper == 0)
            {
                Curves::quartic(first, second, m, quarticCurve());
                return;
            }
        shapePair(first, second, m);
    }

    // Clipper 4's window: the mean level (dB) of a piece and the centre it gives.
    static float levelDb(float mean) noexcept;
    static float windowCentreFor(float levelDb) noexcept;
    // The centre of the last piece clipper 4 shaped (0.01 before any).
    float windowCentre() const noexcept { return centre; }

    // The curves, one sample at a time (for tests): x is the oversampled input.
    float shapeOne(float x) noexcept;
    // Clipper 4's curve for the block's gains and the last measured window; clipper 0's for the
    // block.
    vexa::vec::HeldRational2 trackingCurve() const noexcept;
    vexa::vec::BiasedQuartic quarticCurve() const noexcept
    {
        const AudioNonLinearCurve& c = quartic;
        return {c.preGain, c.bias, c.lo, c.hi, c.a0, c.a1, c.a2, c.a3, c.a4, c.postGain};
    }

private:
    void shapeQuartic(float* x, unsigned m) const noexcept;
    void shapeRational(float* x, unsigned m) const noexcept;
    void shapeSoft(float* x, unsigned m) const noexcept;
    void shapeTracking(float* x, unsigned m) const noexcept;
    void measure(const float* first, const float* second, unsigned m) noexcept;

    Stage stage;
    int clipper = 4;
    AudioNonLinearCurve quartic;
    FiltBiQuad shelf;   // clipper 1
    FiltBiQuad lowPass; // clipper 4
    FiltBiQuad peak;    // clipper 0
    float g = 0.0f;     // pre-gain of the block
    float G = 1.0f;     // post-gain
    float b = 0.0f;     // bias
    float centre = 0.01f;
    bool quarticSettled = false; // the last re-zero, at quartic.bias, left a0 unchanged
};

namespace avx2
{
// Clipper 4's curve in the wide units' form (VexaDistFusedCurve.h), in place over n samples of
// x and of y; only where vexa::vec::fusedForms().
void refinedRational2(float* x, float* y, unsigned n, const vexa::vec::HeldRational2& c) noexcept;
// Clipper 0's, likewise.
void hornerQuartic(float* x, float* y, unsigned n, const vexa::vec::BiasedQuartic& c) noexcept;
} // namespace avx2

#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

// The analogue-style octave divider: a comparator between envelope-following thresholds squares
// the input at its fundamental, a flip-flop halves it (octave 1) and a second stage halves it
// again (octave 2); each low-passed square is multiplied by the input plus its envelope. Works in
// pieces of at most ModulationBlock::kPiece frames on buffers of its own, so the caller's input
// and output may be one buffer. Audio thread: divide, band; setup at construction and rate
// changes.
class OctaveDivider
{
public:
    static constexpr int kPiece = ModulationBlock::kPiece;

    // Resets the divider, computes the envelope coefficients at LibCommon::sampleRate and designs
    // the fixed filters.
    void setup() noexcept;

    // n frames of x into the octave signals (octaveTwo only when `second`).
    void divide(const float* x, int n, bool second) noexcept;
    // The octave-1 signal (by now the sum of the octaves) becomes its octave band plus
    // LP110(LP110(x)), the sub path that has no level of its own.
    void band(const float* x, int n) noexcept;
    // y = that sum + 0.707 direct.
    void mix(float* y, int n) const noexcept;

    float* octaveOne() noexcept { return one.data(); }
    float* octaveTwo() noexcept { return two.data(); }
    float* direct() noexcept { return dry.data(); }

    // The squares' levels before their low-passes.
    float octaveOneLevel() const noexcept { return q; }
    float octaveTwoLevel() const noexcept { return q * g; }
    int flipCounter() const noexcept { return flips; }
    float detectorRise() const noexcept { return detRise; }
    float followerFall() const noexcept { return envFall; }

private:
    void thresholds(const float* x, int n) noexcept;
    void compare(const float* x, int n, bool second) noexcept;
    void shape(const float* x, int n, bool second) noexcept;

    FiltBiQuad detector, squareOneLP, squareTwoLP, bandLP1, bandLP2, bandHP1, bandHP2, subLP1, subLP2;
    float detRise = 0.0f, detFall = 0.0f, envRise = 0.0f, envFall = 0.0f;
    float upper = 0.0f, lower = 0.0f, envelope = 0.0f;
    int state = 0, previous = 0;
    float q = 1.0f, g = 1.0f;
    int flips = 0;
    std::array<float, kPiece> pos{}, neg{}, squareOne{}, squareTwo{}, one{}, two{}, sub{}, dry{};
};

#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "dsp/pitch/PitchShifter.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>
#include <memory>
#include <span>

// The expression-pedal pitch shifter both whammy models share, first channel only: an interval
// index, a level L and a pedal gliding once per block 0.1 of the way to its target. Shifter
// mode sends the shifted signal alone, times L (the input itself while the pedal rests exactly
// at the heel, and the shifter starts cleared when the pedal leaves it); Harmony mode mixes L shifted with 1
// - L dry at every pedal position. Where the shifter has not yet returned samples its buffer still holds this
// block's input. Each model gives the indices of its pedal and mode parameters.
class ExpressionShifter : public FxCommon
{
public:
    struct Layout
    {
        int pedal;
        int mode;
    };

    // Sets up the shifter for the current rate, then applies every parameter in `order`.
    ExpressionShifter(std::unique_ptr<PitchShifter> shifter, Layout layout,
                      std::span<const FxParameterSpec> parameters, std::initializer_list<int> order);

    // Windows of 20/10/5 ms for the new rate; the shifter's buffers are grown here.
    void onSampleRateChanged() override;
    // Keeps the shifter's pipeline, unless a non-finite block has passed through it.
    void reset() override;

    float pedalPosition() const noexcept { return pedal; }
    float level() const noexcept { return levelGain; }
    bool harmonyRuns() const noexcept { return harmony; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    static constexpr int kPiece = ModulationBlock::kPiece;

    void shiftPiece(const float* x, float* y, int n) noexcept;

    std::unique_ptr<PitchShifter> pitch;
    Layout indices;
    int interval = 0;
    float levelGain = 0.1f;
    float pedalTarget = 0.0f;
    float pedal = 0.0f; // smoothed, per block
    bool harmony = false;
    bool idle = false; // the heel of Shifter mode passed the last block by
    OutputGuard guard;
    std::array<float, kPiece> shifted{};
};

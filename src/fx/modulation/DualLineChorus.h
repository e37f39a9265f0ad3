#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ChorusSide.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

// The two-line pedal chorus: one 2.1 ms tap a line, the right tap moving against the left with
// the left line's rate and depth, the wet added to the dry, then a tone stage over each output.
// The second channel is processed when the block has exactly two; any other channel after the
// first carries its input. Unchanged parameter values are ignored.
class DualLineChorus : public FxCommon
{
public:
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    const ChorusSide& line(int s) const noexcept { return sides[s == 0 ? 0 : 1]; }
    float wetGain() const noexcept { return gain; }

protected:
    DualLineChorus();

    // Clears the lines and sets the taps at the current rate.
    void prepareLines() noexcept;
    void setRate(float value) noexcept;
    void setDepth(float value) noexcept;
    void setWetGain(float value) noexcept { gain = value; }
    // The model's tone stage, in place over one output channel.
    virtual void tone(int channel, float* out, int n) noexcept = 0;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void pass(int s, const float* in, float* out, int n, float fs) noexcept;

    std::array<ChorusSide, 2> sides;
    float gain = 0.0f;
    std::array<float, ModulationBlock::kPiece> wet{};
};

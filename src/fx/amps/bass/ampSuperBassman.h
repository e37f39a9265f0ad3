#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/Taper.h"
#include "fx/amps/AmpFilter.h"
#include "fx/amps/AmpQuarticTube.h"
#include "fx/amps/FixedPeakEq.h"
#include "fx/amps/bass/BassAmp.h"
#include "fx/amps/bass/DryBlend.h"

#include <array>

// "SuperBassman": a 588 Hz drive high-pass into a quartic stage blended with the dry input (the
// shaped term subtracted), a 50 Hz DC blocker, the bright shelf (knob 6), a gliding fixed-peak
// EQ with a selectable middle centre, a volume, a second quartic stage and the output bank of
// "Acoustic360". No sag; every knob is named "Knob".
class ampSuperBassman final : public BassAmp
{
public:
    ampSuperBassman();

    const FixedPeakEq& peakEq() const noexcept { return eq; }
    const DryBlend& blend() const noexcept { return dryBlend; }
    bool brightOn() const noexcept { return isOn(bright); }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void beginBlock() noexcept override;
    void runPiece(float* x, unsigned n) noexcept override;

    AmpFilter drive; // one-pole high-pass 588 Hz
    AmpQuarticTube tubeA, tubeB;
    FiltOnePole dcA, dcBlend, dcB;
    DryBlend dryBlend;
    float bright = 0.0f;
    AmpFilter brightShelf;
    FixedPeakEq eq{3};
    Taper volume;
    std::array<float, BlockChunks::kFrames> dry{};
};

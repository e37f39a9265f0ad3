#pragma once

#include "dsp/Taper.h"
#include "fx/amps/AmpFilter.h"
#include "fx/amps/AmpPushPull.h"
#include "fx/amps/FixedPeakEq.h"
#include "fx/amps/bass/BassAmp.h"

// "SVT": bright, ultra-low (three-way) and ultra-high switch filters, the preamp volume, a
// gliding fixed-peak EQ (82 Hz, a selectable middle, 4500 Hz), the push-pull stage at the base
// rate (+13 dB), sag, post filters and the output bank. A skipped switch filter keeps its memory.
class ampSVT final : public BassAmp
{
public:
    ampSVT();

    const FixedPeakEq& peakEq() const noexcept { return eq; }
    const AmpPushPull& pushPull() const noexcept { return stage; }
    // Which switch filters the next block runs.
    bool brightOn() const noexcept { return isOn(bright); }
    bool ultraHighOn() const noexcept { return isOn(ultraHigh); }
    bool ultraLoCutOn() const noexcept { return ultraLo < 0.5f; }
    bool ultraLoBoostOn() const noexcept { return ultraLo > 0.5f; }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void beginBlock() noexcept override { eq.glide(); }
    void runPiece(float* x, unsigned n) noexcept override;

    float bright = 0.0f, ultraHigh = 0.0f, ultraLo = 0.5f;
    AmpFilter brightShelf, ultraHighShelf, ultraLoCut, ultraLoBoostPass, ultraLoBoostPeak;
    Taper preamp;
    FixedPeakEq eq{3};
    AmpPushPull stage;
};

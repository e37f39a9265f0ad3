#pragma once

#include "dsp/Taper.h"
#include "fx/amps/AmpFilterBank.h"
#include "fx/amps/AmpPushPull.h"
#include "fx/amps/FixedPeakEq.h"
#include "fx/amps/bass/BassAmp.h"

// "GK800": LoCut high-pass, the three contour peaks (knob 7) and the HiBoostSW shelf as switch
// filters, the volume, a four-band gliding fixed-peak EQ, the push-pull stage (0 dB), post
// filters and the output bank.
class ampGK800 final : public BassAmp
{
public:
    ampGK800();

    const FixedPeakEq& peakEq() const noexcept { return eq; }
    bool loCutOn() const noexcept { return isOn(loCut); }
    bool contourOn() const noexcept { return isOn(contour); }
    bool hiBoostOn() const noexcept { return isOn(hiBoost); }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void beginBlock() noexcept override { eq.glide(); }
    void runPiece(float* x, unsigned n) noexcept override;

    float loCut = 0.0f, contour = 0.0f, hiBoost = 0.0f;
    AmpFilter loCutFilter, hiBoostShelf;
    AmpFilterBank contourPeaks;
    Taper volume;
    FixedPeakEq eq{4};
    AmpPushPull stage;
};

#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/GainKnob.h"
#include "dsp/Taper.h"
#include "fx/amps/AmpPushPull.h"
#include "fx/amps/FixedPeakEq.h"
#include "fx/amps/bass/BassAmp.h"

// "GK700RBII": the volume, a presence knob-table block (the values of presnPlexi, built for
// every rate), a contour peak set at once, a four-band gliding fixed-peak EQ, the push-pull
// stage (+12 dB) and the tail of "GK800". Every knob is named "Knob".
class ampGK700 final : public BassAmp
{
public:
    ampGK700();

    const FixedPeakEq& peakEq() const noexcept { return eq; }
    const GainKnob& presenceKnob() const noexcept { return presence; }
    const FiltBiQuad& contourPeak() const noexcept { return contour; }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void beginBlock() noexcept override;
    void runPiece(float* x, unsigned n) noexcept override;

    Taper volume;
    GainKnob presence;
    GainKnob::Table presenceRows{};
    FiltBiQuad contour;
    FixedPeakEq eq{4};
    AmpPushPull stage;
};

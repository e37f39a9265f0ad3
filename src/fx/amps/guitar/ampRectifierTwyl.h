#pragma once

#include "fx/amps/AmpFilter.h"
#include "fx/amps/GuitarAmp.h"

// "RectifierTwyl": the Rectifier chain with two shelf knobs after the preamp (knob 6: 250 Hz,
// knob 7: 2500 Hz, each -15 dB at 0, flat at 0.5, +15 dB at 1), a single post peak and a
// cabinet whose length follows the rate.
class ampRectifierTwyl final : public GuitarAmp
{
public:
    ampRectifierTwyl();

    const AmpFilter& shelf(int knob) const noexcept { return knob == 6 ? lowShelfKnob : highShelfKnob; }

private:
    void applyModelKnob(int index, float value) override;
    void runModelStage(float* x, unsigned n) noexcept override;

    AmpFilter lowShelfKnob;
    AmpFilter highShelfKnob;
};

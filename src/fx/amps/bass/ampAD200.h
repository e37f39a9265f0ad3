#pragma once

#include "dsp/Taper.h"
#include "dsp/tonestack/Tonestack.h"
#include "fx/amps/AmpQuarticTube.h"
#include "fx/amps/bass/BassAmp.h"

// "OrangeAD200": the "Dlx65" tone stack, the preamp volume, two quartic stages (+9 and +15 dB),
// the master, sag, post filters and the output bank of "SVT". A knob set to its stored value
// changes nothing; every knob is named "Knob".
class ampAD200 final : public BassAmp
{
public:
    ampAD200();

    const Tonestack& toneStack() const noexcept { return tones; }
    const Taper& masterTaper() const noexcept { return master; }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void runPiece(float* x, unsigned n) noexcept override;
    float toneKnob(int k, int index, float v) const noexcept { return k == index ? v : knob(k); }

    Tonestack tones;
    Taper preamp;
    AmpQuarticTube tubeA, tubeB;
    FiltOnePole dcA;
    Taper master;
};

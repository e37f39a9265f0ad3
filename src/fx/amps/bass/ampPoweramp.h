#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/GainKnob.h"
#include "dsp/Taper.h"
#include "dsp/cabinet/CabSim.h"
#include "fx/amps/AmpPushPull.h"
#include "fx/amps/FixedPeakEq.h"
#include "fx/amps/bass/BassAmp.h"

// "PowerAmp": plain bass, middle and treble peaks set at once, the "Presence" knob-table block
// (presnBassman, built for every rate), the preamp volume, the push-pull stage (+6 dB), sag,
// post filters and cabinet entry 22 (512 taps). At a rate where that entry has no response
// (22050 Hz) the cabinet step passes the signal through.
class ampPoweramp final : public BassAmp
{
public:
    ampPoweramp();

    const FiltBiQuad& tonePeak(int band) const noexcept { return peaks[static_cast<size_t>(band)]; }
    const GainKnob& presenceKnob() const noexcept { return presence; }
    const CabSim& cabinet() const noexcept { return cab; }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void beginBlock() noexcept override { presence.glide(); }
    void runPiece(float* x, unsigned n) noexcept override;
    void beforeGain(float* x, unsigned n) noexcept override { cab.vDSP_firProcess(x, x, n); }

    FiltBiQuad peaks[3]; // 82, 700, 4500 Hz
    GainKnob presence;
    GainKnob::Table presenceRows{};
    Taper preamp;
    AmpPushPull stage;
    CabSim cab;
};

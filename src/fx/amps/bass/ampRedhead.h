#pragma once

#include "dsp/GainKnob.h"
#include "dsp/Taper.h"
#include "fx/amps/AmpFilter.h"
#include "fx/amps/AmpPushPull.h"
#include "fx/amps/FixedPeakEq.h"
#include "fx/amps/bass/BassAmp.h"

// "RedHead": the "Aural" knob-table block, the preamp volume, the Transency and Turbo shelves,
// a gliding fixed-peak EQ whose middle centre "MidFreq" moves from 200 to 800 Hz, the push-pull
// stage (+6 dB), a post peak and the output bank. The "Aural" table is built for every rate.
class ampRedhead final : public BassAmp
{
public:
    ampRedhead();

    const FixedPeakEq& peakEq() const noexcept { return eq; }
    const GainKnob& auralKnob() const noexcept { return auralBlock; }
    bool transencyOn() const noexcept { return isOn(transency); }
    bool turboOn() const noexcept { return isOn(turbo); }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void beginBlock() noexcept override;
    void runPiece(float* x, unsigned n) noexcept override;

    float transency = 0.0f, turbo = 0.0f;
    GainKnob auralBlock;
    GainKnob::Table auralRows{};
    Taper preamp;
    AmpFilter transencyShelf, turboShelf;
    FixedPeakEq eq{3};
    AmpPushPull stage;
};

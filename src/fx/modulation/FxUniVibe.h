#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ChorusSide.h"
#include "fx/modulation/DopplerRotor.h"
#include "fx/modulation/VoicingEqualiser.h"

// "UniVibe": a rotor mode (two Doppler taps a quarter turn apart, from 1,000 samples) and a
// vibrato mode (one tap swept by a cosine around 2.1 ms), mixed with the dry signal, then the
// fixed voicing. Parameters: 0 speed (0.08 .. 10 Hz), 1 mode (rotor below 0.5; it also sets
// the vibrato depth to 2 ms there, else 1 ms), 2 mix, 3 vibrato depth (0 .. 2 ms), 4 stored
// only. reset() clears the rotor's lines.
class FxUniVibe final : public FxCommon
{
public:
    FxUniVibe();

    void onSampleRateChanged() override;
    void reset() override { rotor.clear(); }

    bool rotorMode() const noexcept { return mode < 0.5f; }
    const DopplerRotor& rotorTaps() const noexcept { return rotor; }
    const ChorusSide& vibrato() const noexcept { return side; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void runPiece(const float* in, float* out, int n) noexcept;

    DopplerRotor rotor;
    ChorusSide side;
    VoicingEqualiser voicing;
    float rate = 0.0f;
    float mode = 0.0f;
    float mix = 0.0f;
};

#pragma once

#include "fx/amps/CleanAmp.h"
#include "fx/amps/guitar/CleanKnobTables.h"

// "RolandJC120": a 20 Hz DC blocker and a low shelf on the input; "Bright" (knob 0) runs a high
// shelf after the tone stack only when exactly 1; the push-pull stage runs between anti-alias
// filters.
class ampJC120 : public CleanAmp
{
public:
    ampJC120();

protected:
    explicit ampJC120(const CleanAmpSpec& chain) : CleanAmp(chain) {}
};

inline constexpr AmpSwitch kJC120Bright = {L"Off", L"On", false, true};

inline constexpr AmpKnob kJC120Knobs[] = {
    {L"Bright", 0.0f, AmpRole::Bright, &kJC120Bright},
    {L"PreampVol", 0.6f, AmpRole::PreampVol},
    {L"Treble", 0.4f, AmpRole::Treble},
    {L"Middle", 0.8f, AmpRole::Middle},
    {L"Bass", 0.6f, AmpRole::Bass},
};

// The chain of the JC120 models with their cabinet entry; scaled: trunc(fs * 512 / 44100) taps.
constexpr CleanAmpSpec jc120Spec(int cabEntry, bool scaled)
{
    using S = CleanStage;
    return {
        .knobs = kJC120Knobs,
        .order = {S::InputDc, S::Input, S::Preamp, S::ToneStack, S::Switched, S::Tubes, S::OuterDc, S::Sag,
                  S::Post, S::Cabinet},
        .input = {lowShelf(-15.0f, 560.0f, 2.0f)},
        .switched = {.on = highShelf(6.0f, 1500.0f, 2.0f)},
        .preampTable = &volJC120,
        .powerTube = {3.9810717f, 0.1369f},      // +12 dB
        .sag = {0.05f, 0.15f, 0.4466836f, 3.0f}, // threshold -7 dB
        .post = {peak(-0.95f, 504.0f, 0.71f), highShelf(0.2f, 2700.0f, 2.0f), highPass(0.0f, 94.0f, 1.2f)},
        .cabEntry = cabEntry,
        .cabTapsScaled = scaled,
        .outputGain = 0.9f,
    };
}

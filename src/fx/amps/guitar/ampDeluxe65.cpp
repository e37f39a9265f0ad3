/*
 * Builds on CleanAmp with a volume table and tone mapping of its own. The bright shelf runs ahead
 * of the preamp and shapes what it receives. The volume knob acts twice: through the preamp table
 * and, in applyTone, as the tone stack's middle.
 */
#include "fx/amps/guitar/ampDeluxe65.h"

#include "fx/amps/guitar/CleanKnobTables.h"

// Replaces the three gains of the full-knob row and takes the other rows from twin65VolRows.
constinit const AmpKnobTableDef ampDeluxe65::twin65Vol =
    withRowGains(twin65VolRows, 4, 0.4887274f, 0.5587274f, 0.5587274f);

namespace
{
using S = CleanStage;

constexpr AmpSwitch kBright = {L"Off", L"On", true};

constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.6f, AmpRole::PreampVol},
    {L"Treble", 0.7f, AmpRole::Treble},
    {L"Bass", 0.4f, AmpRole::Bass},
    {nullptr, 0.0f, AmpRole::Bright, &kBright},
};

constexpr CleanAmpSpec kDeluxe65 = {
    .knobs = kKnobs,
    .order = {S::InputDc, S::Switched, S::Preamp, S::ToneStack, S::Tubes, S::OuterDc, S::Sag, S::Post,
              S::Cabinet},
    .switched = {.on = highShelf(3.5f, 3184.0f, 2.0f), .off = highShelf(-3.5f, 3184.0f, 2.0f)},
    .preampTable = &ampDeluxe65::twin65Vol,
    .powerTube = {158.48932f, 0.205f},         // +44 dB
    .sag = {0.005f, 0.02f, 0.24266101f, 4.5f}, // threshold -12.3 dB
    .post = {highPass(0.0f, 65.8f, 0.7f)},
    .cabEntry = 33, // DeluxeRev12K56_U47_ConeEdge_3in
    .outputGain = 0.25f,
};
} // namespace

ampDeluxe65::ampDeluxe65() : CleanAmp(kDeluxe65)
{
    start();
}

void ampDeluxe65::applyTone(int index, float v)
{
    // With "PreampVol" moved from 0.6 to 0.9, the stack keeps 0.6 as its middle until "Treble" or
    // "Bass" is next applied.
    setToneKnobs(toneInput(bassKnob, index, v), toneInput(indexOf(AmpRole::PreampVol), index, v),
                 toneInput(trebleKnob, index, v));
}

/*
 * Describes the amp wholly through a CleanAmp spec and overrides nothing, with the switched
 * filter, tone stack and presence ahead of the power tube, so that they shape how hard it is
 * driven.
 */
#include "fx/amps/guitar/ampBassman.h"

#include "fx/amps/guitar/CleanKnobTables.h"

namespace
{
using S = CleanStage;

constexpr AmpSwitch kBright = {L"Off", L"On", false, true};

constexpr AmpKnob kKnobs[] = {
    {nullptr, 1.0f, AmpRole::Bright, &kBright}, {L"Presence", 0.4f, AmpRole::Presence},
    {L"Middle", 0.8f, AmpRole::Middle},         {L"Bass", 0.6f, AmpRole::Bass},
    {L"Treble", 0.6f, AmpRole::Treble},         {L"PreampVol", 0.7f, AmpRole::PreampVol},
};

// Only .off is given a filter, so the switched stage filters nothing with the switch on. Scaling
// keeps the cabinet near 7.9 ms: 347 taps at 44.1 kHz become about 378 at 48 kHz.
constexpr CleanAmpSpec kBassman = {
    .knobs = kKnobs,
    .order = {S::InputDc, S::Preamp, S::Switched, S::ToneStack, S::Presence, S::Tubes, S::OuterDc, S::Sag,
              S::Post, S::Cabinet},
    .switched = {.off = lowPass1(2084.0f)},
    .preampTable = &gainBassmanBright,
    .toneStackType = 0, // "Bassman59"
    .presenceTable = &presnBassman,
    .powerTube = {177.82794f, 0.479f},         // +45 dB
    .sag = {0.001f, 0.133f, 0.4466836f, 4.0f}, // threshold -7 dB
    .post = {peak(5.5f, 100.0f, 0.96f), peak(-4.67f, 202.0f, 2.03f), highShelf(4.18f, 2700.0f, 2.0f)},
    .cabEntry = 19, // Bassman_1958_4x10_L6
    .cabTaps = 347,
    .cabTaps32 = 250,
    .cabTapsScaled = true,
    .outputGain = 0.1f,
    .outputGain32 = 0.2f,
};
} // namespace

ampBassman::ampBassman() : CleanAmp(kBassman)
{
    start();
}

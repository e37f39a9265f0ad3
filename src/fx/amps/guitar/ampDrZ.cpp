/*
 * Runs a three-knob amp entirely from its CleanAmp spec, with the preamp first, the power tube
 * after the tone stack, and the sag working on the tube's output after the DC blocker.
 */
#include "fx/amps/guitar/ampDrZ.h"

#include "fx/amps/guitar/CleanKnobTables.h"

namespace
{
using S = CleanStage;

constexpr AmpKnob kKnobs[] = {
    {L"Treble", 0.7f, AmpRole::Treble},
    {L"Bass", 0.6f, AmpRole::Bass},
    {L"PreampVol", 0.5f, AmpRole::PreampVol},
};

// The third sag value is the linear threshold: 10^(-12.5/20) is about 0.237.
constexpr CleanAmpSpec kDrZ = {
    .knobs = kKnobs,
    .order = {S::Preamp, S::ToneStack, S::Tubes, S::OuterDc, S::Sag, S::Post, S::Cabinet},
    .preampTable = &gainDrZ,
    .toneStackType = 13,                      // "Route66"
    .powerTube = {44.668358f, 0.205f},        // +33 dB
    .outerDcHz = 10.0f,                       // 20 Hz divided by the factor 2
    .sag = {0.005f, 0.2f, 0.23713738f, 5.5f}, // threshold -12.5 dB
    .post = {highShelf(6.5f, 2000.0f, 2.7f), peak(-2.95f, 470.0f, 0.67f), peak(8.0f, 100.0f, 1.0f)},
    .cabEntry = 18, // VoxAC30Blue_SM7_OnAsix_Eleven
    .outputGain = 0.3f,
};
} // namespace

ampDrZ::ampDrZ() : CleanAmp(kDrZ)
{
    start();
}

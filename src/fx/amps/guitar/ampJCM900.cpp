/*
 * Supplies GuitarAmp with a fixed spec and starts it. With no switch in the knob table, both tube
 * stages keep one gain and bias, and the knobs act through the roles listed beside them.
 */
#include "fx/amps/guitar/ampJCM900.h"

#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
using S = AmpStage;

constexpr AmpKnob kKnobs[] = {
    {L"Presence", 0.64f, AmpRole::Presence}, {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.4f, AmpRole::Middle},      {L"Treble", 0.7f, AmpRole::Treble},
    {L"Master", 0.7f, AmpRole::Master},      {L"PreampVol", 0.65f, AmpRole::PreampVol},
};

// Gains and thresholds are linear factors: the sag threshold 0.12302688 is 10^(-18.2 / 20). Master
// stands before Sag in the order, so turning it also changes the level that meets this threshold.
constexpr GuitarAmpSpec kJCM900 = {
    .knobs = kKnobs,
    .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::Presence, S::ToneStack, S::Master, S::Sag,
              S::Post, S::Cabinet},
    .input = {lowShelf(-6.64f, 739.0f, 4.0f), peak(-5.0f, 1000.0f, 0.13f), highShelf(-5.9f, 4100.0f, 4.0f)},
    .preampTable = &gainJCM900,
    .tubeA = {12.589254f, 0.12f}, // +22 dB
    .tubeB = {10.0f, 0.123f},     // +20 dB
    .innerDcHz = 40.0f,
    .interStage = lowPass(0.0f, 2500.0f, 0.7f),
    .outerDcHz = 10.0f,
    .presenceTable = &presnJCM900,
    .sag = {0.01f, 0.085f, 0.12302688f, 3.5f}, // threshold -18.2 dB
    .post = {lowPass(0.0f, 7800.0f, 0.95f), highShelf(4.2f, 3000.0f, 2.0f), peak(3.5f, 100.0f, 1.0f)},
    .cabEntry = 24, // Marshall1960B_T75s_R121_CapEdge_1in
    .cabTaps = 513,
    .outputGain = 0.8f,
};
} // namespace

ampJCM900::ampJCM900() : GuitarAmp(kJCM900)
{
    start();
}

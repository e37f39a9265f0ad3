/*
 * Supplies GuitarAmp with a fixed spec and starts it. The order has no Input stage and the spec no
 * input filters, so the preamp is the first stage to see the signal.
 */
#include "fx/amps/guitar/ampMatchlessDC30.h"

#include "fx/amps/guitar/ClassAKnobTables.h"

namespace
{
using S = AmpStage;

// toneMiddleKnob in the spec below is an index into this table, so PreampVol has to stay in row 0
// or another knob would set the tone stack's middle.
constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.6f, AmpRole::PreampVol}, {L"Bass", 0.6f, AmpRole::Bass},
    {L"Treble", 0.7f, AmpRole::Treble},       {L"Presence", 0.1f, AmpRole::Presence},
    {L"Master", 0.6f, AmpRole::Master},
};

// The output gain of 2 adds about 6 dB after the chain's other settings.
constexpr GuitarAmpSpec kMatchlessDC30 = {
    .knobs = kKnobs,
    .order = {S::Preamp, S::Tubes, S::OuterDc, S::ToneStack, S::Master, S::Presence, S::Sag, S::Post,
              S::Cabinet},
    .preampTable = &gainMatchlessDC30,
    .tubeA = {1.5848932f, 0.53f},    // +4 dB
    .tubeB = {5.0118723f, 0.12328f}, // +14 dB
    .innerDcHz = 40.0f,
    .outerDcHz = 10.0f,
    .toneStackType = 10, // "DC30"
    .toneMiddleKnob = 0,
    .presenceTable = &presnMatchlessDC30,
    .masterType = 3,
    .sag = {0.005f, 0.075f, 0.14962357f, 6.5f}, // threshold -16.5 dB
    .post = {highShelf(6.5f, 2000.0f, 2.7f), peak(-2.95f, 470.0f, 0.67f), peak(3.0f, 100.0f, 1.0f)},
    .cabEntry = 38, // Matchless_G12M25_R121_CapEdge_1in
    .outputGain = 2.0f,
};
} // namespace

ampMatchlessDC30::ampMatchlessDC30() : GuitarAmp(kMatchlessDC30)
{
    start();
}

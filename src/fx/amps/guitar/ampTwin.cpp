/*
 * Supplies CleanAmp with a fixed spec and starts it. The bright shelf comes first in the order, so
 * its setting affects how hard the preamp and the power stage are driven.
 */
#include "fx/amps/guitar/ampTwin.h"

#include "fx/amps/guitar/CleanKnobTables.h"

namespace
{
using S = CleanStage;

constexpr AmpSwitch kBright = {L"Off", L"On", true};

constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.6f, AmpRole::PreampVol},   {L"Treble", 0.63f, AmpRole::Treble},
    {L"Middle", 0.6f, AmpRole::Middle},         {L"Bass", 0.6f, AmpRole::Bass},
    {nullptr, 1.0f, AmpRole::Bright, &kBright},
};

// Off is a shelf of its own, not a bypass: the switch moves the highs from -3.5 to +1.5 dB, a step
// of 5 dB. The output gain of 0.3, about -10.5 dB, takes back part of the 39 dB ahead of the power
// stage.
constexpr CleanAmpSpec kTwin = {
    .knobs = kKnobs,
    .order = {S::Switched, S::Input, S::Preamp, S::ToneStack, S::Tubes, S::OuterDc, S::Sag, S::Post,
              S::Cabinet},
    .input = {lowShelf(-6.5f, 84.0f, 4.0f)},
    .switched = {.on = highShelf(1.5f, 3184.0f, 2.0f), .off = highShelf(-3.5f, 3184.0f, 2.0f)},
    .preampTable = &twin65Vol,
    .powerTube = {89.12509f, 0.205f}, // +39 dB
    .antiAlias = false,
    .sag = {0.005f, 0.2f, 0.35196543f, 3.5f}, // threshold -9.07 dB
    .post = {peak(-1.5f, 504.0f, 0.71f), highShelf(3.1f, 3000.0f, 2.0f), highPass(0.0f, 95.0f, 0.7f)},
    .cabEntry = 30, // TwinJensenC12N_R121_CapEdge_0in
    .outputGain = 0.3f,
};
} // namespace

ampTwin::ampTwin() : CleanAmp(kTwin)
{
    start();
}

/*
 * Supplies GuitarAmp with a fixed spec and starts it. A single high-pass feeds the preamp and two
 * tube stages, and the tone stack comes before the presence stage.
 */
#include "fx/amps/guitar/ampPlexi.h"

#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
using S = AmpStage;

constexpr AmpKnob kKnobs[] = {
    {L"Presence", 0.64f, AmpRole::Presence}, {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.4f, AmpRole::Middle},      {L"Treble", 0.6f, AmpRole::Treble},
    {L"Master", 0.7f, AmpRole::Master},      {L"PreampVol", 0.6f, AmpRole::PreampVol},
};

// Fields not named here, such as the DC blocker frequencies and the filter between the tube
// stages, keep their GuitarAmpSpec defaults, so a change of those defaults reaches this model too.
constexpr GuitarAmpSpec kPlexi = {
    .knobs = kKnobs,
    .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::ToneStack, S::Presence, S::Master, S::Sag,
              S::Post, S::Cabinet},
    .input = {highPass1(244.0f)},
    .preampTable = &plexiVol,
    .tubeA = {5.3088446f, 0.123f},   // +14.5 dB
    .tubeB = {5.0118723f, 0.01369f}, // +14 dB
    .toneStackType = 1,              // "JCM800"
    .presenceTable = &presnPlexi,
    .masterType = 0,
    .sag = {0.005f, 0.065f, 0.2660725f, 6.5f}, // threshold -11.5 dB
    .post = {lowPass(0.0f, 7500.0f, 0.95f), highShelf(-4.0f, 600.0f, 0.54f)},
    .cabEntry = 3, // Marshall1960A_G12Ms_SM7_CapEdge_1in
    .outputGain = 1.5f,
};
} // namespace

ampPlexi::ampPlexi() : GuitarAmp(kPlexi)
{
    start();
}

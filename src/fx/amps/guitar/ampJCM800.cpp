/*
 * Describes a guitar amp with two tube stages as one constant spec, which the GuitarAmp base
 * receives at construction before start() is called. The gain switch is the one control handled
 * here: it swaps the drive of tube stage B while stage A keeps its values.
 */
#include "fx/amps/guitar/ampJCM800.h"

#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
using S = AmpStage;

constexpr AmpSwitch kGain = {L"Low", L"High"};

// A row's position is its knob index, so moving rows renumbers the controls.
constexpr AmpKnob kKnobs[] = {
    {L"Presence", 0.64f, AmpRole::Presence},      {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.4f, AmpRole::Middle},           {L"Treble", 0.7f, AmpRole::Treble},
    {L"Master", 0.7f, AmpRole::Master},           {L"PreampVol", 0.7f, AmpRole::PreampVol},
    {nullptr, 0.0f, AmpRole::GainSwitch, &kGain},
};

constexpr AmpTube kTubeA = {12.589254f, 0.123f};   // +22 dB
constexpr AmpTube kTubeBLow = {5.0118723f, 0.12f}; // +14 dB
// The same factor as stage A, 10^(22 / 20), which is 8 dB above the low setting.
constexpr AmpTube kTubeBHigh = {12.589254f, 0.12f};

constexpr GuitarAmpSpec kJCM800 = {
    .knobs = kKnobs,
    .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::Presence, S::ToneStack, S::Master, S::Sag,
              S::Post, S::Cabinet},
    .input = {highPass1(184.0f)},
    .preampTable = &gainJCM800,
    .tubeA = kTubeA,
    .tubeB = kTubeBLow,
    .innerDcHz = 40.0f,
    .interStage = lowShelf(-8.5f, 2200.0f, 2.0f),
    .outerDcHz = 10.0f,
    .presenceTable = &presnJCM800,
    .sag = {0.005f, 0.075f, 0.14962357f, 6.5f}, // threshold -16.5 dB
    .post = {highShelf(-1.44f, 2000.0f, 2.0f), peak(7.0f, 58.0f, 6.0f), peak(8.5f, 100.0f, 1.0f)},
    .cabEntry = 20, // Marhshall_Greenbacks_SM7_OnAxis_Eleven
};
} // namespace

ampJCM800::ampJCM800() : GuitarAmp(kJCM800)
{
    start();
}

// The role goes unread because the knob table has a single switch.
void ampJCM800::applySwitch(AmpRole, bool upper)
{
    // setTubes takes both stages, so the unchanged stage A is passed again.
    setTubes(kTubeA, upper ? kTubeBHigh : kTubeBLow);
}

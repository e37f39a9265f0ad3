/*
 * Runs an amp whose gain switch changes only the tube pair. GuitarAmp follows the spec's order,
 * and applySwitch supplies the tube settings, which the spec leaves out. Presence, tone stack and
 * master come after the sag, so they do not alter the level it reacts to.
 */
#include "fx/amps/guitar/ampBogner.h"

#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
using S = AmpStage;

constexpr AmpSwitch kGain = {L"High", L"Low"};

constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.6f, AmpRole::PreampVol},     {L"Treble", 0.7f, AmpRole::Treble},
    {L"Middle", 0.3f, AmpRole::Middle},           {L"Bass", 0.6f, AmpRole::Bass},
    {L"Presence", 0.5f, AmpRole::Presence},       {L"Master", 0.7f, AmpRole::Master},
    {nullptr, 0.0f, AmpRole::GainSwitch, &kGain},
};

// Shared by both gain settings, so the switch changes gain alone.
constexpr float kBiasA = 0.123f;
constexpr float kBiasB = 0.12f;

constexpr GuitarAmpSpec kBogner = {
    .knobs = kKnobs,
    .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::Sag, S::Presence, S::ToneStack, S::Master,
              S::Post, S::Cabinet},
    .input = {highPass1(157.0f), peak(-6.0f, 430.0f, 0.36f)},
    .preampTable = &gainBogner,
    .innerDcHz = 40.0f,
    .interStage = lowPass(0.0f, 2500.0f, 0.7f),
    .outerDcHz = 10.0f,
    .presenceTable = &presnBogner,
    .sag = {0.005f, 0.085f, 0.3548134f, 6.5f}, // threshold -9 dB
    .post = {lowPass(0.0f, 7000.0f, 0.7f), highShelf(4.18f, 1520.0f, 2.0f), peak(6.5f, 90.0f, 1.0f)},
    .cabEntry = 25, // Marshall1960B_V30s_R121_CapEdge_1in
    .cabTaps = 513,
    .outputGain = 2.0f,
};
} // namespace

ampBogner::ampBogner() : GuitarAmp(kBogner)
{
    start();
}

// Upper is "Low": the two stages add up to +28 dB there and to +45 dB in the lower, default
// position.
void ampBogner::applySwitch(AmpRole, bool upper)
{
    // +14 dB each, or +25 and +20 dB
    if (upper)
        setTubes({5.0118723f, kBiasA}, {5.0118723f, kBiasB});
    else
        setTubes({17.782795f, kBiasA}, {10.0f, kBiasB});
}

/*
 * Builds a GuitarAmp from a constant spec and leaves the tube gains to the gain switch. The spec
 * fixes the filters, sag and cabinet; applySwitch() supplies both tube stages together.
 */
#include "fx/amps/guitar/ampLaneyGH50.h"

#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
using S = AmpStage;

constexpr AmpSwitch kGain = {L"Low", L"High"};

constexpr AmpKnob kKnobs[] = {
    {L"Presence", 0.64f, AmpRole::Presence},      {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.4f, AmpRole::Middle},           {L"Treble", 0.7f, AmpRole::Treble},
    {L"Master", 0.7f, AmpRole::Master},           {L"PreampVol", 0.6f, AmpRole::PreampVol},
    {nullptr, 1.0f, AmpRole::GainSwitch, &kGain},
};

// Shared by both switch positions, so switching changes the gain and leaves the bias alone.
constexpr float kBiasA = 0.123f;
constexpr float kBiasB = 0.12f;

// Names no tube values: the spec holds just the GuitarAmpSpec defaults there, and applySwitch()
// has to supply the real ones.
constexpr GuitarAmpSpec kLaneyGH50 = {
    .knobs = kKnobs,
    .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::Presence, S::ToneStack, S::Master, S::Sag,
              S::Post, S::Cabinet},
    .input = {highPass1(154.0f)},
    .preampTaperType = 3,
    .innerDcHz = 60.0f,
    .outerDcHz = 15.0f,
    .presenceTable = &presnLaneyGH50,
    .sag = {0.005f, 0.075f, 0.14962357f, 6.5f},
    .post = {highShelf(2.5f, 2000.0f, 2.7f), peak(-2.95f, 470.0f, 0.67f), peak(4.0f, 100.0f, 1.0f)},
    .cabEntry = 3, // Marshall1960A_G12Ms_SM7_CapEdge_1in
};
} // namespace

ampLaneyGH50::ampLaneyGH50() : GuitarAmp(kLaneyGH50)
{
    start();
}

// The upper position adds 6 dB to each stage, 12 dB over the pair.
void ampLaneyGH50::applySwitch(AmpRole, bool upper)
{
    // +14 and +20 dB, or +8 and +14 dB
    if (upper)
        setTubes({5.0118723f, kBiasA}, {10.0f, kBiasB});
    else
        setTubes({2.5118864f, kBiasA}, {5.0118723f, kBiasB});
}

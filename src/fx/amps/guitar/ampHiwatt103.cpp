/*
 * Runs an amp whose bright switch picks the filter between preamp and tubes. applySwitch only sets
 * a flag; runModelStage reads it for each block and runs one of the two filters that
 * configureModel set up. Tripling the level after the tubes leaves their drive as it was and
 * raises what the sag receives.
 */
#include "fx/amps/guitar/ampHiwatt103.h"

#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
using S = AmpStage;

constexpr AmpSwitch kBright = {L"Off", L"On", true};

constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.6f, AmpRole::PreampVol},     {L"Bass", 0.6f, AmpRole::Bass},
    {L"Treble", 0.7f, AmpRole::Treble},           {L"Middle", 0.4f, AmpRole::Middle},
    {L"Master", 0.7f, AmpRole::Master},           {L"Presence", 0.64f, AmpRole::Presence},
    {L"Bright", 0.0f, AmpRole::Bright, &kBright},
};

// The sag threshold of 0.1496 is about -16.5 dB, and the boost of 3 about +9.5 dB.
constexpr GuitarAmpSpec kHiwatt103 = {
    .knobs = kKnobs,
    .order = {S::Input, S::Preamp, S::Model, S::Tubes, S::OuterDc, S::Boost, S::Presence, S::ToneStack,
              S::Master, S::Sag, S::Post, S::Cabinet},
    .input = {highPass1(194.0f), lowPass1(3800.0f)},
    .preampTable = &gainHiwatt103,
    .tubeA = {3.9810717f, 0.123f}, // +12 dB
    .tubeB = {3.9810717f, 0.12f},
    .innerDcHz = 40.0f,
    .outerDcHz = 10.0f,
    .boost = 3.0f,
    .toneStackType = 11, // "DR103"
    .presenceTable = &presnHiwatt103,
    .sag = {0.005f, 0.075f, 0.14962357f, 6.5f},
    .post = {lowShelf(5.0f, 180.0f, 3.0f)},
    .cabEntry = 39, // HiwattSE4123_R121_ConeEdge_1in
};
} // namespace

ampHiwatt103::ampHiwatt103() : GuitarAmp(kHiwatt103)
{
    start();
}

void ampHiwatt103::configureModel()
{
    // Both filters are set up whatever the switch position, so changing it needs no new
    // configuration.
    brightShelf.configure(highShelf(6.0f, 3500.0f, 4.0f));
    darkLowPass.configure(lowPass(0.0f, 2300.0f, 0.7f));
}

void ampHiwatt103::runModelStage(float* x, unsigned n) noexcept
{
    (bright ? brightShelf : darkLowPass).process(x, n);
}

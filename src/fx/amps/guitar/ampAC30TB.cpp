/*
 * Feeds a fixed spec to GuitarAmp and fills in two of its stages. The preamp's output passes
 * runModelStage, then the tube pair with runInterStage between them, then the later blocks in the
 * order. Both hooks read the boost flag, and a filter that the flag leaves out is not run, so its
 * memory stays as it was.
 */
#include "fx/amps/guitar/ampAC30TB.h"

#include "fx/amps/guitar/ClassAKnobTables.h"

namespace
{
using S = AmpStage;

constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.55f, AmpRole::PreampVol}, {L"Treble", 0.65f, AmpRole::Treble},
    {L"Bass", 0.45f, AmpRole::Bass},           {L"Presence", 0.05f, AmpRole::Presence},
    {L"Master", 0.7f, AmpRole::Master},        {L"Boost Swtich", 1.0f, AmpRole::Model},
};

constexpr GuitarAmpSpec kAC30TB = {
    .knobs = kKnobs,
    .order = {S::Preamp, S::Model, S::Tubes, S::OuterDc, S::ToneStack, S::Master, S::Presence, S::Sag,
              S::Post, S::Cabinet},
    .preampTable = &gainAC30TB,
    .tubeA = {3.9810717f, 0.53f},    // +12 dB
    .tubeB = {7.0794578f, 0.12328f}, // +17 dB
    .innerDcPole = 0.997f,
    .outerDcPole = 0.997f,
    .toneStackType = 4, // "AC30TB"
    .toneMiddle = 0.5f,
    .presenceTable = &cutAC30,
    .masterType = 0,
    .sag = {0.001f, 0.02f, 0.1428894f, 4.5f}, // threshold -16.9 dB
    .post = {peak(-3.33f, 500.0f, 0.42f), highShelf(8.18f, 3000.0f, 2.0f), peak(2.86f, 100.0f, 0.7f)},
    .cabEntry = 18, // VoxAC30Blue_SM7_OnAsix_Eleven
    .outputGain = 3.0f,
};
} // namespace

ampAC30TB::ampAC30TB() : GuitarAmp(kAC30TB)
{
    start();
}

void ampAC30TB::configureModel()
{
    // This shelf runs on x after the preamp; the other two run on w between the tubes, so they
    // take oversampling().
    boostLowShelf.configure(lowShelf(-6.0f, 500.0f, 4.0f));
    boostShelf.configure(highShelf(3.5f, 3184.0f, 2.0f), oversampling());
    plainShelf.configure(highShelf(-6.5f, 3184.0f, 2.0f), oversampling());
}

void ampAC30TB::runModelStage(float* x, unsigned n) noexcept
{
    if (boostOn())
        boostLowShelf.process(x, n);
}

void ampAC30TB::runInterStage(float* w, unsigned m) noexcept
{
    (boostOn() ? boostShelf : plainShelf).process(w, m);
}

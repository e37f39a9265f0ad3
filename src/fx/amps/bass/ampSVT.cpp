/*
 * Runs a bass amp chain with optional filters ahead of the preamp volume, a three-band EQ and the
 * push-pull stage. Three switch knobs are only stored, and runPiece picks its filters from them;
 * the middle selector instead moves the centre of EQ band 1, whose gain belongs to another knob.
 * beginBlock glides the EQ.
 */
#include "fx/amps/bass/ampSVT.h"

#include "fx/amps/bass/BassBanks.h"

namespace
{
constexpr AmpKnob kKnobs[] = {
    {L"Bright ", 1.0f, AmpRole::Model},   {L"Ultra High", 0.5f, AmpRole::Model},
    {L"Mid", 0.5f, AmpRole::Model},       {L"Ultra Lo", 0.5f, AmpRole::Model},
    {L"PreampVol", 0.7f, AmpRole::Model}, {L"Treble", 0.6f, AmpRole::Model},
    {L"Middle", 0.4f, AmpRole::Model},    {L"Bass", 0.6f, AmpRole::Model},
};
constexpr int kStart[] = {0, 4, 7, 6, 5, 1, 2, 3};
// Knobs 0, 1 and 3 are absent: applyKnob only stores them, and configure sets up their filters
// whatever the knob position.
constexpr int kRate[] = {6, 7, 5, 4, 2};
constexpr BassTail kTail = {BassBanks::kPostSVT, BassBanks::kSVT, true, 1.5f};

// The "Mid" selector: 200 Hz below 0.5, 400 Hz at exactly 0.5, 800 Hz above.
float middleHz(float v) noexcept
{
    if (v < 0.5f)
        return 200.0f;
    // A float holds 0.5 exactly, so the knob's default passes the equality test; 0.51 already
    // gives 800 Hz.
    return v == 0.5f ? 400.0f : 800.0f;
}
} // namespace

ampSVT::ampSVT() : BassAmp(kKnobs, true, kStart, kRate, kTail)
{
    stage.set(4.466836f, 0.2f); // +13 dB
    start();
}

void ampSVT::configure()
{
    brightShelf.configure(perSample(highShelf(9.0f, 3500.0f, 4.0f)));
    ultraHighShelf.configure(lowShelf(12.0f, 1000.0f, 2.0f));
    ultraLoCut.configure(highPass(0.0f, 111.0f, 0.48f));
    // The boost position takes 18.7 dB out around 544 Hz, so the lows stand out by comparison, and
    // this high-pass trims what lies below 23.3 Hz.
    ultraLoBoostPass.configure(highPass(0.0f, 23.3f, 0.707f));
    ultraLoBoostPeak.configure(peak(-18.7f, 544.0f, 0.99f));
    eq.setCentre(0, 82.0f, 1.0f);
    eq.setCentre(2, 4500.0f, 0.5f);
    configureTail();
    preamp.setType(3);
}

void ampSVT::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        bright = v;
        break;
    case 1:
        ultraHigh = v;
        break;
    case 2:
        eq.setCentre(1, middleHz(v), 1.0f);
        break;
    case 3:
        ultraLo = v;
        break;
    case 4:
        preamp.setKnob(v);
        break;
    case 5:
        eq.setTarget(2, knobDb30(v));
        break;
    case 6:
        eq.setTarget(1, knobDb30(v));
        break;
    case 7:
        eq.setTarget(0, knobDb30(v));
        break;
    default:
        break;
    }
}

void ampSVT::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    if (brightOn())
        brightShelf.process(x, n);
    // Below 0.5 the 111 Hz cut runs, above it the boost pair, and at the default of exactly 0.5
    // neither.
    if (ultraLoCutOn())
        ultraLoCut.process(x, n);
    else if (ultraLoBoostOn())
    {
        ultraLoBoostPass.process(x, n);
        ultraLoBoostPeak.process(x, n);
    }
    if (ultraHighOn())
        ultraHighShelf.process(x, n);
    preamp.process(x, x, n);
    eq.process(x, n);
    stage.process(x, n);
    outerDc.DCBlockProcess(x, x, n);
    finish(x, n);
}

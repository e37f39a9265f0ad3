/*
 * Runs a bass amp chain in which three switch filters come before the volume, the EQ and the
 * push-pull stage, so their cuts and boosts also change the level that drives the stage. applyKnob
 * only stores the switch knobs, and runPiece reads them again for each piece, while the EQ knobs
 * set targets that beginBlock glides toward. configure sets up the switch filters whether or not
 * they are on.
 */
#include "fx/amps/bass/ampGK800.h"

#include "fx/amps/bass/BassBanks.h"

namespace
{
constexpr AmpKnob kKnobs[] = {
    {L"Volume", 0.7f, AmpRole::Model},    {L"Treble", 0.6f, AmpRole::Model},
    {L"HiMiddle", 0.4f, AmpRole::Model},  {L"LoMiddle", 0.4f, AmpRole::Model},
    {L"Bass", 0.6f, AmpRole::Model},      {L"LoCut", 0.0f, AmpRole::Model},
    {L"HiBoostSW", 0.0f, AmpRole::Model}, {nullptr, 1.0f, AmpRole::Model}, // the contour switch
};
constexpr int kStart[] = {0, 4, 2, 3, 1, 5, 6, 7};
constexpr int kRate[] = {0, 3, 2, 4, 1, 5, 6, 7};
constexpr BassTail kTail = {BassBanks::kPostGK, BassBanks::kGK800, false, 3.0f};
// Together these make a mid scoop: 11 dB out around 600 Hz, with small lifts of 2.5 dB at 50 Hz
// and 3 dB at 6400 Hz.
constexpr AmpFilterSpec kContour[] = {peak(-11.0f, 600.0f, 0.6f), peak(2.5f, 50.0f, 0.277f),
                                      peak(3.0f, 6400.0f, 0.399f)};
} // namespace

ampGK800::ampGK800() : BassAmp(kKnobs, true, kStart, kRate, kTail)
{
    stage.set(1.0f, 0.2f);
    volume.setType(3);
    start();
}

void ampGK800::configure()
{
    loCutFilter.configure(highPass(0.0f, 55.0f, 0.25f));
    contourPeaks.configure(kContour);
    hiBoostShelf.configure(highShelf(6.0f, 1200.0f, 2.0f));
    eq.setCentre(0, 82.0f, 1.0f);
    eq.setCentre(1, 700.0f, 1.0f);
    eq.setCentre(2, 1000.0f, 1.0f);
    eq.setCentre(3, 4000.0f, 0.5f);
    configureTail();
}

void ampGK800::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        volume.setKnob(v);
        break;
    case 1:
        eq.setTarget(3, knobDb24(v));
        break;
    case 2:
        eq.setTarget(1, knobDb24(v));
        break;
    case 3:
        eq.setTarget(2, knobDb24(v));
        break;
    case 4:
        eq.setTarget(0, knobDb24(v));
        break;
    case 5:
        loCut = v;
        break;
    case 6:
        hiBoost = v;
        break;
    case 7:
        contour = v;
        break;
    default:
        break;
    }
}

void ampGK800::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    // A filter whose switch is off is not called, so its state does not advance until it runs
    // again.
    if (loCutOn())
        loCutFilter.process(x, n);
    if (contourOn())
        contourPeaks.process(x, n);
    if (hiBoostOn())
        hiBoostShelf.process(x, n);
    volume.process(x, x, n);
    eq.process(x, n);
    stage.process(x, n);
    outerDc.DCBlockProcess(x, x, n);
    finish(x, n);
}

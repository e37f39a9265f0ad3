/*
 * Runs a bass amp chain where the aural block and the preamp volume come first, then two optional
 * shelves, the EQ and the push-pull stage. The two switch knobs are stored for runPiece to read,
 * while the others go straight to their block. beginBlock glides the aural block and the EQ.
 */
#include "fx/amps/bass/ampRedhead.h"

#include "fx/amps/bass/BassBanks.h"
#include "fx/amps/bass/BassKnobTables.h"

namespace
{
constexpr AmpKnob kKnobs[] = {
    {L"Transency", 0.0f, AmpRole::Model}, {L"Turbo", 1.0f, AmpRole::Model},
    {L"PreampVol", 0.7f, AmpRole::Model}, {L"Aural", 0.4f, AmpRole::Model},
    {L"Bass", 0.6f, AmpRole::Model},      {L"Mid", 0.4f, AmpRole::Model},
    {L"MidFreq", 0.4f, AmpRole::Model},   {L"Treble", 0.6f, AmpRole::Model},
};
constexpr int kStart[] = {0, 1, 2, 3, 4, 5, 6, 7};
// Knobs 0 and 1 are left out: their cases in applyKnob only store a value and touch no filter.
constexpr int kRate[] = {3, 5, 6, 4, 7, 2};
constexpr AmpFilterSpec kPost[] = {peak(4.5f, 200.0f, 1.14f)};
constexpr BassTail kTail = {kPost, BassBanks::kRedhead, false, 2.5f};
} // namespace

ampRedhead::ampRedhead() : BassAmp(kKnobs, true, kStart, kRate, kTail)
{
    stage.set(1.9952623f, 0.2f); // +6 dB
    start();
}

void ampRedhead::configure()
{
    transencyShelf.configure(highShelf(6.0f, 1200.0f, 2.0f));
    turboShelf.configure(lowShelf(6.0f, 200.0f, 2.0f));
    // Band 1 gets no centre here; it comes only from knob 6, which both kStart and kRate list.
    eq.setCentre(0, 82.0f, 1.0f);
    eq.setCentre(2, 4500.0f, 0.5f);
    configureTail();
    preamp.setType(3);
    aural.at(LibCommon::sampleRate, auralRows);
    auralBlock.setKnobData(&auralRows);
}

void ampRedhead::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        transency = v;
        break;
    case 1:
        turbo = v;
        break;
    case 2:
        preamp.setKnob(v);
        break;
    case 3:
        auralBlock.setKnob(v);
        break;
    case 4:
        eq.setTarget(0, knobDb30(v));
        break;
    case 5:
        eq.setTarget(1, knobDb30(v));
        break;
    case 6:
        // The default 0.4 gives 200 + 600 * 0.4 = 440 Hz.
        eq.setCentre(1, 200.0f + 600.0f * v, 1.0f);
        break;
    case 7:
        eq.setTarget(2, knobDb30(v));
        break;
    default:
        break;
    }
}

void ampRedhead::beginBlock() noexcept
{
    auralBlock.glide();
    eq.glide();
}

void ampRedhead::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    auralBlock.processBands(x, x, n);
    preamp.process(x, x, n);
    // Both shelves can run together, and their 6 dB boosts raise the level going into the EQ and
    // the stage.
    if (transencyOn())
        transencyShelf.process(x, n);
    if (turboOn())
        turboShelf.process(x, n);
    eq.process(x, n);
    stage.process(x, n);
    outerDc.DCBlockProcess(x, x, n);
    finish(x, n);
}

/*
 * Runs a bass amp chain with two tube stages. The first gets a high-passed input and is blended
 * with the untouched one; the second is driven by the volume, which comes after the EQ. beginBlock
 * advances the blend and the EQ glide. Each tube stage is followed by a DC blocker of this class,
 * so runPiece does not use the outer blocker of the other bass models.
 */
#include "fx/amps/bass/ampSuperBassman.h"

#include "fx/amps/bass/BassBanks.h"

#include <algorithm>

namespace
{
constexpr AmpKnob kKnobs[] = {
    {nullptr, 0.5f, AmpRole::Model}, {nullptr, 0.5f, AmpRole::Model}, {nullptr, 0.6f, AmpRole::Model},
    {nullptr, 0.4f, AmpRole::Model}, {nullptr, 0.4f, AmpRole::Model}, {nullptr, 0.6f, AmpRole::Model},
    {nullptr, 0.0f, AmpRole::Model},
};
constexpr int kStart[] = {0, 1, 2, 4, 3, 5, 6};
constexpr int kRate[] = {0, 1, 2, 3, 4, 5, 6};
constexpr BassTail kTail = {{}, BassBanks::kAcoustic360, false, 2.5f};
} // namespace

ampSuperBassman::ampSuperBassman() : BassAmp(kKnobs, true, kStart, kRate, kTail)
{
    tubeA.set(1.9952623f, 0.53f);    // +6 dB
    tubeB.set(3.9810717f, 0.12328f); // +12 dB
    start();
}

void ampSuperBassman::configure()
{
    drive.configure(highPass1(588.0f));
    brightShelf.configure(highShelf(6.0f, 925.0f, 2.0f));
    eq.setCentre(0, 82.0f, 1.0f);
    eq.setCentre(2, 4500.0f, 0.5f);
    configureTail();
    dcA.DCBlockSetFc(20.0f);
    dcBlend.DCBlockSetFc(50.0f);
    dcB.DCBlockSetFc(20.0f);
    volume.setType(3);
}

void ampSuperBassman::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        volume.setKnob(v);
        break;
    case 1:
        dryBlend.setTarget(audioTaper(v)); // the knob law of Taper type 0
        break;
    case 2:
        eq.setTarget(0, knobDb30(v));
        break;
    case 3:
        // Band 1 gets its centre only here, not in configure: the default 0.4 gives 200 + 600 *
        // 0.4 = 440 Hz.
        eq.setCentre(1, 200.0f + 600.0f * v, 1.0f);
        break;
    case 4:
        eq.setTarget(1, knobDb30(v));
        break;
    case 5:
        eq.setTarget(2, knobDb30(v));
        break;
    case 6:
        bright = v;
        break;
    default:
        break;
    }
}

void ampSuperBassman::beginBlock() noexcept
{
    dryBlend.step();
    eq.glide();
}

void ampSuperBassman::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    // The dry signal must be saved before drive overwrites x. The copy is unchecked, so n must not
    // exceed BlockChunks::kFrames, the size of dry.
    std::copy(x, x + n, dry.data());
    drive.process(x, n);
    tubeA.process(x, n);
    dcA.DCBlockProcess(x, x, n);
    dryBlend.subtractShaped(x, dry.data(), n);
    dcBlend.DCBlockProcess(x, x, n);
    if (brightOn())
        brightShelf.process(x, n);
    eq.process(x, n);
    volume.process(x, x, n);
    tubeB.process(x, n);
    dcB.DCBlockProcess(x, x, n);
    finish(x, n);
}

/*
 * Runs a bass amp chain in place on one buffer, in the fixed order of runPiece. Knob changes reach
 * the blocks through applyKnob, and beginBlock then glides the presence block and the EQ toward
 * their new settings; the contour peak has no such step. What depends on the sample rate is set up
 * in configure.
 */
#include "fx/amps/bass/ampGK700.h"

#include "fx/amps/bass/BassBanks.h"
#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
constexpr AmpKnob kKnobs[] = {
    {nullptr, 0.7f, AmpRole::Model}, {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.6f, AmpRole::Model},
    {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.4f, AmpRole::Model}, {nullptr, 0.4f, AmpRole::Model},
    {nullptr, 0.6f, AmpRole::Model},
};
constexpr int kStart[] = {0, 6, 4, 5, 3, 2, 1};
constexpr int kRate[] = {0, 1, 2, 3, 4, 5, 6};
constexpr BassTail kTail = {BassBanks::kPostGK, BassBanks::kGK800, false, 3.5f};
// A reference, not a copy, so an edit to presnPlexi changes this block too.
const AmpKnobTableDef& presnGK700 = presnPlexi;
} // namespace

ampGK700::ampGK700() : BassAmp(kKnobs, true, kStart, kRate, kTail)
{
    stage.set(3.9810717f, 0.2f); // +12 dB
    volume.setType(3);
    // Called from this constructor's body, where virtual calls already reach this class's
    // overrides.
    start();
}

void ampGK700::configure()
{
    eq.setCentre(0, 82.0f, 1.0f);
    eq.setCentre(1, 700.0f, 1.0f);
    eq.setCentre(2, 1000.0f, 1.0f);
    eq.setCentre(3, 4000.0f, 0.5f);
    configureTail();
    // The rows are filled for the current rate before the block gets their address.
    presnGK700.at(LibCommon::sampleRate, presenceRows);
    presence.setKnobData(&presenceRows);
}

void ampGK700::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        volume.setKnob(v);
        break;
    case 1:
        // The knob only cuts: 0 gives 0 dB and the default 0.6 gives -14 * 0.6 = -8.4 dB.
        contour.setPK(-14.0f * v, 1200.0f, 0.7f);
        break;
    case 2:
        presence.setKnob(v);
        break;
    case 3:
        eq.setTarget(3, knobDb24(v));
        break;
    case 4:
        eq.setTarget(1, knobDb24(v));
        break;
    case 5:
        eq.setTarget(2, knobDb24(v));
        break;
    case 6:
        eq.setTarget(0, knobDb24(v));
        break;
    default:
        break;
    }
}

void ampGK700::beginBlock() noexcept
{
    presence.glide();
    eq.glide();
}

void ampGK700::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    volume.process(x, x, n);
    presence.processBands(x, x, n);
    contour.vDSP_process(x, x, n);
    eq.process(x, n);
    stage.process(x, n);
    outerDc.DCBlockProcess(x, x, n);
    finish(x, n);
}

/*
 * Runs a bass chain in place on one buffer: tone stack and preamp level first, then two tube
 * stages, the master and the shared tail. A DC blocker follows each tube stage, since a quartic
 * curve can shift the signal's mean.
 */
#include "fx/amps/bass/ampAD200.h"

#include "fx/amps/bass/BassBanks.h"

namespace
{
constexpr AmpKnob kKnobs[] = {
    {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.4f, AmpRole::Model},
    {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.7f, AmpRole::Model},
};
constexpr int kStart[] = {4, 0, 3, 2, 1};
constexpr int kRate[] = {0, 1, 2, 3, 4};
constexpr BassTail kTail = {BassBanks::kPostPowerAmp, BassBanks::kSVT, true, 6.5f};
} // namespace

ampAD200::ampAD200() : BassAmp(kKnobs, false, kStart, kRate, kTail)
{
    tubeA.set(2.818383f, 0.53f);    // +9 dB
    tubeB.set(5.623413f, 0.12328f); // +15 dB
    master.setType(0);
    start();
}

void ampAD200::configure()
{
    tones.setType(6); // "Dlx65"
    configureTail();
    dcA.DCBlockSetFc(20.0f);
    preamp.setType(3);
}

void ampAD200::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        master.setKnob(v);
        break;
    case 1:
    case 2:
    case 3:
        // The three tone knobs are set as one group, the moved one from v and the others from
        // their stored values: moving knob 2 to 0.3 passes knob(3), 0.3, knob(1).
        tones.setKnobs(toneKnob(3, index, v), toneKnob(2, index, v), toneKnob(1, index, v));
        break;
    case 4:
        preamp.setKnob(v);
        break;
    default:
        break;
    }
}

void ampAD200::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    tones.process(x, x, n);
    preamp.process(x, x, n);
    tubeA.process(x, n);
    // Keeps the first stage's offset from moving the operating point of the second.
    dcA.DCBlockProcess(x, x, n);
    tubeB.process(x, n);
    outerDc.DCBlockProcess(x, x, n);
    master.process(x, x, n);
    finish(x, n);
}

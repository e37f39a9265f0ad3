/*
 * Runs a bass chain whose tube section is switched by the value of one knob and works at twice the
 * sample rate. Level and EQ come first at the base rate, and the outer DC blocker and shared tail
 * follow. The EQ knobs set targets that beginBlock() glides towards, while the channel knob is
 * stored as it is and compared when a piece runs.
 */
#include "fx/amps/bass/ampB15.h"

#include "dsp/AudioUpDn.h"
#include "fx/amps/bass/BassBanks.h"

namespace
{
constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.7f, AmpRole::Model},
    {L"Treble", 0.6f, AmpRole::Model},
    {L"Bass", 0.6f, AmpRole::Model},
    {L"Channel", 1.0f, AmpRole::Model},
};
constexpr int kStart[] = {0, 2, 1, 3};
// Knob 3 is absent because it is a plain stored value that no filter depends on.
constexpr int kRate[] = {2, 1, 0};
constexpr AmpFilterSpec kPost[] = {peak(3.5f, 200.0f, 1.1f)};
// At an output gain of 1, finish() skips its last multiplication.
constexpr BassTail kTail = {kPost, BassBanks::kB15, true, 1.0f};
constexpr unsigned kFactor = 2;
} // namespace

ampB15::ampB15() : BassAmp(kKnobs, true, kStart, kRate, kTail)
{
    tubeA.set(1.4125376f, 0.53f);        // +3 dB
    tubeB.set(3.9810717f, 0.12328f);     // +12 dB
    stage.set(7.943282f, 10.0f, 0.205f); // +18 and +20 dB
    start();
}

ampB15::Channel ampB15::channel() const noexcept
{
    // 0.5 is exact in float, so None is reached at that one value: 0.49 gives One and 0.51 gives
    // Two.
    if (channelValue < 0.5f)
        return Channel::One;
    return channelValue > 0.5f ? Channel::Two : Channel::None;
}

void ampB15::configure()
{
    aliasUp.setUpSampleFactor(static_cast<int>(kFactor));
    aliasDown.setUpSampleFactor(static_cast<int>(kFactor));
    eq.setCentre(0, 82.0f, 1.0f);
    eq.setCentre(1, 4000.0f, 0.5f);
    configureTail();
    // Set for 20 Hz at the base rate, so 40 Hz where it runs at the doubled one.
    innerDc.DCBlockSetFc(20.0f);
    preamp.setType(1);
}

void ampB15::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        preamp.setKnob(v);
        break;
    case 1:
        // Knob and band numbers cross over: knob 1 drives band 1 at 4000 Hz, knob 2 drives band 0
        // at 82 Hz.
        eq.setTarget(1, knobDb24(v));
        break;
    case 2:
        eq.setTarget(0, knobDb24(v));
        break;
    case 3:
        channelValue = v;
        break;
    default:
        break;
    }
}

void ampB15::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    preamp.process(x, x, n);
    eq.process(x, n);
    // With no channel the resampling is skipped too, so the signal passes on without the aliasing
    // filters.
    if (channel() != Channel::None)
    {
        const auto down = [this](const float* w, unsigned m, float* out) noexcept
        { aliasDown.vDSP_firDecimate(w, out, m, kFactor); };
        AudioUpDn::runPieces(
            x, n, kFactor, [this](float* w, unsigned m) noexcept { runChannel(w, m); }, down);
    }
    outerDc.DCBlockProcess(x, x, n);
    finish(x, n);
}

void ampB15::runChannel(float* w, unsigned m) noexcept
{
    aliasUp.vDSP_firProcess(w, w, m);
    if (channel() == Channel::One)
    {
        tubeA.process(w, m);
        innerDc.DCBlockProcess(w, w, m);
        tubeB.process(w, m);
    }
    else
        stage.process(w, m);
}

/*
 * Runs a bass chain whose first tube stage is blended with its own input. The dry copy is taken
 * after the tone stack and mid peak, so both sides of the blend carry the same tone shaping. Knob
 * 2 only sets a target; beginBlock() moves the blend towards it, and each piece of that block uses
 * the resulting value.
 */
#include "fx/amps/bass/ampAcoustic360.h"

#include "dsp/FxFormat.h"
#include "fx/amps/bass/BassBanks.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr AmpKnob kKnobs[] = {
    {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.5f, AmpRole::Model}, {nullptr, 0.5f, AmpRole::Model},
    {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.5f, AmpRole::Model},
    {nullptr, 0.3f, AmpRole::Model},
};
constexpr int kStart[] = {0, 1, 2, 4, 3, 5, 6};
constexpr int kRate[] = {0, 1, 2, 3, 4, 5, 6};
constexpr BassTail kTail = {BassBanks::kPostSVT, BassBanks::kAcoustic360, true, 2.5f};
constexpr float kBiasA = 0.53f, kBiasB = 0.12328f;
} // namespace

ampAcoustic360::ampAcoustic360() : BassAmp(kKnobs, true, kStart, kRate, kTail)
{
    tubeB.set(3.9810717f, kBiasB); // +12 dB
    start();
}

int ampAcoustic360::midCentreHz(float value) noexcept
{
    // The limits are doubles, so float rounding decides at the edges: 0.3f widens to slightly more
    // than 0.3 and gives 100, while 0.7f widens to slightly less than 0.7 and gives 1000.
    const double v = value;
    if (v < 0.3)
        return 50;
    if (v < 0.4)
        return 100;
    if (v < 0.5)
        return 200;
    if (v < 0.6)
        return 400;
    return v < 0.7 ? 1000 : 2200;
}

std::wstring ampAcoustic360::getParameterText(int index)
{
    if (index == 5)
        return std::to_wstring(midCentreHz(knob(5)));
    return BassAmp::getParameterText(index);
}

void ampAcoustic360::configure()
{
    configureTail();
    for (FiltOnePole* dc : {&dcA, &dcBlend, &dcB})
        dc->DCBlockSetFc(20.0f);
    preamp.setType(3);
    tones.setType(1); // "JCM800"
}

void ampAcoustic360::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        preamp.setKnob(v);
        break;
    case 1:
        // The knob spans 0 to 12 dB of drive: 0.5 is 6 dB, a factor of about 2.
        tubeA.set(static_cast<float>(std::pow(10.0, 12.0 * static_cast<double>(v) / 20.0)), kBiasA);
        break;
    case 2:
        dryBlend.setTarget(v);
        break;
    case 3:
    case 4:
        tones.setKnobs(toneKnob(4, index, v), 0.8f, toneKnob(3, index, v));
        break;
    case 5:
        centre = static_cast<float>(midCentreHz(v));
        // Centre and gain come from separate knobs, so each is kept in a member and either knob
        // can rebuild the peak without the other.
        mid.setPK(midGainDb, centre, 1.0f);
        break;
    case 6:
        midGainDb = static_cast<float>(knobDb24(v));
        mid.setPK(midGainDb, centre, 1.0f);
        break;
    default:
        break;
    }
}

void ampAcoustic360::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    preamp.process(x, x, n);
    tones.process(x, x, n);
    mid.vDSP_process(x, x, n);
    // Must come before tubeA, which overwrites x.
    std::copy(x, x + n, dry.data());
    tubeA.process(x, n);
    dcA.DCBlockProcess(x, x, n);
    dryBlend.subtractDry(x, dry.data(), n);
    // Clears any offset left by the blend before the second stage shapes it.
    dcBlend.DCBlockProcess(x, x, n);
    tubeB.process(x, n);
    outerDc.DCBlockProcess(x, x, n);
    finish(x, n);
}

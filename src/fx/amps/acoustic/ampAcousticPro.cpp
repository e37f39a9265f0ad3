/*
 * Mixes the input with its convolution by one of the body responses, then filters the sum in
 * series and applies a final gain. Unlike a plain crossfade, the body amount never removes the dry
 * signal fully. Knob changes only update gains, peaks or the response; runPiece() combines them
 * for each piece, using a scratch buffer of BlockChunks::kFrames samples.
 */
#include "fx/amps/acoustic/ampAcousticPro.h"

#include "dsp/FxFormat.h"
#include "fx/amps/acoustic/BodyResponses.h"

#include <cmath>

namespace
{
constexpr AmpKnob kKnobs[] = {
    {L"Body", 0.6f, AmpRole::Model},          {L"Mid", 0.4f, AmpRole::Model},
    {L"Top", 0.6f, AmpRole::Model},           {L"Presence", 0.6f, AmpRole::Model},
    {L"StringEnhance", 0.7f, AmpRole::Model}, {L"GuitarType", 1.0f, AmpRole::Model},
};
constexpr int kStart[] = {0, 1, 2, 3, 4, 5};
// Knobs 0, 3 and 5 are absent because they set gains and the body response, not filter
// coefficients.
constexpr int kRate[] = {1, 2, 4};
constexpr AmpFilterSpec kFixed[] = {peak(30.0f, 10500.0f, 0.3f), lowShelf(10.0f, 135.0f, 4.0f),
                                    lowShelf(4.0f, 350.0f, 4.0f)};
} // namespace

ampAcousticPro::ampAcousticPro() : OrderedAmpModel(kKnobs, true, kStart, kRate), conv(BodyResponses::kTaps)
{
    start();
}

std::wstring ampAcousticPro::getParameterText(int index)
{
    if (index >= 1 && index <= 3)
        return wstringWithFormat(L"%1.1fdB", knobDb24(knob(index)));
    return OrderedAmpModel::getParameterText(index);
}

void ampAcousticPro::configure()
{
    fixed.configure(kFixed);
    outputFactor = 2.0f;
}

void ampAcousticPro::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        amount = v;
        break;
    case 1:
        mid.setPK(static_cast<float>(knobDb24(v)), 700.0f, 1.0f);
        break;
    case 2:
        top.setPK(static_cast<float>(knobDb24(v)), 10500.0f, 0.7f);
        break;
    case 3:
        // This is a gain over the whole signal, not a filter, despite the knob's name.
        presence = std::pow(10.0, knobDb24(v) / 20.0);
        break;
    case 4:
        // Maps 0 .. 1 to -6 .. +6 dB; the default of 0.7 gives 2.4 dB.
        strings.setPK(12.0f * v - 6.0f, 6000.0f, 2.0f);
        break;
    case 5:
        bodyIndex = BodyResponses::selectorIndex(v);
        gain = BodyResponses::bodyGain(bodyIndex);
        conv.setResponse(BodyResponses::get().proBody(bodyIndex)->data(), BodyResponses::kTaps);
        break;
    default:
        break;
    }
}

void ampAcousticPro::runPiece(float* x, unsigned n) noexcept
{
    float* c = wet.data();
    conv.process(x, c, n);
    // With amount 0.6 and a body gain of 0.8, dry is 0.7 and body 0.48; at amount 1 half the dry
    // signal remains.
    const float dry = 1.0f - 0.5f * amount;
    const float body = amount * gain;
    for (unsigned k = 0; k < n; ++k)
        x[k] = dry * x[k] + body * c[k];
    top.vDSP_process(x, x, n);
    fixed.process(x, n);
    mid.vDSP_process(x, x, n);
    strings.vDSP_process(x, x, n);
    const float out = static_cast<float>(outputFactor * presence);
    for (unsigned k = 0; k < n; ++k)
        x[k] *= out;
}

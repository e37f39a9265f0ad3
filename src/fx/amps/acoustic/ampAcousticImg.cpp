/*
 * Runs the input through a selectable body convolution, filters only that wet signal with three
 * peaks, and crossfades it with the untouched input before the output level. Body choice has two
 * entrances, knob 1 and knob 6, which meet in selectBody() so that index, gain and response change
 * together.
 */
#include "fx/amps/acoustic/ampAcousticImg.h"

#include "dsp/FxFormat.h"
#include "fx/amps/acoustic/BodyResponses.h"

#include <cmath>

namespace
{
constexpr AmpKnob kKnobs[] = {
    {nullptr, 0.7f, AmpRole::Model}, {nullptr, 0.0f, AmpRole::Model}, {nullptr, 0.7f, AmpRole::Model},
    {nullptr, 0.6f, AmpRole::Model}, {nullptr, 0.4f, AmpRole::Model}, {nullptr, 0.6f, AmpRole::Model},
    {nullptr, 1.0f, AmpRole::Model},
};
// Knob 1 is left out because applying it writes knob 6: its default of 0.0 would otherwise compete
// with knob 6's own default of 1.0.
constexpr int kStart[] = {3, 4, 5, 0, 2, 6};
constexpr int kRate[] = {3, 4, 5};
constexpr float kPeakHz[3] = {82.0f, 700.0f, 4500.0f};
} // namespace

ampAcousticImg::ampAcousticImg() : OrderedAmpModel(kKnobs, true, kStart, kRate), conv(BodyResponses::kTaps)
{
    start();
}

const wchar_t* ampAcousticImg::bodyName(int b) noexcept
{
    // The fifth name goes with the nylon body.
    static constexpr const wchar_t* kNames[6] = {L"Dreadnought", L"Orchestra", L"Concert",
                                                 L"Jumbo",       L"Piezo",     L"Bluegrass"};
    // Out-of-range indices clamp to the ends, so -1 gives the first name and 9 the sixth.
    return kNames[b < 0 ? 0 : (b > 5 ? 5 : b)];
}

std::wstring ampAcousticImg::getParameterText(int index)
{
    switch (index)
    {
    case 0:
    case 3:
    case 4:
    case 5:
        return wstringWithFormat(L"%1.1fdB", knobDb24(knob(index)));
    case 1:
        // Reads knob 6 rather than knob 1, so the name stays right when knob 6 was moved directly.
        return bodyName(BodyResponses::selectorIndex(knob(6)));
    default:
        return OrderedAmpModel::getParameterText(index);
    }
}

void ampAcousticImg::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        level = std::pow(10.0, knobDb24(v) / 20.0);
        break;
    case 1:
        // Goes through the parameter path, so knob 6's stored value follows along with the body.
        setParameter(6, v);
        break;
    case 2:
        mix = v;
        break;
    case 3:
    case 4:
    case 5:
        peaks[static_cast<size_t>(index - 3)].setPK(static_cast<float>(knobDb24(v)), kPeakHz[index - 3],
                                                    1.0f);
        break;
    case 6:
        selectBody(v);
        break;
    default:
        break;
    }
}

void ampAcousticImg::selectBody(float v) noexcept
{
    bodyIndex = BodyResponses::selectorIndex(v);
    gain = BodyResponses::bodyGain(bodyIndex);
    conv.setResponse(BodyResponses::get().imageBody(bodyIndex)->data(), BodyResponses::kTaps);
}

void ampAcousticImg::runPiece(float* x, unsigned n) noexcept
{
    float* y = wet.data();
    conv.process(x, y, n);
    for (unsigned k = 0; k < n; ++k)
        y[k] *= gain;
    for (FiltBiQuad& p : peaks)
        p.vDSP_process(y, y, n);
    // The level scales dry and wet alike: at mix 0.7 and level 1 the output is 0.3 x + 0.7 y.
    const double m = mix;
    for (unsigned k = 0; k < n; ++k)
        x[k] = static_cast<float>(((1.0 - m) * x[k] + m * y[k]) * level);
}

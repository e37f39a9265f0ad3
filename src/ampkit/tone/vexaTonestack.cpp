#include "ampkit/tone/vexaTonestack.h"

#include "dsp/BiquadSeries.h"

namespace
{
constexpr int kParameters = 12;
// A new module holds 0.5 everywhere: the passive "JCM800" model with its knobs centred.
constexpr auto kSpecs = uniformParameters<kParameters>({0.5f});

// Code k * 0.001 to the passive database entry, or -1 for the active equaliser.
constexpr int kTypeOfCode[16] = {6, 5, 0, 4, 1, 8, 12, 3, 2, -1, -1, 6, -1, -1, -1, -1};
constexpr int kBassmanType = 0; // any value that is no code

float bandDb(float v) noexcept
{
    return 24.0f * v - 12.0f;
}
} // namespace

vexaTonestack::vexaTonestack() : AmpModuleFx(kSpecs)
{
    setAll(0.0f); // code 0 with every value at 0
    setAll(0.5f);
    mode = 0;
    extraPeakOn = 0;
    setExtraPeak(0.0f, 700.0f);
    // The "JCM800" model at the stored knobs: a new module sounds like the model it is.
    passive.setType(1);
    setKnobs();
}

void vexaTonestack::onSampleRateChanged()
{
    passive.onSampleRateChanged();
    setExtraPeak(extraDb, extraHz);
    for (int i = 4; i < kParameters; ++i)
        applyParameter(i, param(i));
}

float vexaTonestack::bandHz(int band, float v) noexcept
{
    static constexpr float kBase[4] = {60.0f, 200.0f, 800.0f, 3000.0f};
    static constexpr float kSpan[4] = {140.0f, 600.0f, 1200.0f, 2000.0f};
    return kBase[band] + kSpan[band] * v;
}

void vexaTonestack::setExtraPeak(float db, float hz) noexcept
{
    extraDb = db;
    extraHz = hz;
    extraPeak.setPK(db, hz, 1.0f);
}

void vexaTonestack::setKnobs()
{
    passive.setKnobs(param(1), param(2), param(3));
}

// The knobs with `index` (1 .. 3) about to take `v`; then the extra peak that follows them.
void vexaTonestack::setKnob(int index, float v)
{
    float knobs[3] = {param(1), param(2), param(3)};
    knobs[index - 1] = v;
    passive.setKnobs(knobs[0], knobs[1], knobs[2]);
    if (param(0) == 0.003f)
        setExtraPeak(bandDb(knobs[1]), 700.0f);
    else if (param(0) == 0.001f)
        setExtraPeak(bandDb(knobs[0]), 150.0f);
}

void vexaTonestack::selectType(float v)
{
    mode = 0;
    extraPeakOn = 0;
    const int code = exactCode(v, 16);
    const int type = code < 0 ? kBassmanType : kTypeOfCode[code];
    if (type >= 0)
    {
        extraPeakOn = code == 1 || code == 3 ? 1 : 0;
        passive.setType(type);
        setKnobs(); // the extra peak keeps its design until a knob moves
        return;
    }
    mode = 1;
    static constexpr float kHz[4] = {82.0f, 700.0f, 1000.0f, 4000.0f};
    static constexpr float kQ[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    for (int b = 0; b < 4; ++b)
        bands[b].setFixPK(kHz[b], kQ[b]);
    for (int i = 4; i < kParameters; ++i)
        applyParameter(i, param(i));
}

void vexaTonestack::applyParameter(int index, float v)
{
    if (index == 0)
    {
        selectType(v);
        return;
    }
    if (index <= 3)
    {
        setKnob(index, v);
        return;
    }
    const int band = (index - 4) / 2;
    if (index % 2 == 0)
        targetsDb[band] = bandDb(v);
    else
        bands[band].setFixPK(bandHz(band, v), 1.0f);
}

std::wstring vexaTonestack::parameterText(int index)
{
    const float v = param(index);
    if (index == 0)
        return formatText(L"%1.1f", 1000.0f * v);
    if (index >= 4 && index % 2 == 0)
        return formatText(L"%1.1fdB", bandDb(v));
    if (index >= 4)
        return formatText(L"%1.1fHz", bandHz((index - 4) / 2, v));
    return formatText(L"%1.1f", 10.0f * v);
}

void vexaTonestack::processMono(float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    if (mode == 1)
    {
        for (int b = 0; b < 4; ++b)
            bands[b].setFixPKGain(targetsDb[b]);
        FiltBiQuad* const series[] = {&bands[0], &bands[1], &bands[2], &bands[3]};
        BiquadSeries::run(series, y, len);
        return;
    }
    passive.process(y, y, len);
    if (extraPeakOn == 1)
        extraPeak.vDSP_process(y, y, len);
}

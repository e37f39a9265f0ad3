/*
 * Stateless laws that turn raw knob values into bounded gains, cut-offs in Hz and display text;
 * the caller passes in the previous cut-off.
 */
#include "fx/drive/vexadist/VexaDistControls.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>

namespace VexaDist
{
float applied(float v) noexcept
{
    return std::clamp(v, -4.0f, 4.0f);
}

float cutoffTaper(float x) noexcept
{
    return 0.37623838f * x + 0.31467932f * x * x + 0.16335705f * x * x * x + 0.1445363f * x * x * x * x;
}

float highPassCutoff(float v, float previous) noexcept
{
    if (v > 1.0f)
        return previous;
    // The taper ends at 0.99881, so without this case full travel would give about 1248.5 Hz.
    if (v == 1.0f)
        return 1250.0f;
    return 20.0f + 1230.0f * cutoffTaper(std::max(v, 0.0f));
}

float lowPassCutoff(float v, float previous) noexcept
{
    if (v > 1.0f)
        return previous;
    if (v == 1.0f)
        return 8000.0f;
    // Each half runs the whole taper: 0.25 gives P(0.5) = 0.296, about 722 Hz.
    if (v < 0.5f)
        return 500.0f + 750.0f * cutoffTaper(2.0f * std::max(v, 0.0f));
    return 1250.0f + 6750.0f * cutoffTaper(2.0f * (v - 0.5f));
}

std::wstring onOffText(float v)
{
    return isOn(v) ? L"ON" : L"OFF";
}

std::wstring hertzText(float hz)
{
    return wstringWithFormat(L"%1.0fHz", static_cast<double>(hz));
}

std::wstring percentText(float mix)
{
    return wstringWithFormat(L"%1.0f%%", static_cast<double>(100.0f * mix));
}

float dbToGain(float db) noexcept
{
    // The limits give gains of 1e-10 to 1e10, finite in float and never zero.
    return std::pow(10.0f, std::clamp(db, -200.0f, 200.0f) / 20.0f);
}

float designHz(float hz) noexcept
{
    return std::clamp(hz, 1.0f, 0.49f * LibCommon::sampleRate);
}
} // namespace VexaDist

/*
 * Applies the settings of the second clipping stage and chooses how its blocks are rendered.
 * Parameter changes go straight to the input filters, clipper, tone filters and level, and
 * beginTone() picks once per block which filters follow the clipper. The series pass keeps its
 * findings in m_bypass, so code here that changes those filters has to forget them first.
 */
#include "fx/drive/vexadist/fxVexaDistPostDist.h"

#include "fx/drive/vexadist/VexaDistControls.h"
#include "fx/drive/vexadist/VexaDistTables.h"

namespace
{
using VexaDist::unbounded;
// Position is the parameter index. The gain, tone and level knobs start at 0.5, which their
// formulas turn into 0 dB.
constexpr FxParameterSpec kParameters[] = {
    unbounded(1.0f), unbounded(0.0f), unbounded(0.0f), unbounded(1.0f), unbounded(0.5f),
    unbounded(0.0f), unbounded(0.5f), unbounded(0.5f), unbounded(0.5f), unbounded(0.0f),
    unbounded(0.5f), unbounded(0.5f), unbounded(1.0f),
};
} // namespace

fxVexaDistPostDist::fxVexaDistPostDist()
    : VexaDistClipStage(kParameters, VexaDistClipper::Stage::Second),
      m_tone(DriveTables::VexaDist::toneKnobTS9())
{
    start();
}

void fxVexaDistPostDist::prepareRate()
{
    m_bypass.forget();
    prepareClipping();
    // Every engine rate has a tone table (below 44.1 kHz the 44.1 kHz gains with coefficients
    // for the rate).
    m_tone.prepare();
}

void fxVexaDistPostDist::applyParameter(int index, float value)
{
    const float knob = VexaDist::applied(value);
    // Done ahead of the switch so that nothing remembered outlives the old filters. Index 9 counts
    // as well, because it changes which filters the series holds.
    if (index >= 6 && index <= 10) // the tone bands or which of them run
        m_bypass.forget();
    switch (index)
    {
    case 0:
        m_input.setHighPassOn(value);
        break;
    case 1:
        m_input.setHighPassCutoff(value);
        break;
    case 2:
        m_input.setLowPassOn(value);
        break;
    case 3:
        m_input.setLowPassCutoff(value);
        break;
    case 4:
        setGainDb(48.0f * knob - 24.0f);
        break;
    case 5:
        selectClipper(value);
        // Has to follow selectClipper(), as the bias depends on the clipper now in use.
        setBiasTarget(clipper().index() == 0 ? 0.236f : 0.0f);
        break;
    case 6:
        m_bands[0].setLS(24.0f * knob - 12.0f, 150.0f, 0.7f);
        break;
    case 7:
        m_bands[1].setPK(24.0f * knob - 12.0f, 500.0f, 0.7f);
        break;
    case 8:
        m_bands[2].setHS(24.0f * knob - 12.0f, 2000.0f, 0.7f);
        break;
    case 9:
        m_resonate = VexaDist::isOn(value);
        break;
    case 10:
        // Both tone characters are kept up to date whichever is active, so index 9 can switch
        // without a redesign. A knob of 0.75 tilts the low shelf to -4.5 dB and the high shelf to
        // +4.5 dB.
        m_tone.setKnob(value);
        m_tiltLow.setLS((1.0f - knob) * 18.0f - 9.0f, 1000.0f, 3.0f);
        m_tiltHigh.setHS(18.0f * knob - 9.0f, 1000.0f, 3.0f);
        break;
    case 11:
        m_level = VexaDist::dbToGain(24.0f * knob - 12.0f);
        break;
    default:
        m_mix = knob;
        break;
    }
}

std::wstring fxVexaDistPostDist::getParameterText(int index)
{
    if (index >= 0 && index < 4)
        return m_input.text(index, param(index));
    if (index == 9)
        return m_resonate ? L"Resonate" : L"Tilt";
    if (index == 12)
        return VexaDist::percentText(param(index));
    return FxCommon::getParameterText(index);
}

fxVexaDistPostDist::Tone fxVexaDistPostDist::beginTone() noexcept
{
    // Skipping the first two entries of m_tilt leaves out the tilt shelves and keeps bass, middle
    // and treble.
    if (m_resonate)
        return {&m_tone.beginBlock(), m_tilt + 2, 3};
    return {nullptr, m_tilt, 5};
}

void fxVexaDistPostDist::render(const float* in, float* out, unsigned n) noexcept
{
    if (runsFused())
        renderFused(in, out, n);
    else
        renderWith<VexaDistPlainForms>(in, out, n);
}

void fxVexaDistPostDist::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn,
                                    float* twinOut, unsigned n) noexcept
{
    // The cast is not checked at run time: the caller must pass another fxVexaDistPostDist. This
    // object's runsFused() decides the form for both.
    auto& twin = static_cast<fxVexaDistPostDist&>(twinFx);
    if (runsFused())
        renderTwinFused(twin, in, out, twinIn, twinOut, n);
    else
        renderTwinWith<VexaDistPlainForms>(twin, in, out, twinIn, twinOut, n);
}

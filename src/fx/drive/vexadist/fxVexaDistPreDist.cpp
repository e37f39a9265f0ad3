/*
 * Maps the stage's thirteen parameters onto its filters, drive and clipper, and chooses the render
 * path. applyParameter() writes straight into the parts that the render templates later chain
 * together. For each block, render() and renderTwin() ask runsFused() and then enter either the
 * fused entry or the same template with VexaDistPlainForms, so both paths share one signal order.
 */
#include "fx/drive/vexadist/fxVexaDistPreDist.h"

#include "fx/drive/vexadist/VexaDistControls.h"
#include "fx/drive/vexadist/VexaDistTables.h"

namespace
{
using VexaDist::unbounded;
constexpr FxParameterSpec kParameters[] = {
    unbounded(1.0f), unbounded(0.0f), unbounded(0.0f), unbounded(1.0f),   unbounded(1.0f),
    unbounded(0.5f), unbounded(0.5f), unbounded(0.5f), unbounded(0.004f), unbounded(0.0f),
    unbounded(0.0f), unbounded(1.0f), unbounded(1.0f),
};
constexpr int kTaperType = 3;
constexpr int kOutputFilters = 9; // the output filters' first index
} // namespace

fxVexaDistPreDist::fxVexaDistPreDist()
    : VexaDistClipStage(kParameters, VexaDistClipper::Stage::First),
      m_knob(DriveTables::VexaDist::gainJCM800())
{
    // The clipper before the bias, so that the bias is mapped by it.
    start({0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 12});
}

void fxVexaDistPreDist::prepareRate()
{
    // Prepares what the clip stage base owns; the output filters and the drive knob belong to this
    // class and need their own calls.
    prepareClipping();
    m_output.prepare();
    m_knob.prepare();
}

void fxVexaDistPreDist::applyParameter(int index, float value)
{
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
        m_vintage = VexaDist::isOn(value);
        break;
    case 5:
        // Both drive circuits follow the knob whatever the character, so switching parameter 4
        // needs no new drive value. The taper's range is 0.1 to 1 for applied values of 0 to 1.
        m_taper.setKnob(kTaperType, 0.9f * VexaDist::applied(value) + 0.1f);
        m_knob.setKnob(value);
        break;
    case 6:
        setGainDb(24.0f * VexaDist::applied(value) - 12.0f);
        break;
    case 7:
        setBiasTarget(VexaDistClipper::firstStageBias(clipper().index(), value));
        break;
    case 8:
        selectClipper(value);
        // The bias target depends on the clipper's index, so the unchanged bias knob is mapped
        // again.
        applyParameter(7, param(7));
        break;
    case 9:
        m_output.setHighPassOn(value);
        break;
    case 10:
        m_output.setHighPassCutoff(value);
        break;
    case 11:
        m_output.setLowPassOn(value);
        break;
    default:
        m_output.setLowPassCutoff(value);
        break;
    }
}

std::wstring fxVexaDistPreDist::getParameterText(int index)
{
    if (index >= 0 && index < 4)
        return m_input.text(index, param(index));
    // The filter pair numbers its texts 0 to 3: parameter 11 becomes 2, its low-pass switch.
    if (index >= kOutputFilters && index < kOutputFilters + 4)
        return m_output.text(index - kOutputFilters, param(index));
    if (index == 4)
        return m_vintage ? L"Vintage" : L"Modern";
    return FxCommon::getParameterText(index);
}

void fxVexaDistPreDist::render(const float* in, float* out, unsigned n) noexcept
{
    if (runsFused())
        renderFused(in, out, n);
    else
        renderWith<VexaDistPlainForms>(in, out, n);
}

void fxVexaDistPreDist::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn,
                                   float* twinOut, unsigned n) noexcept
{
    // The cast is unchecked: the caller must pass a twin of this same class. This object's
    // runsFused() decides for both.
    auto& twin = static_cast<fxVexaDistPreDist&>(twinFx);
    if (runsFused())
        renderTwinFused(twin, in, out, twinIn, twinOut, n);
    else
        renderTwinWith<VexaDistPlainForms>(twin, in, out, twinIn, twinOut, n);
}

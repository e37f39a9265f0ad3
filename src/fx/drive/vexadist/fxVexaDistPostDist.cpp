#include "fx/drive/vexadist/fxVexaDistPostDist.h"

#include "fx/drive/vexadist/VexaDistControls.h"
#include "fx/drive/vexadist/VexaDistTables.h"

#include <algorithm>

namespace
{
using VexaDist::unbounded;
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
    prepareClipping();
    // Every engine rate has a tone table (below 44.1 kHz the 44.1 kHz gains with coefficients
    // for the rate).
    m_tone.prepare();
}

void fxVexaDistPostDist::applyParameter(int index, float value)
{
    const float knob = VexaDist::applied(value);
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
    switch (index)
    {
    case 0:
    case 2:
        return VexaDist::onOffText(param(index));
    case 1:
        return VexaDist::hertzText(m_input.highPassHz());
    case 3:
        return VexaDist::hertzText(m_input.lowPassHz());
    case 9:
        return m_resonate ? L"Resonate" : L"Tilt";
    case 12:
        return VexaDist::percentText(param(index));
    default:
        return FxCommon::getParameterText(index);
    }
}

void fxVexaDistPostDist::render(const float* in, float* out, unsigned n) noexcept
{
    beginBlock();
    BiquadStep eq[3] = {m_bands[0].blockStep(), m_bands[1].blockStep(), m_bands[2].blockStep()};
    BiquadStep tiltLow = m_tiltLow.blockStep(), tiltHigh = m_tiltHigh.blockStep();
    DriveStages::Bands* resonate = m_resonate ? &m_tone.beginBlock() : nullptr;
    for (unsigned done = 0; done < n; done += OversampledShaper::kPiece)
    {
        const unsigned m = std::min(OversampledShaper::kPiece, n - done);
        if (resonate != nullptr)
            renderPiece(in + done, out + done, m, eq, *resonate);
        else
            renderPiece(in + done, out + done, m, eq, tiltLow, tiltHigh);
    }
    for (int b = 0; b < 3; ++b)
        m_bands[b].keepBlockHistory(eq[b]);
    if (resonate == nullptr)
    {
        m_tiltLow.keepBlockHistory(tiltLow);
        m_tiltHigh.keepBlockHistory(tiltHigh);
    }
}

template <class... Tone>
void fxVexaDistPostDist::renderPiece(const float* in, float* out, unsigned n, BiquadStep (&eq)[3],
                                     Tone&... tone) noexcept
{
    float dry[OversampledShaper::kPiece];
    std::copy(in, in + n, dry);
    DriveStages::Admit admit;
    DriveStages::Scale inputGain{kInputGain};
    m_input.withEnabled([&](auto&... filters) noexcept
                        { DriveStages::run(dry, out, n, admit, inputGain, filters..., m_dc1); });
    clipAndColour(out, n, tone..., eq[0], eq[1], eq[2]);
    const float wet = m_mix, level = m_level;
    for (unsigned i = 0; i < n; ++i)
        out[i] = ((1.0f - wet) * dry[i] + wet * out[i]) * level;
}

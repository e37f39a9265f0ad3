/*
 * Turns the preamp's six knob values and the sample rate into gains and filter coefficients, and
 * picks the form each block runs in. The rate set-up designs the fixed filters, applyParameter()
 * fills the knob-dependent state, and the block bodies read both. The tone stack exists twice:
 * m_stack works out the coefficients and m_stackBands is the copy the audio loop runs, so a knob
 * change reaches the sound only through setStack().
 */
#include "fx/drive/fxSansamp.h"

#include "fx/drive/PedalKnobTables.h"
#include "fx/drive/PedalStages.h"
#include "fx/drive/fxSansampBlocks.h"
#include "platform/VectorKernels.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.6f}, {0.6f}, {0.4f}};
} // namespace

fxSansamp::fxSansamp()
    : DriveFx(kParameters, RepeatedValues::Apply), m_presence(DriveTables::Sansamp::presenceSansamp()),
      m_shaper(OversampledShaper::Fir::AfterOnly), m_curve(2.0f)
{
    m_curve.setRational(2.0f, 2.5f, 2.5866849f, -0.73191339f, 0.012284464f, 2.6922901f, -0.8542217f);
    start({0, 1, 2, 3, 4, 5});
}

void fxSansamp::onSampleRateChanged()
{
    prepareRate();
    reapplyParameters({4, 0, 1, 2, 3, 4, 5});
}

void fxSansamp::prepareRate()
{
    m_shaper.prepare();
    m_dcBlock.R = 0.998f;
    m_stack.choose();
    m_presence.prepare();
    m_inputHighPass.design(72.0f);
    m_outputHighPass.design(60.0f);
    PedalStages::design(m_lowCut, [](FiltBiQuad& f) { f.setLS(-10.0f, 300.0f, 4.0f); });
    PedalStages::design(m_bandPass, [](FiltBiQuad& f) { f.setBP(0.0f, 716.0f, 1.0f); });
    PedalStages::design(m_lowBoost, [](FiltBiQuad& f) { f.setLS(16.0f, 300.0f, 4.0f); });
    PedalStages::design(m_lowPass1, [](FiltBiQuad& f) { f.setLP(0.0f, 2224.0f, 1.0f); });
    PedalStages::design(m_lowPass2, [](FiltBiQuad& f) { f.setLP(0.0f, 2800.0f, 0.7f); });
    PedalStages::design(m_peak, [](FiltBiQuad& f) { f.setPK(-10.8f, 424.0f, 0.53f); });
}

// Only b0, a1 and the gains of m_stackBands are written, so the rest of its state runs on when a
// knob moves.
void fxSansamp::setStack(float bass, float treble) noexcept
{
    m_stack.setKnobs(bass, 0.5f, treble);
    m_stackBands.low.b0 = m_stack.getLowFilter().getB0();
    m_stackBands.low.a1 = m_stack.getLowFilter().getA1();
    m_stackBands.high.b0 = m_stack.getHighFilter().getB0();
    m_stackBands.high.a1 = m_stack.getHighFilter().getA1();
    m_stackBands.gain[0] = m_stack.getLowGain();
    m_stackBands.gain[1] = m_stack.getMiddleGain();
    m_stackBands.gain[2] = m_stack.getHighGain();
}

void fxSansamp::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        // A knob at 0.5 gives unity gain; the default 0.6 gives 1.2.
        m_fLevel = 2.0f * value;
        break;
    case 1:
        m_fBlend = value;
        break;
    case 2:
        // Bass and treble are set together, so each knob's case fetches the other's stored value.
        setStack(param(3), value);
        break;
    case 3:
        setStack(value, param(2));
        break;
    case 4:
        m_drive.setKnob(1, value);
        break;
    default: // 5
        m_presence.setKnob(value);
        break;
    }
}

void fxSansamp::render(const float* in, float* out, unsigned n) noexcept
{
    // The fused body is built for AVX2 with FMA and may run only where fusedForms() says so.
    if (vexa::vec::fusedForms())
        renderFused(in, out, n);
    else
        renderBody<DriveStages::PlainTicks>(in, out, n);
}

void fxSansamp::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                           unsigned n) noexcept
{
    // The cast is unchecked: twinFx has to be an fxSansamp. One query settles the form for both
    // channels.
    renderTwinAs(vexa::vec::fusedForms(), static_cast<fxSansamp&>(twinFx), in, out, twinIn, twinOut, n);
}

void fxSansamp::renderTwinAs(bool fused, fxSansamp& twin, const float* in, float* out, const float* twinIn,
                             float* twinOut, unsigned n) noexcept
{
    if (fused)
        renderTwinFused(twin, in, out, twinIn, twinOut, n);
    else
        renderTwinBody<DriveStages::PlainTicks>(twin, in, out, twinIn, twinOut, n);
}

#include "fx/drive/fxSansamp.h"

#include "fx/drive/PedalKnobTables.h"
#include "fx/drive/PedalStages.h"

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
        m_fLevel = 2.0f * value;
        break;
    case 1:
        m_fBlend = value;
        break;
    case 2:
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
    DriveStages::Bands& presence = m_presence.beginBlock(); // the presence gains glide per block
    for (unsigned done = 0; done < n; done += kPiece)
        renderPiece(in + done, out + done, std::min(kPiece, n - done), presence);
}

void fxSansamp::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                           unsigned n) noexcept
{
    auto& twin = static_cast<fxSansamp&>(twinFx);
    DriveStages::Bands& presence = m_presence.beginBlock();
    DriveStages::Bands& twinPresence = twin.m_presence.beginBlock();
    for (unsigned done = 0; done < n; done += kPiece)
    {
        const unsigned m = std::min(kPiece, n - done);
        voice(presence,
              [&](auto fronts, auto backs, auto tail) noexcept
              {
                  twin.voice(twinPresence,
                             [&](auto twinFronts, auto twinBacks, auto twinTail) noexcept
                             {
                                 DriveStages::runTwin(in + done, out + done, fronts, twinIn + done,
                                                      twinOut + done, twinFronts, m);
                                 shape(out + done, m);
                                 twin.shape(twinOut + done, m);
                                 DriveStages::runTwin(out + done, out + done, backs, twinOut + done,
                                                      twinOut + done, twinBacks, m);
                                 DriveStages::runTwin(out + done, out + done, tail, twinOut + done,
                                                      twinOut + done, twinTail, m);
                             });
              });
    }
}

void fxSansamp::shape(float* x, unsigned n) noexcept
{
    m_shaper.process(x, n, [this](float* data, unsigned count) { m_curve.process(data, count); });
}

void fxSansamp::renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& presence) noexcept
{
    voice(presence,
          [&](auto fronts, auto backs, auto tail) noexcept
          {
              DriveStages::runChain(in, out, n, fronts);
              shape(out, n);
              DriveStages::runChain(out, out, n, backs);
              DriveStages::runChain(out, out, n, tail);
          });
}

/*
 * Runs a fuzz chain whose sustain taper, shaper and last stage come from a Model fixed at
 * construction. A block is cut into pieces; each piece passes the front stages, the oversampled
 * shaper and the back stages, the later steps in place on out, and a mixing model then blends in
 * the dry input saved beforehand. The stages are handed over as tuples of references, so their
 * state carries on from piece to piece. The twin path does the same for two instances in shared
 * loops.
 */
#include "fx/drive/MuffDrive.h"

#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/HarmonixClipper.h"

#include <algorithm>
#include <cstdio>

MuffDrive::MuffDrive(const Model& model, std::span<const FxParameterSpec> parameters)
    : DriveFx(parameters, RepeatedValues::Apply), m_model(model),
      m_shaper(model.shaper == Shaper::Rational ? OversampledShaper::Fir::AfterOnly
                                                : OversampledShaper::Fir::BeforeAndAfter),
      m_curve(1.0f, model.curveGain), m_tone(DriveTables::Muff::toneKnobTS9())
{
}

void MuffDrive::setParameter(int index, float value)
{
    if (m_model.traces)
        std::printf("fxBigMuff::setParameter, idx:%d, value:%f\n", index, static_cast<double>(value));
    DriveFx::setParameter(index, value);
}

std::initializer_list<int> MuffDrive::order() const noexcept
{
    // Static, because a returned initializer_list does not own its elements: they live only as
    // long as the list they were made for.
    static constexpr std::initializer_list<int> kDown = {2, 1, 0};
    static constexpr std::initializer_list<int> kUp = {0, 1, 2};
    return m_model.mixes ? kUp : kDown;
}

void MuffDrive::onSampleRateChanged()
{
    prepareRate();
    // Follows prepareRate(), so that the knobs are set on stages already prepared for the new
    // rate.
    for (int index : order())
        setParameter(index, param(index));
}

void MuffDrive::prepareRate()
{
    m_shaper.prepare();
    m_inputHighPass.design(m_model.highPassHz);
    m_preLowPass.design(1500.0f);
    m_lowPass2000.design(2000.0f);
    m_lowPass3100.design(3100.0f);
    m_dcBlock.R = 0.997f;
    m_tone.prepare();
}

void MuffDrive::applyParameter(int index, float value)
{
    // Sustain is tested first, so a model can place it at 0 or 2; the index left over then sets
    // the mix or the volume.
    if (index == m_model.sustainIndex)
        m_sustain.setKnob(m_model.sustainType, value);
    else if (index == 1)
        m_tone.setKnob(value);
    else if (m_model.mixes)
        m_fMix = value;
    else
        m_volume.setKnob(6, value);
}

void MuffDrive::shape(float* x, unsigned n) noexcept
{
    if (m_model.shaper == Shaper::HarmonixClip)
    {
        m_shaper.process(x, n, [](float* data, unsigned count) { HarmonixClipper::process(data, count); });
        return;
    }
    m_shaper.process(x, n, [this](float* data, unsigned count) { m_curve.process(data, count); });
}

void MuffDrive::render(const float* in, float* out, unsigned n) noexcept
{
    // One beginBlock() for the whole block, its bands passed to each piece: 1200 samples run as
    // 512, 512 and 176, as m_dry holds no more than kPiece.
    DriveStages::Bands& tone = m_tone.beginBlock();
    for (unsigned done = 0; done < n; done += kPiece)
        renderPiece(in + done, out + done, std::min(kPiece, n - done), tone);
}

void MuffDrive::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                           unsigned n) noexcept
{
    // Unchecked cast: the twin must be a MuffDrive.
    auto& twin = static_cast<MuffDrive&>(twinFx);
    DriveStages::Bands& tone = m_tone.beginBlock();
    DriveStages::Bands& twinTone = twin.m_tone.beginBlock();
    for (unsigned done = 0; done < n; done += kPiece)
        renderPieceTwin(twin, in + done, out + done, twinIn + done, twinOut + done,
                        std::min(kPiece, n - done), tone, twinTone);
}

void MuffDrive::keepDry(const float* in, unsigned n) noexcept
{
    if (m_model.mixes)
        std::copy(in, in + n, m_dry);
}

void MuffDrive::mixDry(float* out, unsigned n) const noexcept
{
    if (!m_model.mixes)
        return;
    // With m_fMix = 0.25, dry 0.4 and wet -0.8 give 0.75 x 0.4 - 0.25 x 0.8 = 0.1.
    const float wet = m_fMix, keep = 1.0f - m_fMix;
    for (unsigned i = 0; i < n; ++i)
        out[i] = keep * m_dry[i] + wet * out[i];
}

void MuffDrive::renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& tone) noexcept
{
    // Saved before any stage writes to out, so the dry signal survives when in and out are one
    // buffer.
    keepDry(in, n);
    DriveStages::Admit admit;
    // The stages arrive through a callback because the back tuple has another type when it
    // includes the volume taper; the generic lambda is compiled for both.
    voice(admit, tone,
          [&](auto fronts, auto backs) noexcept
          {
              DriveStages::runChain(in, out, n, fronts);
              shape(out, n);
              DriveStages::runChain(out, out, n, backs);
          });
    mixDry(out, n);
}

void MuffDrive::renderPieceTwin(MuffDrive& twin, const float* in, float* out, const float* twinIn,
                                float* twinOut, unsigned n, DriveStages::Bands& tone,
                                DriveStages::Bands& twinTone) noexcept
{
    keepDry(in, n);
    twin.keepDry(twinIn, n);
    DriveStages::Admit admit;
    DriveStages::Admit twinAdmit;
    voice(admit, tone,
          [&](auto fronts, auto backs) noexcept
          {
              // Nested so that both channels' tuples are in scope for runTwin. As mixes is a
              // run-time value, all four pairings are compiled, including those of unequal length.
              twin.voice(twinAdmit, twinTone,
                         [&](auto twinFronts, auto twinBacks) noexcept
                         {
                             DriveStages::runTwin(in, out, fronts, twinIn, twinOut, twinFronts, n);
                             shape(out, n);
                             twin.shape(twinOut, n);
                             DriveStages::runTwin(out, out, backs, twinOut, twinOut, twinBacks, n);
                         });
          });
    mixDry(out, n);
    twin.mixDry(twinOut, n);
}

/*
 * Turns knob values into filter designs and gain targets, then renders blocks in the fused or
 * plain form. The drive and tube gains move one step per block in beginBlock(), which has to run
 * before the block's samples. Once a step changes nothing, stepping stops until a drive or gain
 * change or prepareRate() clears m_controlsSettled.
 */
#include "fx/drive/fxPSA1.h"

#include "fx/drive/PedalKnobTables.h"
#include "fx/drive/PedalStages.h"
#include "fx/drive/fxPSA1Blocks.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.25f}, {0.4f}, {0.7f}, {0.3f}, {0.6f},
                                           {0.5f}, {0.5f},  {0.3f}, {1.0f}, {0.5f}};
constexpr float kBias = 0.1f;

float dbToGain(double db) noexcept
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

void setTube(AudioNonLinearCurve& tube, float pre) noexcept
{
    tube.setPoly4Bias(pre, 1.0f, kBias, -0.61768f, 0.83328f, 0.47988397f, -1.7458496f, -1.4632617f,
                      0.82414556f, 1.0662631f);
}

float dcPole(float hz) noexcept
{
    FiltOnePole f;
    f.DCBlockSetFc(hz);
    return f.getR();
}
} // namespace

fxPSA1::fxPSA1()
    : DriveFx(kParameters, RepeatedValues::Apply), m_shaper(OversampledShaper::Fir::BeforeAndAfter)
{
    // These pre-gains last only until the first updateControls() overwrites them.
    setTube(m_tube1, 12.589254f);
    setTube(m_tube2, 5.011872f);
    m_biasSmoother.setSmoothCoeff(0.1f);
    m_biasSmoother.setSmoothState(kBias);
    for (FiltOnePole& s : m_gainSmoothers)
        s.setSmoothCoeff(0.5f);
    m_drive.setKnobData(&DriveTables::PSA1::gainJCM800_44);
    m_tube1.poly4SetCurve(0);
    m_tube2.poly4SetCurve(0);
    // Measured after the curves are set. At x = 0 the pre-gain drops out, so the residues need no
    // update while the gains glide.
    m_fResidue[0] = residueOf(m_tube1);
    m_fResidue[1] = residueOf(m_tube2);
    start();
}

// Only the pre-gains follow the knob. At v = 0.6 they are -3 + 1.2 = -1.8 dB and 0 + 5.4 = 5.4 dB;
// the post gains stay at 0 and 13 dB.
void fxPSA1::gainTargets(float v, float (&targets)[4]) noexcept
{
    const auto knob1 = static_cast<float>(12.0 * v - 6.0);
    const auto knob2 = static_cast<float>(24.0 * v - 9.0);
    targets[0] = dbToGain(-3.0 + 0.0 + knob1);
    targets[1] = dbToGain(-3.0 + 3.0 + knob2);
    targets[2] = dbToGain(0.0 + 0.0);
    targets[3] = dbToGain(16.0 - 3.0);
}

float fxPSA1::tubeSample(const AudioNonLinearCurve& t, float x, float residue) noexcept
{
    // As the form that runs computes it.
    if (vexa::vec::fusedForms())
        return tubeSampleFused(t, x, residue);
    PSA1Tubes::tubeBlock(t, residue, &x, 1);
    return x;
}

float fxPSA1::residueOf(const AudioNonLinearCurve& tube) noexcept
{
    // Works on a copy to leave the live post gain alone; unity is needed because the residue is
    // subtracted before that gain.
    AudioNonLinearCurve unity = tube;
    unity.setPostGain(1.0f);
    return tubeSample(unity, 0.0f);
}

void fxPSA1::prepareRate()
{
    m_shaper.prepare();
    m_inputDc.R = dcPole(30.0f);
    // The blocker ticks twice per input sample, so the corner given to dcPole() is halved.
    m_stageDc.R = dcPole(30.0f / 2.0f); // 30 Hz at the oversampled rate
    // Drops the terms carried from earlier frames and restarts the group at frame 0.
    m_stageGroup = {};
    m_outputDc.R = dcPole(30.0f);
    m_drive.setKnobData(&DriveTables::PSA1::gainJCM800_44);
    m_controlsSettled = false;
}

void fxPSA1::applyParameter(int index, float value)
{
    using PedalStages::design;
    // Spans -6 to +12 dB, flat at 1/3; the shelf range below is -12 to +12 dB, flat at 0.5.
    const float eq = 18.0f * value - 6.0f;
    const float shelf = 24.0f * value - 12.0f;
    switch (index)
    {
    case 0:
        m_drive.setKnob(value);
        m_controlsSettled = false;
        break;
    case 1:
        design(m_lowCut, [value](FiltBiQuad& f) { f.setHP(0.0f, 180.0f * value + 20.0f, 0.7f); });
        break;
    case 2:
        design(m_low, [eq](FiltBiQuad& f) { f.setLS(eq, 200.0f, 2.0f); });
        break;
    case 3:
        design(m_mid, [eq](FiltBiQuad& f) { f.setPK(eq, 800.0f, 1.0f); });
        break;
    case 4:
        design(m_highMid, [eq](FiltBiQuad& f) { f.setPK(eq, 1500.0f, 2.0f); });
        break;
    case 5:
        // Sets targets only; the tubes get there over the following blocks.
        gainTargets(value, m_gainTargets);
        m_controlsSettled = false;
        break;
    case 6:
        design(m_bass, [shelf](FiltBiQuad& f) { f.setLS(shelf, 150.0f, 3.0f); });
        break;
    case 7:
        design(m_treble, [shelf](FiltBiQuad& f) { f.setHS(shelf, 3000.0f, 3.0f); });
        break;
    case 8:
        design(m_highCut, [value](FiltBiQuad& f) { f.setLP(0.0f, 8000.0f * value + 2000.0f, 1.0f); });
        break;
    case 9:
        m_fMix = value;
        break;
    default: // 10
        m_fLevel = dbToGain(24.0 * value - 12.0);
        break;
    }
}

void fxPSA1::updateControls() noexcept
{
    const float bias = m_biasSmoother.processSmooth(kBias);
    m_tube1.setBias(bias);
    m_tube2.setBias(bias);
    float g[4];
    for (int i = 0; i < 4; ++i)
        g[i] = m_gainSmoothers[i].processSmooth(m_gainTargets[i]);
    m_tube1.setPreGain(g[0]);
    m_tube2.setPreGain(g[1]);
    m_tube1.setPostGain(g[2]);
    m_tube2.setPostGain(g[3]);
}

// The tube values are compared with the last step's, the drive gains with those read just before
// this glide. Equality is exact, so a settled step can be skipped without changing the sound. The
// NaN start values keep the first step from counting as settled.
bool fxPSA1::stepControls() noexcept
{
    const float before[3] = {m_drive.getGain(0), m_drive.getGain(1), m_drive.getGain(2)};
    updateControls();
    m_drive.glide();
    const float now[kControls] = {m_tube1.bias,       m_tube1.preGain,   m_tube2.preGain,
                                  m_tube1.postGain,   m_tube2.postGain,  m_drive.getGain(0),
                                  m_drive.getGain(1), m_drive.getGain(2)};
    bool still = true;
    for (int i = 0; i < kControls; ++i)
    {
        // Indices 5 to 7 map to before[0] to before[2]. Every value is stored even after a
        // mismatch, since the next step compares against it.
        still = still && now[i] == (i < 5 ? m_lastControls[i] : before[i - 5]);
        m_lastControls[i] = now[i];
    }
    return still;
}

void fxPSA1::beginBlock() noexcept
{
    // Only the stepping is skipped once settled; the split coefficients and gains below are
    // reloaded for each block.
    if (!m_controlsSettled)
        m_controlsSettled = stepControls();
    // The drive knob's split and gains of this block, run fused with the input equaliser.
    m_driveBands.low.b0 = m_drive.getLowFilter().getB0();
    m_driveBands.low.a1 = m_drive.getLowFilter().getA1();
    m_driveBands.high.b0 = m_drive.getHighFilter().getB0();
    m_driveBands.high.a1 = m_drive.getHighFilter().getA1();
    for (int b = 0; b < 3; ++b)
        m_driveBands.gain[b] = m_drive.getGain(b);
}

void fxPSA1::render(const float* in, float* out, unsigned n) noexcept
{
    // Called once here rather than per piece: a block of 1200 frames runs as 512, 512 and 176 with
    // the same gains.
    beginBlock();
    if (vexa::vec::fusedForms())
        renderFused(in, out, n);
    else
        renderPieces<DriveStages::PlainTicks>(in, out, n);
}

void fxPSA1::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                        unsigned n) noexcept
{
    // The cast is unchecked, so twinFx has to be an fxPSA1.
    renderTwinAs(vexa::vec::fusedForms(), static_cast<fxPSA1&>(twinFx), in, out, twinIn, twinOut, n);
}

void fxPSA1::renderTwinAs(bool fused, fxPSA1& twin, const float* in, float* out, const float* twinIn,
                          float* twinOut, unsigned n) noexcept
{
    // The twin's own render() does not run on this path, so its controls are stepped here, before
    // either channel's samples.
    for (fxPSA1* p : {this, &twin})
        p->beginBlock();
    if (fused)
        renderTwinFused(twin, in, out, twinIn, twinOut, n);
    else
        renderTwinPieces<DriveStages::PlainTicks>(twin, in, out, twinIn, twinOut, n);
}

#include "fx/drive/fxPSA1.h"

#include "fx/drive/PedalKnobTables.h"
#include "fx/drive/PedalStages.h"

#include <xmmintrin.h>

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
    setTube(m_tube1, 12.589254f);
    setTube(m_tube2, 5.011872f);
    m_biasSmoother.setSmoothCoeff(0.1f);
    m_biasSmoother.setSmoothState(kBias);
    for (FiltOnePole& s : m_gainSmoothers)
        s.setSmoothCoeff(0.5f);
    m_drive.setKnobData(&DriveTables::PSA1::gainJCM800_44);
    m_tube1.poly4SetCurve(0);
    m_tube2.poly4SetCurve(0);
    m_fResidue[0] = residueOf(m_tube1);
    m_fResidue[1] = residueOf(m_tube2);
    start();
}

void fxPSA1::gainTargets(float v, float (&targets)[4]) noexcept
{
    const auto knob1 = static_cast<float>(12.0 * v - 6.0);
    const auto knob2 = static_cast<float>(24.0 * v - 9.0);
    targets[0] = dbToGain(-3.0 + 0.0 + knob1);
    targets[1] = dbToGain(-3.0 + 3.0 + knob2);
    targets[2] = dbToGain(0.0 + 0.0);
    targets[3] = dbToGain(16.0 - 3.0);
}

namespace
{
using DriveStages::Lanes;

// A tube stage's coefficients as T (a float, or both channels' in lanes {A, B, A, B}).
template <class T> struct Tube
{
    T pre, bias, lo, hi, post, a0, a1, a2, a3, a4, residue;
    // One sample as tubeSample gives it.
    T operator()(T x) const noexcept
    {
        const T v = DriveStages::minOf(DriveStages::maxOf(x * pre + bias, lo), hi);
        const T s = v * v;
        const T q = s * s;
        const T p = s * a2 + (v * a1 + a0);
        return ((((s * a3) * v + p) + q * a4) - residue) * post;
    }
};

Tube<float> tubeOf(const AudioNonLinearCurve& t, float residue) noexcept
{
    return {t.preGain, t.bias, t.lo, t.hi, t.postGain, t.a0, t.a1, t.a2, t.a3, t.a4, residue};
}

Tube<Lanes> tubesOf(const AudioNonLinearCurve& a, float residueA, const AudioNonLinearCurve& b,
                    float residueB) noexcept
{
    const Tube<float> ta = tubeOf(a, residueA), tb = tubeOf(b, residueB);
    const auto both = [](float x, float y) { return DriveStages::lanes(x, y); };
    return {both(ta.pre, tb.pre),   both(ta.bias, tb.bias), both(ta.lo, tb.lo),          both(ta.hi, tb.hi),
            both(ta.post, tb.post), both(ta.a0, tb.a0),     both(ta.a1, tb.a1),          both(ta.a2, tb.a2),
            both(ta.a3, tb.a3),     both(ta.a4, tb.a4),     both(ta.residue, tb.residue)};
}

// A tube stage over a block in place, with the coefficients held in registers.
void tubeBlock(const AudioNonLinearCurve& t, float residue, float* x, unsigned m) noexcept
{
    const Tube<float> tube = tubeOf(t, residue);
    for (unsigned i = 0; i < m; ++i)
        x[i] = tube(x[i]);
}
} // namespace

float fxPSA1::tubeSample(const AudioNonLinearCurve& t, float x, float residue) noexcept
{
    tubeBlock(t, residue, &x, 1);
    return x;
}

float fxPSA1::residueOf(const AudioNonLinearCurve& tube) noexcept
{
    AudioNonLinearCurve unity = tube;
    unity.setPostGain(1.0f);
    return tubeSample(unity, 0.0f);
}

void fxPSA1::prepareRate()
{
    m_shaper.prepare();
    m_inputDc.R = dcPole(30.0f);
    m_stageDc.R = dcPole(30.0f / 2.0f); // 30 Hz at the oversampled rate
    m_outputDc.R = dcPole(30.0f);
    m_drive.setKnobData(&DriveTables::PSA1::gainJCM800_44);
}

void fxPSA1::applyParameter(int index, float value)
{
    using PedalStages::design;
    const float eq = 18.0f * value - 6.0f;
    const float shelf = 24.0f * value - 12.0f;
    switch (index)
    {
    case 0:
        m_drive.setKnob(value);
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
        gainTargets(value, m_gainTargets);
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

void fxPSA1::render(const float* in, float* out, unsigned n) noexcept
{
    beginBlock();
    for (unsigned done = 0; done < n; done += kPiece)
        renderPiece(in + done, out + done, std::min(kPiece, n - done));
}

void fxPSA1::beginBlock() noexcept
{
    updateControls();
    m_drive.glide();
    // The drive knob's split and gains of this block, run fused with the input equaliser.
    m_driveBands.low.b0 = m_drive.getLowFilter().getB0();
    m_driveBands.low.a1 = m_drive.getLowFilter().getA1();
    m_driveBands.high.b0 = m_drive.getHighFilter().getB0();
    m_driveBands.high.a1 = m_drive.getHighFilter().getA1();
    for (int b = 0; b < 3; ++b)
        m_driveBands.gain[b] = m_drive.getGain(b);
}

void fxPSA1::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                        unsigned n) noexcept
{
    auto& twin = static_cast<fxPSA1&>(twinFx);
    for (fxPSA1* p : {this, &twin})
        p->beginBlock();
    for (unsigned done = 0; done < n; done += kPiece)
    {
        const unsigned m = std::min(kPiece, n - done);
        voice(
            [&](auto fronts, auto eq, auto backs) noexcept
            {
                twin.voice(
                    [&](auto twinFronts, auto twinEq, auto twinBacks) noexcept
                    {
                        DriveStages::runTwin(in + done, out + done, fronts, twinIn + done, twinOut + done,
                                             twinFronts, m);
                        DriveStages::runTwin(out + done, out + done, eq, twinOut + done, twinOut + done,
                                             twinEq, m);
                        shapeTwin(twin, out + done, twinOut + done, m);
                        DriveStages::runTwin(out + done, out + done, backs, twinOut + done, twinOut + done,
                                             twinBacks, m);
                    });
            });
    }
}

void fxPSA1::shape(float* x, unsigned n) noexcept
{
    m_shaper.processPairs(x, n,
                          [this](float* first, float* second, unsigned m) { shapePairs(first, second, m); });
}

void fxPSA1::shapeTwin(fxPSA1& twin, float* x, float* twinX, unsigned n) noexcept
{
    // One chunk of each shaper per call, so that both channels' pairs are at hand together.
    for (unsigned done = 0; done < n; done += OversampledShaper::kPiece)
    {
        const unsigned m = std::min(OversampledShaper::kPiece, n - done);
        m_shaper.processPairs(x + done, m,
                              [&](float* first, float* second, unsigned) noexcept
                              {
                                  twin.m_shaper.processPairs(
                                      twinX + done, m,
                                      [&](float* twinFirst, float* twinSecond, unsigned) noexcept
                                      { shapeTwinPairs(twin, first, second, twinFirst, twinSecond, m); });
                              });
    }
}

void fxPSA1::renderPiece(const float* in, float* out, unsigned n) noexcept
{
    voice(
        [&](auto fronts, auto eq, auto backs) noexcept
        {
            DriveStages::runChain(in, out, n, fronts);
            DriveStages::runChain(out, out, n, eq);
            shape(out, n);
            DriveStages::runChain(out, out, n, backs);
        });
}

void fxPSA1::shapeTwinPairs(fxPSA1& twin, float* first, float* second, float* twinFirst, float* twinSecond,
                            unsigned m) noexcept
{
    // As shapePairs on each channel: a pair of both channels in the lanes, {first, twin's first,
    // second, twin's second}; the two DC blockers take the first samples, then the second ones.
    const Tube<Lanes> tube1 = tubesOf(m_tube1, m_fResidue[0], twin.m_tube1, twin.m_fResidue[0]);
    const Tube<Lanes> tube2 = tubesOf(m_tube2, m_fResidue[1], twin.m_tube2, twin.m_fResidue[1]);
    DriveStages::TwinLanes<DriveStages::DcBlock> dc(m_stageDc, twin.m_stageDc);
    for (unsigned i = 0; i < m; ++i)
    {
        const Lanes firsts = _mm_unpacklo_ps(_mm_load_ss(first + i), _mm_load_ss(twinFirst + i));
        const Lanes seconds = _mm_unpacklo_ps(_mm_load_ss(second + i), _mm_load_ss(twinSecond + i));
        const Lanes v = tube1(_mm_movelh_ps(firsts, seconds));
        const Lanes a = dc.tick(v);
        const Lanes b = dc.tick(_mm_movehl_ps(v, v));
        const Lanes y = tube2(_mm_movelh_ps(a, b));
        _mm_store_ss(first + i, y);
        _mm_store_ss(twinFirst + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        _mm_store_ss(second + i, _mm_movehl_ps(y, y));
        _mm_store_ss(twinSecond + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    dc.keep(m_stageDc, twin.m_stageDc);
}

void fxPSA1::shapePairs(float* first, float* second, unsigned m) noexcept
{
    // The stages hold no state, so each runs over the whole piece; the DC blocker between them
    // takes the samples in their order at the oversampled rate.
    tubeBlock(m_tube1, m_fResidue[0], first, m);
    tubeBlock(m_tube1, m_fResidue[0], second, m);
    DriveStages::DcBlock dc = m_stageDc;
    for (unsigned i = 0; i < m; ++i)
    {
        first[i] = dc.tick(first[i]);
        second[i] = dc.tick(second[i]);
    }
    m_stageDc = dc;
    tubeBlock(m_tube2, m_fResidue[1], first, m);
    tubeBlock(m_tube2, m_fResidue[1], second, m);
}

#pragma once

#include "fx/drive/fxPSA1.h"

#include <xmmintrin.h>

#include <algorithm>
#include <tuple>

// The block bodies of "KELTO.PSA1", inlined into the plain and the wide entries.

namespace PSA1Tubes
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

inline Tube<float> tubeOf(const AudioNonLinearCurve& t, float residue) noexcept
{
    return {t.preGain, t.bias, t.lo, t.hi, t.postGain, t.a0, t.a1, t.a2, t.a3, t.a4, residue};
}

inline Tube<Lanes> tubesOf(const AudioNonLinearCurve& a, float residueA, const AudioNonLinearCurve& b,
                           float residueB) noexcept
{
    const Tube<float> ta = tubeOf(a, residueA), tb = tubeOf(b, residueB);
    const auto both = [](float x, float y) { return DriveStages::lanes(x, y); };
    return {both(ta.pre, tb.pre),   both(ta.bias, tb.bias), both(ta.lo, tb.lo),          both(ta.hi, tb.hi),
            both(ta.post, tb.post), both(ta.a0, tb.a0),     both(ta.a1, tb.a1),          both(ta.a2, tb.a2),
            both(ta.a3, tb.a3),     both(ta.a4, tb.a4),     both(ta.residue, tb.residue)};
}

// A tube stage over a block in place, with the coefficients held in registers.
inline void tubeBlock(const AudioNonLinearCurve& t, float residue, float* x, unsigned m) noexcept
{
    const Tube<float> tube = tubeOf(t, residue);
    for (unsigned i = 0; i < m; ++i)
        x[i] = tube(x[i]);
}

// The tube stages and the DC blocker between them in another form than the plain one, for a
// block form Form: kDefined true where a wide unit gives one (PSA1FusedTubes.h).
template <class Form> struct Wide
{
    static constexpr bool kDefined = false;
};
// The mix in place: over the whole piece where Form has a block form of it.
template <class Form> void mixInPlace(DriveStages::MixInput& mix, float* x, unsigned n) noexcept
{
    if constexpr (requires { Form::mixBlock(mix, x, n); })
        Form::mixBlock(mix, x, n);
    else
        DriveStages::runChain<Form>(x, x, n, std::tie(mix));
}
} // namespace PSA1Tubes

template <class Form> void fxPSA1::renderPieces(const float* in, float* out, unsigned n) noexcept
{
    for (unsigned done = 0; done < n; done += kPiece)
        renderPiece<Form>(in + done, out + done, std::min(kPiece, n - done));
}

template <class Form>
void fxPSA1::renderTwinPieces(fxPSA1& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                              unsigned n) noexcept
{
    for (unsigned done = 0; done < n; done += kPiece)
    {
        const unsigned m = std::min(kPiece, n - done);
        voice<Form>(
            [&](auto fronts, auto eq, auto backs, auto mix) noexcept
            {
                twin.voice<Form>(
                    [&](auto twinFronts, auto twinEq, auto twinBacks, auto twinMix) noexcept
                    {
                        DriveStages::runTwin<Form>(in + done, out + done, fronts, twinIn + done,
                                                   twinOut + done, twinFronts, m);
                        DriveStages::runTwinStages<Form>(out + done, twinOut + done, m, eq, twinEq);
                        shapeTwin<Form>(twin, out + done, twinOut + done, m);
                        DriveStages::runTwinStages<Form>(out + done, twinOut + done, m, backs, twinBacks);
                        PSA1Tubes::mixInPlace<Form>(std::get<0>(mix), out + done, m);
                        PSA1Tubes::mixInPlace<Form>(std::get<0>(twinMix), twinOut + done, m);
                    });
            });
    }
}

template <class Form> void fxPSA1::shape(float* x, unsigned n) noexcept
{
    m_shaper.processPairs(x, n,
                          [this](float* first, float* second, unsigned m) noexcept
                          { shapePairs<Form>(first, second, m); });
}

template <class Form> void fxPSA1::shapeTwin(fxPSA1& twin, float* x, float* twinX, unsigned n) noexcept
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
                                      [&](float* twinFirst, float* twinSecond, unsigned) noexcept {
                                          shapeTwinPairs<Form>(twin, first, second, twinFirst, twinSecond, m);
                                      });
                              });
    }
}

template <class Form> void fxPSA1::renderPiece(const float* in, float* out, unsigned n) noexcept
{
    voice<Form>(
        [&](auto fronts, auto eq, auto backs, auto mix) noexcept
        {
            DriveStages::runChain<Form>(in, out, n, fronts);
            DriveStages::runStages<Form>(out, n, eq);
            shape<Form>(out, n);
            DriveStages::runStages<Form>(out, n, backs);
            PSA1Tubes::mixInPlace<Form>(std::get<0>(mix), out, n);
        });
}

template <class Form>
void fxPSA1::shapeTwinPairs(fxPSA1& twin, float* first, float* second, float* twinFirst, float* twinSecond,
                            unsigned m) noexcept
{
    if constexpr (PSA1Tubes::Wide<Form>::kDefined)
    {
        const PSA1Tubes::Tube<float> t[2] = {PSA1Tubes::tubeOf(m_tube1, m_fResidue[0]),
                                             PSA1Tubes::tubeOf(m_tube2, m_fResidue[1])};
        const PSA1Tubes::Tube<float> twinT[2] = {PSA1Tubes::tubeOf(twin.m_tube1, twin.m_fResidue[0]),
                                                 PSA1Tubes::tubeOf(twin.m_tube2, twin.m_fResidue[1])};
        PSA1Tubes::Wide<Form>::template stages<true>(t, m_stageDc, m_stageGroup, first, second, twinT,
                                                     twin.m_stageDc, twin.m_stageGroup, twinFirst, twinSecond,
                                                     m);
    }
    else
    {
        // As shapePairs on each channel: a pair of both channels in the lanes, {first, twin's first,
        // second, twin's second}; the two DC blockers take the first samples, then the second ones.
        const PSA1Tubes::Tube<DriveStages::Lanes> tube1 =
            PSA1Tubes::tubesOf(m_tube1, m_fResidue[0], twin.m_tube1, twin.m_fResidue[0]);
        const PSA1Tubes::Tube<DriveStages::Lanes> tube2 =
            PSA1Tubes::tubesOf(m_tube2, m_fResidue[1], twin.m_tube2, twin.m_fResidue[1]);
        DriveStages::TwinLanes<DriveStages::DcBlock> dc(m_stageDc, twin.m_stageDc);
        for (unsigned i = 0; i < m; ++i)
        {
            const DriveStages::Lanes firsts =
                _mm_unpacklo_ps(_mm_load_ss(first + i), _mm_load_ss(twinFirst + i));
            const DriveStages::Lanes seconds =
                _mm_unpacklo_ps(_mm_load_ss(second + i), _mm_load_ss(twinSecond + i));
            const DriveStages::Lanes v = tube1(_mm_movelh_ps(firsts, seconds));
            const DriveStages::Lanes a = dc.tick(v);
            const DriveStages::Lanes b = dc.tick(_mm_movehl_ps(v, v));
            const DriveStages::Lanes y = tube2(_mm_movelh_ps(a, b));
            _mm_store_ss(first + i, y);
            _mm_store_ss(twinFirst + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
            _mm_store_ss(second + i, _mm_movehl_ps(y, y));
            _mm_store_ss(twinSecond + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 3, 3)));
        }
        dc.keep(m_stageDc, twin.m_stageDc);
    }
}

template <class Form> void fxPSA1::shapePairs(float* first, float* second, unsigned m) noexcept
{
    if constexpr (PSA1Tubes::Wide<Form>::kDefined)
    {
        const PSA1Tubes::Tube<float> t[2] = {PSA1Tubes::tubeOf(m_tube1, m_fResidue[0]),
                                             PSA1Tubes::tubeOf(m_tube2, m_fResidue[1])};
        DriveStages::DcBlock unused = m_stageDc;
        DcGroup unusedGroup = m_stageGroup;
        PSA1Tubes::Wide<Form>::template stages<false>(t, m_stageDc, m_stageGroup, first, second, t, unused,
                                                      unusedGroup, first, second, m);
    }
    else
    {
        // The stages hold no state, so each runs over the whole piece; the DC blocker between them
        // takes the samples in their order at the oversampled rate.
        PSA1Tubes::tubeBlock(m_tube1, m_fResidue[0], first, m);
        PSA1Tubes::tubeBlock(m_tube1, m_fResidue[0], second, m);
        DriveStages::DcBlock dc = m_stageDc;
        for (unsigned i = 0; i < m; ++i)
        {
            first[i] = dc.tick(first[i]);
            second[i] = dc.tick(second[i]);
        }
        m_stageDc = dc;
        PSA1Tubes::tubeBlock(m_tube2, m_fResidue[1], first, m);
        PSA1Tubes::tubeBlock(m_tube2, m_fResidue[1], second, m);
    }
}

#include "fx/drive/DriveBackLanes.h"
#include "fx/drive/DriveCurvePairs.h"
#include "fx/drive/DriveFrontPairs.h"
#include "fx/drive/FxTS9.h"

#include <algorithm>

// The input stages of each piece write straight into the oversampler's history, so that the
// block is neither copied in nor its history rolled.
__attribute__((flatten)) void FxTS9::renderFused(const float* in, float* out, unsigned n) noexcept
{
    const DriveStages::avx2::FrontChannel front{m_drive, m_chain.inputHighPass(), m_pairs};
    const OversampledShaper::Polyphase filters = m_chain.shaper().polyphase();
    const DriveCurve& curve = m_chain.curve();
    const auto shape = [&curve](float* first, float* second, unsigned m) noexcept
    { DriveStages::avx2::curvePairs(curve, first, second, m); };
    for (unsigned done = 0; done < n; done += OversampledPairs::kPiece)
    {
        const unsigned m = std::min(OversampledPairs::kPiece, n - done);
        float* base = m_oversampled.next(m);
        DriveStages::avx2::frontPairs(front, in + done, base, m);
        m_oversampled.shape(filters, out + done, m, shape);
    }
    DriveStages::avx2::backLanes({m_chain.dcBlocker(), m_chain.outputLowPass(), m_tone.beginBlock(), m_level},
                                 out, n);
}

__attribute__((flatten)) void FxTS9::renderTwinFused(FxTS9& twin, const float* in, float* out,
                                                     const float* twinIn, float* twinOut, unsigned n) noexcept
{
    const DriveStages::avx2::FrontChannel front{m_drive, m_chain.inputHighPass(), m_pairs};
    const DriveStages::avx2::FrontChannel twinFront{twin.m_drive, twin.m_chain.inputHighPass(), twin.m_pairs};
    const OversampledShaper::Polyphase filters = m_chain.shaper().polyphase();
    const OversampledShaper::Polyphase twinFilters = twin.m_chain.shaper().polyphase();
    const DriveCurve& curve = m_chain.curve();
    const DriveCurve& twinCurve = twin.m_chain.curve();
    const auto shape = [&curve](float* first, float* second, unsigned m) noexcept
    { DriveStages::avx2::curvePairs(curve, first, second, m); };
    const auto twinShape = [&twinCurve](float* first, float* second, unsigned m) noexcept
    { DriveStages::avx2::curvePairs(twinCurve, first, second, m); };
    for (unsigned done = 0; done < n; done += OversampledPairs::kPiece)
    {
        const unsigned m = std::min(OversampledPairs::kPiece, n - done);
        float* base = m_oversampled.next(m);
        float* twinBase = twin.m_oversampled.next(m);
        DriveStages::avx2::frontPairs(front, in + done, base, twinFront, twinIn + done, twinBase, m);
        m_oversampled.shape(filters, out + done, m, shape);
        twin.m_oversampled.shape(twinFilters, twinOut + done, m, twinShape);
    }
    DriveStages::avx2::backLanes(
        {m_chain.dcBlocker(), m_chain.outputLowPass(), m_tone.beginBlock(), m_level}, out,
        {twin.m_chain.dcBlocker(), twin.m_chain.outputLowPass(), twin.m_tone.beginBlock(), twin.m_level},
        twinOut, n);
}

/*
 * Renders one or two channels in pieces of at most OversampledPairs::kPiece samples, for a
 * processor with AVX2 and FMA. Within a piece the front stages fill the place that next(m) hands
 * out, then shape(m, ...) filters up to twice the rate, applies the curve and filters back down to
 * m samples in out. The back stages run once over the finished block, in place. Each next(m) must
 * be followed by shape() with the same m before the next piece begins.
 */
#include "fx/drive/DriveBackLanes.h"
#include "fx/drive/DriveCurvePairs.h"
#include "fx/drive/DriveFrontPairs.h"
#include "fx/drive/DriveSymmetricFirs.h"
#include "fx/drive/FxTS9.h"
#include "platform/VectorKernels.h"

#include <algorithm>

// The input stages of each piece write straight into the oversampler's history, so that the
// block is neither copied in nor its history rolled.
namespace
{
// One channel's piece of m samples, written at pairs.next(m), through the oversampled curve into out.
[[gnu::always_inline]] inline void oversampled(OversampledPairs& pairs, const OversampledShaper::Polyphase& f,
                                               const DriveCurve& curve, float* out, unsigned m) noexcept
{
    pairs.shape(m,
                [&](const float* input, float* first, float* second, unsigned count) noexcept
                {
                    // Mirrored filter tables allow the symmetric kernels; both paths make two
                    // curve samples from each input sample and fold them back into one.
                    if (pairs.symmetric())
                    {
                        // The curve on the sums before they are stored.
                        const DriveStages::avx2::detail::CurveLanes lanes(curve.curve());
                        DriveStages::avx2::symmetricUp(input, f.upEven, f.upOdd, f.half, first, second, count,
                                                       lanes);
                        DriveStages::avx2::symmetricDown(first, second, f.downOdd, f.half, out, count);
                        return;
                    }
                    // Here the curve is a pass of its own between the filters: firPair stores
                    // count samples in each of first and second, and firSum brings those 2 x count
                    // back to count.
                    vexa::vec::firPair(input, f.upEven, f.upOdd, f.half, first, second, count);
                    DriveStages::avx2::curvePairs(curve, first, second, count);
                    vexa::vec::firSum(second, f.downOdd, first, f.downEven, f.half, out, count);
                });
}
} // namespace

// Callers test fusedForms() first, since a processor without these instructions would fault on
// them.
__attribute__((flatten)) void FxTS9::renderFused(const float* in, float* out, unsigned n) noexcept
{
    const DriveStages::avx2::FrontChannel front{m_drive, m_chain.inputHighPass(), m_pairs};
    const OversampledShaper::Polyphase filters = m_chain.shaper().polyphase();
    for (unsigned done = 0; done < n; done += OversampledPairs::kPiece)
    {
        const unsigned m = std::min(OversampledPairs::kPiece, n - done);
        DriveStages::avx2::frontPairs(front, in + done, m_oversampled.next(m), m);
        oversampled(m_oversampled, filters, m_chain.curve(), out + done, m);
    }
    // beginBlock() is called outside the loop, so the tone stage begins one block however many
    // pieces there were.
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
    for (unsigned done = 0; done < n; done += OversampledPairs::kPiece)
    {
        const unsigned m = std::min(OversampledPairs::kPiece, n - done);
        // Both places are claimed before the shared front pass, which writes the two channels
        // together; the shapers then run one after the other, each on its own history and tables.
        float* base = m_oversampled.next(m);
        float* twinBase = twin.m_oversampled.next(m);
        DriveStages::avx2::frontPairs(front, in + done, base, twinFront, twinIn + done, twinBase, m);
        oversampled(m_oversampled, filters, m_chain.curve(), out + done, m);
        oversampled(twin.m_oversampled, twinFilters, twin.m_chain.curve(), twinOut + done, m);
    }
    DriveStages::avx2::backLanes(
        {m_chain.dcBlocker(), m_chain.outputLowPass(), m_tone.beginBlock(), m_level}, out,
        {twin.m_chain.dcBlocker(), twin.m_chain.outputLowPass(), twin.m_tone.beginBlock(), twin.m_level},
        twinOut, n);
}

// The rack's stereo output shelves with fused multiply-adds, built for AVX2 with FMA: in double
// from the input on, each state waiting on the states alone from frame to frame.
#include "fx/time/reverb/fdn/FxReverbProRack.h"

#include "fx/time/reverb/FusedSteps.h"

__attribute__((flatten)) void FxReverbProRack::outShelvesPairFused(int n) noexcept
{
    avx2::WideTransposed first(m_outShelfStep[0][0], m_outShelfStep[0][1]);
    avx2::WideTransposed second(m_outShelfStep[1][0], m_outShelfStep[1][1]);
    avx2::widePairFrames(m_work[0], m_work[1], m_work[0], m_work[1], n,
                         [&first, &second](__m128d x) noexcept
                         { return second.tickWide(first.tickWide(x)); });
    first.keep(m_outShelfStep[0][0], m_outShelfStep[0][1]);
    second.keep(m_outShelfStep[1][0], m_outShelfStep[1][1]);
}

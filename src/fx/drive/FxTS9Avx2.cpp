#include "fx/drive/DriveBackLanes.h"
#include "fx/drive/DriveCurvePairs.h"
#include "fx/drive/DriveFrontPairs.h"
#include "fx/drive/FxTS9.h"

using DriveStages::DcBlock;
using DriveStages::LowPass;

__attribute__((flatten)) void FxTS9::renderFused(const float* in, float* out, unsigned n) noexcept
{
    DriveStages::avx2::frontPairs({m_drive, m_chain.inputHighPass(), m_pairs}, in, out, n);
    m_chain.backPairsBy(out, n, DriveStages::avx2::curvePairs,
                        [&](DcBlock& dc, LowPass& lp) noexcept {
                            DriveStages::avx2::backLanes({dc, lp, m_tone.beginBlock(), m_level}, out, n);
                        });
}

__attribute__((flatten)) void FxTS9::renderTwinFused(FxTS9& twin, const float* in, float* out,
                                                     const float* twinIn, float* twinOut, unsigned n) noexcept
{
    const DriveStages::avx2::FrontChannel other{twin.m_drive, twin.m_chain.inputHighPass(), twin.m_pairs};
    DriveStages::avx2::frontPairs({m_drive, m_chain.inputHighPass(), m_pairs}, in, out, other, twinIn,
                                  twinOut, n);
    m_chain.backTwinPairsBy(twin.m_chain, out, twinOut, n, DriveStages::avx2::curvePairs,
                            [&](DcBlock& dc, LowPass& lp, DcBlock& twinDc, LowPass& twinLp) noexcept
                            {
                                DriveStages::avx2::backLanes(
                                    {dc, lp, m_tone.beginBlock(), m_level}, out,
                                    {twinDc, twinLp, twin.m_tone.beginBlock(), twin.m_level}, twinOut, n);
                            });
}

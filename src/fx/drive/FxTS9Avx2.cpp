#include "fx/drive/DriveFrontPairs.h"
#include "fx/drive/DriveTwinFused.h"
#include "fx/drive/FxTS9.h"

__attribute__((flatten)) void FxTS9::renderFused(const float* in, float* out, unsigned n) noexcept
{
    DriveStages::avx2::frontPairs({m_drive, m_chain.inputHighPass(), m_pairs}, in, out, n);
    m_chain.back<DriveStages::avx2::ShortBandTicks>(out, n, m_tone.beginBlock(), m_level);
}

__attribute__((flatten)) void FxTS9::renderTwinFused(FxTS9& twin, const float* in, float* out,
                                                     const float* twinIn, float* twinOut, unsigned n) noexcept
{
    const DriveStages::avx2::FrontChannel other{twin.m_drive, twin.m_chain.inputHighPass(), twin.m_pairs};
    DriveStages::avx2::frontPairs({m_drive, m_chain.inputHighPass(), m_pairs}, in, out, other, twinIn,
                                  twinOut, n);
    m_chain.backTwin<DriveStages::avx2::ShortBandTicks>(twin.m_chain, out, twinOut, n,
                                                        std::tie(m_tone.beginBlock(), m_level),
                                                        std::tie(twin.m_tone.beginBlock(), twin.m_level));
}

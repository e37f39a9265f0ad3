/*
 * Carries the shared path of the fixed-band equalisers: filterBlock writes the output, m_guard
 * goes over it, and reset asks the guard whether the states must be cleared.
 */
#include "fx/dynamics/eq/BandEqualiser.h"

#include "dsp/FxFormat.h"

template <int N> std::wstring BandEqualiser<N>::getParameterText(int index)
{
    // Only 0..N-1 reach knobText, so its overrides need no range check of their own.
    if (index < 0 || index >= N)
        return FxCommon::getParameterText(index);
    return knobText(index);
}

template <int N> std::wstring BandEqualiser<N>::knobText(int index)
{
    return signedDbText(bandGainDb(param(index)));
}

template <int N> void BandEqualiser<N>::onSampleRateChanged()
{
    reapplyParameters();
}

template <int N> void BandEqualiser<N>::reset()
{
    if (m_guard.takePoisoned())
        clearState();
}

template <int N> void BandEqualiser<N>::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    filterBlock(p);
    m_guard.finish(p.out[0], p.iFrames);
}

template <int N> std::wstring BandEqualiser<N>::signedDbText(float db)
{
    return ::signedDbText(db);
}

template class BandEqualiser<4>;
template class BandEqualiser<7>;
template class BandEqualiser<13>;

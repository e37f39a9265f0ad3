#include "fx/dynamics/eq/BandEqualiser.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"

#include <algorithm>

template <int N> std::wstring BandEqualiser<N>::getParameterText(int index)
{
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

template <int N>
void BandEqualiser<N>::design(FiltBiQuad& band, Shape shape, float db, float hz, float q) noexcept
{
    if (db == 0.0f)
    {
        band.setCoeffs(1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const float fc = std::min(hz, 0.45f * LibCommon::sampleRate);
    if (shape == Shape::LowShelf)
        band.setLS(db, fc, q);
    else if (shape == Shape::Peak)
        band.setPK(db, fc, q);
    else
        band.setHS(db, fc, q);
}

template class BandEqualiser<4>;
template class BandEqualiser<7>;
template class BandEqualiser<13>;

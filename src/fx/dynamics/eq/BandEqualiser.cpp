#include "fx/dynamics/eq/BandEqualiser.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"

#include <algorithm>

template <int N> void BandEqualiser<N>::setParameter(int index, float value)
{
    if (index < 0 || index >= N)
        return;
    m_fKnob[index] = value;
    applyKnob(index, value);
}

template <int N> float BandEqualiser<N>::getParameter(int index)
{
    return index >= 0 && index < N ? m_fKnob[index] : 0.0f;
}

template <int N> std::wstring BandEqualiser<N>::getParameterText(int index)
{
    if (index < 0 || index >= N)
        return FxCommon::getParameterText(index);
    return knobText(index);
}

template <int N> std::wstring BandEqualiser<N>::knobText(int index)
{
    return signedDbText(bandGainDb(m_fKnob[index]));
}

template <int N> void BandEqualiser<N>::onSampleRateChanged()
{
    for (int i = 0; i < N; ++i)
        setParameter(i, getParameter(i));
}

template <int N> std::wstring BandEqualiser<N>::signedDbText(float db)
{
    const auto value = static_cast<double>(db);
    if (db >= 10.0f)
        return wstringWithFormat(L"+%1.1fdB", value);
    if (db >= 0.0f)
        return wstringWithFormat(L"+%1.2fdB", value);
    if (db > -10.0f)
        return wstringWithFormat(L"%1.2fdB", value);
    return wstringWithFormat(L"%1.1fdB", value);
}

template <int N> float BandEqualiser<N>::belowNyquist(float hz) noexcept
{
    return std::min(hz, 0.45f * LibCommon::sampleRate);
}

template class BandEqualiser<4>;
template class BandEqualiser<7>;
template class BandEqualiser<13>;

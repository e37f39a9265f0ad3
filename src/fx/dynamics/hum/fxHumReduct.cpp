/*
 * Lets two knobs choose the mains frequency and the depth of the hum canceller.
 */
#include "fx/dynamics/hum/fxHumReduct.h"

namespace
{
constexpr FxParameterSpec kParameters[2] = {{1.0f}, {1.0f}};
} // namespace

// The depth starts at 0.6, what the default of parameter 1 gives.
fxHumReduct::fxHumReduct() : HumCanceller(kParameters)
{
    m_fDepth = 0.6f;
    buildLine();
    reapplyParameters({0});
}

void fxHumReduct::onSampleRateChanged()
{
    // Comes first, because applying parameter 0 places the indices within the new line length. The
    // depth does not depend on the rate.
    buildLine();
    reapplyParameters({0});
}

std::wstring fxHumReduct::getParameterText(int index)
{
    if (index == 0)
        return param(0) < 0.5f ? L"50Hz" : L"60Hz";
    return HumCanceller::getParameterText(index);
}

void fxHumReduct::applyParameter(int index, float value) noexcept
{
    if (index == 0)
    {
        m_fHumFreq = value < 0.5f ? 50.0f : 60.0f;
        resetHumFreq();
    }
    else
        m_fDepth = static_cast<float>(0.6 * static_cast<double>(value));
}

#include "fx/dynamics/hum/fxHumReduction.h"

namespace
{
constexpr FxParameterSpec kParameters[2] = {{1.0f}, {0.0f}};
} // namespace

// The depth starts at 1, what the default of parameter 0 gives.
fxHumReduction::fxHumReduction() : HumCanceller(kParameters)
{
    m_fDepth = 1.0f;
    onSampleRateChanged();
}

void fxHumReduction::onSampleRateChanged()
{
    buildLine();
    m_fHumFreq = 60.0f;
    resetHumFreq();
}

void fxHumReduction::applyParameter(int index, float value) noexcept
{
    if (index == 0)
        m_fDepth = value;
}

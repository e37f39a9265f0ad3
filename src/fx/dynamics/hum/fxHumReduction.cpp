#include "fx/dynamics/hum/fxHumReduction.h"

fxHumReduction::fxHumReduction()
{
    m_fParams[0] = 1.0f;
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

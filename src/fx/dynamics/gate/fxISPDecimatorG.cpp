#include "fx/dynamics/gate/fxISPDecimatorG.h"

#include "dsp/Taper.h"

#include <cmath>

fxISPDecimatorG::fxISPDecimatorG() : ThreeBandGate(1)
{
    setParameter(0, 0.01f);
    onSampleRateChanged();
}

void fxISPDecimatorG::onSampleRateChanged()
{
    designSplitFilters();
    setBandSpeeds(80.0f, 42.0f, 12.0f);
    setParameter(0, m_fParams[0]);
}

void fxISPDecimatorG::applyParameter(int, float value) noexcept
{
    const float db = 40.0f * audioTaper(value) - 100.0f;
    setThreshold(std::pow(10.0f, db / 20.0f));
}

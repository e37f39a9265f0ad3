/*
 * Holds the out-of-line knob laws and dB conversions that the compressors share.
 */
#include "fx/dynamics/comp/CompressorLaw.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/LibCommon.h"

namespace CompressorLaw
{
float timeCoeff(float seconds) noexcept
{
    return 1.0f - std::exp(-1.0f / (seconds * LibCommon::sampleRate.load()));
}

float pedalAttackTime(float knob) noexcept
{
    const float x = knob;
    // Knob 0.5 gives poly = 0.0396, so 0.00396 + 0.001 = 4.96 ms.
    const float poly = 1.8518901f * x * x * x - 0.93320858f * x * x + 0.081999624f * x + 0.00040519976f;
    return poly * 0.1f + 0.001f;
}

void setToneShelf(FiltBiQuad& filter, float knob) noexcept
{
    filter.setHS(18.0f * knob - 9.0f, 1000.0f, 4.0f);
}

float dbToGain(float db) noexcept
{
    return std::pow(10.0f, db / 20.0f);
}

float gainToDb(float gain) noexcept
{
    // A NaN gain fails the test and reads as the floor; 1e-6 gives -120 dB, which the limit raises
    // to -100.
    const float db = gain > 0.0f ? 20.0f * std::log10(gain) : kFloorDb;
    return limited(db, kFloorDb, HUGE_VALF);
}
} // namespace CompressorLaw

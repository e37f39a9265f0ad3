/*
 * Maps the ratio and make-up knobs exponentially; 0.5 gives ratio 3.16 and gain 1.
 */
#include "fx/dynamics/comp/keltoCompressor.h"

#include <cmath>

namespace KELTO
{
void compressor::setRatio(float x) noexcept
{
    setRatioValue(std::pow(10.0f, x));
}

void compressor::setGain(float x) noexcept
{
    setMakeUpGain(std::pow(10.0f, (24.0f * x - 12.0f) / 20.0f));
}
} // namespace KELTO

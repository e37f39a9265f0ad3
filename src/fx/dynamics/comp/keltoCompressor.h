#pragma once

#include "fx/dynamics/comp/CompressorCore.h"

namespace KELTO
{
// The compressor core with its knob laws (each setter takes 0..1): attack 0.5 to 100 ms,
// release 20 to 2000 ms, threshold 26x - 20 dB (-20 to +6 dB), ratio 10^x (1 to 10), make-up
// -12 to +12 dB. Its owner calls all five setters before the first block.
class compressor : public CompressorCore
{
public:
    void setAttack(float x) noexcept { setAttackTime((99.5f * x + 0.5f) / 1000.0f); }
    void setRelease(float x) noexcept { setReleaseTime((1980.0f * x + 20.0f) / 1000.0f); }
    void setThreshold(float x) noexcept { setThresholdDb(26.0f * x - 20.0f); }
    void setRatio(float x) noexcept;
    void setGain(float x) noexcept;
};
} // namespace KELTO

#pragma once

#include "fx/dynamics/comp/CompressorCore.h"

namespace Mastering
{
// The compressor core with the mastering knob laws (each setter takes 0..1): attack 0.5 to
// 100 ms, release 20 to 2000 ms, threshold 60x - 60 dB (-60 to 0 dB), ratio 10^x (1 to 10),
// make-up -12 to +12 dB. Each setter writes one trace line to standard output (control threads).
class compressor : public CompressorCore
{
public:
    void setAttack(float x);
    void setRelease(float x);
    void setThreshold(float x);
    void setRatio(float x);
    void setGain(float x);
};
} // namespace Mastering

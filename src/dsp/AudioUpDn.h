#pragma once

#include "dsp/LibCommon.h"

// Integer-factor sample-and-hold upsampling and decimation around an oversampled stage; the
// anti-alias filter runs separately (FiltAliasing). Stateless; audio thread.
class AudioUpDn : public LibCommon
{
public:
    // out[i * factor + j] = in[i] for i < count, j < factor; out holds count * factor samples.
    // out == in is allowed (the block is expanded from its end).
    static void upSample(const float* in, float* out, unsigned factor, unsigned count) noexcept;
    // out[i] = in[i * factor + factor - 1] for i < count; out == in allowed. Factor 0 is taken as 1.
    static void dnSample(const float* in, float* out, unsigned factor, unsigned count) noexcept;
};
